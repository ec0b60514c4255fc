// StorePurchaseRecord against a record file of any length and content, with
// values of any length and content, and a failure at any step of the file.
// Checked: the record goes to the first free record or after the last; the
// file grows by at most one record; no byte outside the target record
// changes; the record holds the values, padded or cut to their fields; and a
// store that fails before it writes leaves the file as it was.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/program_end.h"
#include "store/memory_files.h"
#include "store/purchase_record_file.h"

namespace {

using lw::store::kRecordLength;
using lw::store::RecordValue;
using lw::store::testing::MemoryStep;

constexpr std::size_t kFieldBytes = 1208;  // the 92 fields; the rest of a record is in no field

// Reads the fuzzer's bytes; zeros once they are used up.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
  std::string Bytes(std::size_t count) {
    std::string bytes;
    while (count-- > 0 && at_ < size_) {
      bytes.push_back(static_cast<char>(data_[at_++]));
    }
    return bytes;
  }
  std::size_t Left() const { return size_ - at_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The store searches this many records per read.
constexpr int kRecordsPerRead = 768;

// A file of whole records, free (all blanks) or not, and a remainder; or
// bytes as they come. The free ones are among the first eight records, or
// among the last eight of a file of a little more or less than one read.
std::string MakeFile(ByteReader& in) {
  const std::uint8_t shape = in.Byte();
  if ((shape & 1) != 0) {
    return in.Bytes(in.Word());
  }
  const bool large = (shape & 6) == 6;  // one in four: they take longer
  const int records = large ? kRecordsPerRead - 3 + (shape >> 2) % 8 : (shape >> 2) % 6;
  const int firstMarked = large ? records - 8 : 0;
  const std::uint8_t freeRecords = in.Byte();
  const std::size_t remainder = in.Word() % kRecordLength;
  std::string pattern = in.Bytes(1 + in.Byte() % 16);
  if (pattern.empty()) {
    pattern = "x";
  }
  std::string file;
  // The pattern over the whole file, one record's length at a time.
  std::string run;
  while (run.size() < kRecordLength + pattern.size()) {
    run += pattern;
  }
  auto fill = [&](std::size_t count) {
    const std::size_t end = file.size() + count;
    while (file.size() < end) {
      file.append(run, file.size() % pattern.size(),
                  std::min<std::size_t>(kRecordLength, end - file.size()));
    }
  };
  for (int k = 0; k < records; ++k) {
    const int mark = k - firstMarked;
    if (mark >= 0 && mark < 8 && ((freeRecords >> mark) & 1) != 0) {
      file.append(kRecordLength, ' ');
    } else {
      fill(kRecordLength);
    }
  }
  fill(remainder);
  return file;
}

std::vector<RecordValue> MakeValues(ByteReader& in,
                                    std::span<const lw::store::RecordField> layout) {
  std::vector<RecordValue> values;
  for (std::size_t i = 0; i < layout.size(); ++i) {
    // Fields 17 to 85: five per line item, the quantity second, then two singles.
    const bool item = i >= 15 && i < 85;
    const std::size_t inItem = (i - 15) % 5;
    if (item && inItem == 1) {
      values.emplace_back(static_cast<std::int16_t>(in.Word()));
    } else if ((item && inItem >= 3) || i >= 86) {
      const std::uint32_t bits = in.Word() | (static_cast<std::uint32_t>(in.Word()) << 16);
      values.emplace_back(std::bit_cast<float>(bits));
    } else {
      // Mostly the field's own width, sometimes shorter or longer.
      const std::uint8_t length = in.Byte();
      const std::size_t width = layout[i].width;
      const std::size_t size = length < 200 ? width : length % (2 * width + 2);
      std::string text = in.Bytes(size);
      text.resize(size, ' ');
      values.emplace_back(std::move(text));
    }
  }
  return values;
}

// The bytes that `value` stores in a field of `width`.
std::string Encoded(const RecordValue& value, std::size_t width) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    std::string bytes = text->substr(0, width);
    bytes.resize(width, ' ');
    return bytes;
  }
  std::uint32_t bits = 0;
  std::size_t count = 0;
  if (const auto* integer = std::get_if<std::int16_t>(&value)) {
    bits = static_cast<std::uint16_t>(*integer);
    count = 2;
  } else {
    bits = std::bit_cast<std::uint32_t>(std::get<float>(value));
    count = 4;
  }
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) {
    bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
  }
  return bytes;
}

