/*
 * Tests how an order becomes a record of fixed length in RECORDS.LDB and where that record goes.
 * BlankOrder supplies the values, a test alters a few, and the fixture's Store writes them into
 * files in memory whose bytes are then compared. The fields take 1208 bytes and 165 more follow,
 * 1373 in all; much of the testing concerns what those trailing bytes hold. The later tests cover
 * long files, failures of each file step, and the search over a mapped file against the search by
 * reading.
 */
#include "store/purchase_record_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "memory_files.h"
#include "platform/program_end.h"

namespace lw::store {
namespace {

// The values of an order with every text blank and every number 0, in
// record order; items run from fields 16 to 85.
std::vector<RecordValue> BlankOrder() {
  const auto& layout = kRecordLayout;
  std::vector<RecordValue> values;
  for (int field = 1; field <= kRecordFieldCount; ++field) {
    // Fields count from 1, but the layout and the values are indexed from 0. The 70 item fields
    // are 14 items of 5: a text, an integer, a text and two singles. Field 17 has place 1 and is
    // an integer, field 19 has place 3 and is a single.
    const bool itemField = field >= 16 && field <= 85;
    // Has a meaning only for item fields; before field 16 it can be negative, so itemField must be
    // tested with it.
    const int place = (field - 16) % 5;
    if (itemField && place == 1) {
      values.emplace_back(std::int16_t{0});
    } else if ((itemField && place >= 3) || field >= 87) {
      values.emplace_back(0.0f);
    } else {
      // As wide as the field, so the blank order needs no padding when stored.
      values.emplace_back(std::string(layout[field - 1].width, ' '));
    }
  }
  return values;
}

std::string Record(char fill) {
  return std::string(kRecordLength, fill);
}

class PurchaseRecordTest : public ::testing::Test {
 protected:
  // The first use creates an empty file if there is none.
  std::string& File() { return files.files["RECORDS.LDB"]; }
  std::string RecordAt(std::size_t number) {
    // Records count from 1, so record 2 starts at byte 1373.
    return File().substr((number - 1) * kRecordLength, kRecordLength);
  }
  void Store() { StorePurchaseRecord(files, values); }
  testing::MemoryFiles files;
  std::vector<RecordValue> values = BlankOrder();
};

// An item takes 61 bytes, so item 14 starts 13 * 61 = 793 after item 1: 285 + 793 = 1078. The last
// field must end at 1208, the offset the other tests use for the trailing bytes.
TEST(RecordLayoutTest, PlacesTheFieldsOneAfterAnother) {
  const auto& layout = kRecordLayout;
  ASSERT_EQ(layout.size(), 92u);
  EXPECT_EQ(layout[10].offset, 85u);  // orderedFrom
  EXPECT_EQ(layout[10].width, 67u);
  EXPECT_EQ(layout[15].offset, 285u);   // catNo of item 1
  EXPECT_EQ(layout[80].offset, 1078u);  // catNo of item 14
  EXPECT_EQ(layout[85].offset, 1139u);  // comments
  EXPECT_EQ(layout[91].offset, 1204u);  // grandTotal
  EXPECT_EQ(layout[91].offset + layout[91].width, 1208u);
}

TEST_F(PurchaseRecordTest, FirstStoreCreatesRecordOneWithZeroBytesBeyondTheFields) {
  Store();
  ASSERT_EQ(File().size(), kRecordLength);
  EXPECT_EQ(File().substr(1208), std::string(165, '\0'));
  // With no record in the file there is nothing to search and no last record to take trailing
  // bytes from, so they are zero.
  EXPECT_EQ(files.reads, 0);
  EXPECT_EQ(files.openFiles, 0);  // closed again
}

TEST_F(PurchaseRecordTest, UnfilledLineItemIsBlanksAndZeros) {
  Store();
  // 11 + 2 + 40 + 8 = 61 bytes: the two texts are blanks, while the integer and the two singles
  // are zero bytes.
  EXPECT_EQ(File().substr(285, 61), std::string(11, ' ') + std::string(2, '\0') +
                                        std::string(40, ' ') + std::string(8, '\0'));
}

// Record 2 is taken although record 3 is free as well. Its trailing bytes stay blank because they
// were blank before, and the file does not grow.
TEST_F(PurchaseRecordTest, ReusesTheFirstBlankRecord) {
  File() = Record('a') + Record(' ') + Record(' ');
  values[0] = std::string("12");
  Store();
  EXPECT_EQ(File().size(), 3 * kRecordLength);
  EXPECT_EQ(RecordAt(2).substr(0, 2), "12");
  EXPECT_EQ(RecordAt(2).substr(1208), std::string(165, ' '));
  EXPECT_EQ(RecordAt(3), Record(' '));
  EXPECT_EQ(files.readOffsets.front(), 0u);
}

// The new record takes over the trailing bytes of the last one. The total of three records asked
// shows that they come from the search itself and not from an additional read.
TEST_F(PurchaseRecordTest, AppendsAfterTheLastRecordWithItsTrailingBytes) {
  std::string third = Record('c');
  third.replace(1208, 165, std::string(165, 'T'));
  File() = Record('a') + Record('b') + third;
  Store();
  ASSERT_EQ(File().size(), 4 * kRecordLength);
  EXPECT_EQ(RecordAt(4).substr(1208), std::string(165, 'T'));
  EXPECT_EQ(RecordAt(3), third);
  EXPECT_EQ(files.bytesAsked, 3 * kRecordLength);
}

// A free record is blanks throughout. A stored blank order has zero bytes in its number fields, so
// the second store must append and not overwrite the first.
TEST_F(PurchaseRecordTest, RecordOfBlankTextsAndZeroNumbersIsNotFree) {
  Store();
  Store();
  EXPECT_EQ(File().size(), 2 * kRecordLength);
}

TEST_F(PurchaseRecordTest, EncodesIntegersAndSinglesLittleEndian) {
  values[16] = std::int16_t{-1};  // quantity of item 1
  values[18] = 1.5f;              // unitPrice of item 1
  values[89] = 7.5f;              // taxPercent
  Store();
  // Item 1 starts at 285 and its first text takes 11 bytes, so the quantity is at 296; 2 more for
  // it and 40 for the next text give 338 for the price.
  EXPECT_EQ(File().substr(296, 2), "\xFF\xFF");
  // 1.5 is 0x3FC00000 as a single, stored lowest byte first. The length 4 is given because the
  // literal would otherwise end at its first zero byte.
  EXPECT_EQ(File().substr(338, 4), std::string("\x00\x00\xC0\x3F", 4));
  EXPECT_EQ(File().substr(1196, 4), std::string("\x00\x00\xF0\x40", 4));
}

TEST_F(PurchaseRecordTest, PadsShortTextsAndCutsLongOnes) {
  values[0] = std::string("1");
  values[1] = std::string("0345");
  Store();
  // The first two fields are 2 wide: "1" gains a blank, "0345" loses its last two digits, and the
  // fifth character is the first blank of field 3.
  EXPECT_EQ(File().substr(0, 5), "1 03 ");
}

struct RemainderCase {
  std::uint32_t remainder;
  std::uint64_t appendedAt;
  int recordsRead;
};

class RecordCountTest : public PurchaseRecordTest,
                        public ::testing::WithParamInterface<RemainderCase> {};

// Half a record is 686.5 bytes. A remainder of 686 therefore counts as nothing and the new record
// overwrites it from 2 * 1373 on, while 687 counts as a third record and the new one goes after
// that, leaving a file of four.
TEST_P(RecordCountTest, RoundsTheRecordCountToTheNearestWholeNumber) {
  File() = Record('a') + Record('b') + std::string(GetParam().remainder, 'r');
  Store();
  EXPECT_EQ(files.bytesAsked, GetParam().recordsRead * kRecordLength);
  EXPECT_EQ(File().size(), GetParam().appendedAt + kRecordLength);
  const std::string appended = File().substr(GetParam().appendedAt);
  EXPECT_EQ(appended.substr(0, 2), "  ");
  // The last record read lies past the end of the file: zero bytes fill it.
  const char trailing = GetParam().remainder >= 687 ? '\0' : 'b';
  EXPECT_EQ(appended.substr(1208), std::string(165, trailing));
}

INSTANTIATE_TEST_SUITE_P(Remainders,
                         RecordCountTest,
                         ::testing::Values(RemainderCase{1, 2 * kRecordLength, 2},
                                           RemainderCase{686, 2 * kRecordLength, 2},
                                           RemainderCase{687, 3 * kRecordLength, 3},
                                           RemainderCase{1000, 3 * kRecordLength, 3}));

TEST_F(PurchaseRecordTest, FileOfTheLastRecordNumberWithNoFreeRecordTakesNoMore) {
  // No byte is a blank, so the whole file is searched in vain. The error must come before any
  // write, and the record file must be released all the same.
  File() = std::string(std::size_t{kMaxRecordNumber} * kRecordLength, 'x');
  try {
    Store();
    FAIL() << "the store returned";
  } catch (const platform::FileFailure& failure) {
    EXPECT_EQ(failure.errorText, "Disk full");
  }
  EXPECT_EQ(files.writes, 0);
  EXPECT_EQ(files.openFiles, 0);
}

// Being full only forbids appending; the last record, made blank here, can still be taken.
TEST_F(PurchaseRecordTest, FreeRecordIsStillFoundInAFullFile) {
  File() = std::string(std::size_t{kMaxRecordNumber} * kRecordLength, 'x');
  File().replace(std::size_t{kMaxRecordNumber - 1} * kRecordLength, kRecordLength, Record(' '));
  Store();
  EXPECT_EQ(RecordAt(kMaxRecordNumber).substr(0, 2), "  ");
  EXPECT_EQ(RecordAt(kMaxRecordNumber).substr(1208), std::string(165, ' '));
}

// The search reads many records at a time: a free record is found, and an
// appended record takes the trailing bytes of the last one, wherever they lie
// among the reads.
struct SearchCase {
  std::size_t records;
  std::size_t freeRecord;  // 0: none
  // The free record if there is one, otherwise one more than the number of records.
  std::size_t storedAt;
};

class LongFileSearchTest : public PurchaseRecordTest,
                           public ::testing::WithParamInterface<SearchCase> {};

TEST_P(LongFileSearchTest, FindsTheFirstFreeRecordOrAppendsAfterTheLast) {
  const SearchCase& search = GetParam();
  File().clear();
  for (std::size_t record = 1; record <= search.records; ++record) {
    // Neighbouring records get different letters, and the trailing bytes a capital of their own,
    // so the test can tell which record they were copied from. After 1536 records, 1536 % 26 = 2
    // and the appended record must end in C.
    std::string bytes = Record(static_cast<char>('a' + record % 26));
    bytes.replace(1208, 165, std::string(165, static_cast<char>('A' + record % 26)));
    File() += record == search.freeRecord ? Record(' ') : bytes;
  }
  Store();
  // Reusing a record keeps the size; appending adds one record.
  EXPECT_EQ(File().size(), std::max(search.records, search.storedAt) * kRecordLength);
  const std::string stored = RecordAt(search.storedAt);
  EXPECT_EQ(stored.substr(0, 2), "  ");
  const char trailing = search.freeRecord != 0 ? ' ' : static_cast<char>('A' + search.records % 26);
  EXPECT_EQ(stored.substr(1208), std::string(165, trailing));
}

// The places lie around multiples of 768 records: 768 and 769 on either side of the first, 1536
// ending exactly on the second, 1537 one beyond it.
INSTANTIATE_TEST_SUITE_P(Places,
                         LongFileSearchTest,
                         ::testing::Values(SearchCase{1600, 1, 1},
                                           SearchCase{1600, 768, 768},
                                           SearchCase{1600, 769, 769},
                                           SearchCase{1600, 1600, 1600},
                                           SearchCase{1536, 0, 1537},
                                           SearchCase{1537, 0, 1538}));

struct FailureCase {
  testing::MemoryStep step;
  platform::DosError error;
};

class StoreFailureTest : public PurchaseRecordTest,
                         public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StoreFailureTest, FailureOfAnyStepEndsTheStoreWithItsText) {
  // One record that isn't free makes the store go through each step: open, length, read, write and
  // close. With an empty file nothing would be read and the read failure would not come.
  File() = Record('a');
  files.FailAt(GetParam().step, GetParam().error);
  try {
    Store();
    FAIL() << "the store returned";
  } catch (const platform::FileFailure& failure) {
    EXPECT_EQ(failure.errorText, platform::DosErrorText(GetParam().error));
  }
  EXPECT_EQ(files.openFiles, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Steps,
    StoreFailureTest,
    ::testing::Values(FailureCase{testing::MemoryStep::kOpen, platform::DosError::kTooManyFiles},
                      FailureCase{testing::MemoryStep::kLength, platform::DosError::kDiskNotReady},
                      FailureCase{testing::MemoryStep::kRead, platform::DosError::kDiskMediaError},
                      FailureCase{testing::MemoryStep::kWrite, platform::DosError::kDiskFull},
                      FailureCase{testing::MemoryStep::kClose,
                                  platform::DosError::kDeviceIoError}));

// The search over the mapped file finds the same record, and leaves the
// same bytes after the fields, as the search over reads, whatever the file.
struct FileShape {
  const char* name;
  std::string bytes;
};

std::string Records(std::size_t count, char fill) {
  return std::string(count * kRecordLength, fill);
}

// Looks free to a search that tests only the first byte, but isn't.
std::string StartingWithABlank(char fill) {
  std::string record(kRecordLength, fill);
  record[0] = ' ';
  return record;
}

class MappedSearchTest : public ::testing::TestWithParam<FileShape> {};

TEST_P(MappedSearchTest, StoresAsTheSearchByReadingDoes) {
  std::string afterStore[2];
  // Both runs start from the same bytes in files of their own, since a store changes them; the
  // bool serves as the index, 0 for reading and 1 for mapped. Only equality is tested here, so
  // what is right rests on the tests of the search by reading.
  for (const bool mapped : {false, true}) {
    testing::MemoryFiles files;
    files.mappable = mapped;
    files.files["RECORDS.LDB"] = GetParam().bytes;
    StorePurchaseRecord(files, BlankOrder());
    afterStore[mapped] = files.files["RECORDS.LDB"];
    if (mapped) {
      EXPECT_EQ(files.reads, 0);  // nothing copied but the record it ends at
    }
  }
  EXPECT_EQ(afterStore[1], afterStore[0]);
}

// The shapes sit where the two searches could part: 100 bytes round to no record, 687 blanks to
// one that runs past the end of the file. Record 768 is the last of a read chunk and 769 the first
// of the next. The function at the end names the tests after the shapes, so each name must be
// unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Shapes,
    MappedSearchTest,
    ::testing::Values(
        FileShape{"Empty", ""},
        FileShape{"ShorterThanHalfARecord", std::string(100, 'x')},
        FileShape{"HalfARecordOfBlanks", std::string(687, ' ')},
        FileShape{"TwoAndAShortRemainder", Records(2, 'a') + std::string(686, 'r')},
        FileShape{"TwoAndALongRemainder", Records(2, 'a') + std::string(1000, 'r')},
        FileShape{"LongRemainderOfBlanks", Records(2, 'a') + std::string(1000, ' ')},
        FileShape{"FirstFree", Records(1, ' ') + Records(2, 'a')},
        FileShape{"MiddleFree", Records(1, 'a') + Records(1, ' ') + Records(1, 'b')},
        FileShape{"LastFree", Records(2, 'a') + Records(1, ' ')},
        FileShape{"BlankFirstBytesOnly",
                  StartingWithABlank('a') + StartingWithABlank('b') + Records(1, 'c')},
        FileShape{"BlanksButTheLastByte",
                  Records(1, ' ').replace(kRecordLength - 1, 1, "x") + Records(1, 'c')},
        FileShape{"FreeAtTheEndOfAReadChunk",
                  Records(767, 'a') + Records(1, ' ') + Records(5, 'b')},
        FileShape{"FreeAfterAReadChunk", Records(768, 'a') + Records(1, ' ') + Records(5, 'b')},
        FileShape{"NoneFreeBeyondAReadChunk", Records(1537, 'a')}),
    [](const ::testing::TestParamInfo<FileShape>& shape) { return std::string(shape.param.name); });

}  // namespace
}  // namespace lw::store