// True when record k (from 1) lies wholly in the file and is all blanks.
bool IsFree(const std::string& file, std::size_t k) {
  const std::size_t start = (k - 1) * kRecordLength;
  return start + kRecordLength <= file.size() &&
         file.find_first_not_of(' ', start) >= start + kRecordLength;
}

// Record k (from 1) as the store reads it: zero bytes after the end of the file.
std::string RecordOf(const std::string& file, std::size_t k) {
  std::string record(kRecordLength, '\0');
  const std::size_t start = (k - 1) * kRecordLength;
  if (start < file.size()) {
    const std::size_t count = std::min<std::size_t>(kRecordLength, file.size() - start);
    std::memcpy(record.data(), file.data() + start, count);
  }
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  const std::uint8_t failureChoice = in.Byte();
  const std::uint8_t errorChoice = in.Byte();
  const std::string before = MakeFile(in);
  const auto& layout = lw::store::kRecordLayout;
  const std::vector<RecordValue> values = MakeValues(in, layout);

  lw::store::testing::MemoryFiles files;
  files.files[std::string("RECORDS.LDB")] = before;
  files.mappable = (failureChoice & 0x80) != 0;  // the search over a mapping, or over reads
  const int failingStep = failureChoice % 8;     // 6 and 7: no failure
  if (failingStep <= static_cast<int>(MemoryStep::kClose)) {
    files.FailAt(static_cast<MemoryStep>(failingStep),
                 static_cast<lw::platform::DosError>(errorChoice % 9));
  }
  bool failed = false;
  try {
    lw::store::StorePurchaseRecord(files, values);
  } catch (const lw::platform::FileFailure&) {
    failed = true;
  }
  const std::string& after = files.files[std::string("RECORDS.LDB")];
  FUZZ_CHECK(files.openFiles == 0, "%d files left open", files.openFiles);

  // The target: the first free record of those the file holds, else the next.
  const std::size_t records = (before.size() + kRecordLength / 2) / kRecordLength;
  std::size_t target = records + 1;
  for (std::size_t k = 1; k <= records; ++k) {
    if (IsFree(before, k)) {
      target = k;
      break;
    }
  }
  const std::size_t start = (target - 1) * kRecordLength;
  const std::size_t end = start + kRecordLength;

  if (failed) {
    const bool wrote = failingStep == static_cast<int>(MemoryStep::kClose);
    FUZZ_CHECK(wrote || after == before, "a store that failed before writing changed the file");
  } else {
    FUZZ_CHECK(after.size() == std::max(before.size(), end), "file of %zu bytes became %zu",
               before.size(), after.size());
  }
  if (after == before) {
    return 0;
  }
  FUZZ_CHECK((after.size() + kRecordLength / 2) / kRecordLength <= records + 1,
             "the file grew by more than one record");
  // Outside the target: the bytes as they were, zero bytes where the file grew.
  std::string expected = before;
  expected.resize(after.size(), '\0');
  expected.replace(start, kRecordLength, after, start, kRecordLength);
  FUZZ_CHECK(after == expected, "a byte outside record %zu changed", target);
  const std::string record = after.substr(start, kRecordLength);
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const std::string stored = record.substr(layout[i].offset, layout[i].width);
    FUZZ_CHECK(stored == Encoded(values[i], layout[i].width), "field %zu holds the wrong bytes",
               i + 1);
  }
  // Outside every field: what the record read last held.
  std::string expectedTail(kRecordLength - kFieldBytes, '\0');
  if (records > 0) {
    expectedTail = RecordOf(before, std::min(target, records)).substr(kFieldBytes);
  }
  FUZZ_CHECK(record.substr(kFieldBytes) == expectedTail,
             "bytes 1209 to 1373 of record %zu are not those of the record read last", target);
  return 0;
}
