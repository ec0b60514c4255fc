/*
 * Checks the stages a DOS file name passes through: the rules it must meet, the form it is stored
 * in, and the search for the directory entry that holds it. The first two are pure string
 * functions fed with code page 437 bytes. The search is given names already in stored form, UTF-8
 * with A to Z in capitals, and runs on a real directory through a descriptor opened by the test.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/dos_file_name.h"
#include "platform/dos_files_temp_directory.h"
#include "platform/linux/dos_name_lookup.h"
#include "platform/linux/file_calls.h"
#include "platform/linux/file_descriptor.h"

namespace lw::platform {
namespace {

// One name and the verdict expected for it; an empty `error` means that the name is accepted.
struct NameCase {
  std::string name;
  std::optional<DosError> error;
};

// Lets googletest show the name itself when a case fails. It stands in the same namespace as
// NameCase so that the lookup by argument type finds it.
std::ostream& operator<<(std::ostream& out, const NameCase& c) {
  return out << '"' << c.name << '"';
}

class DosNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(DosNameTest, IsCheckedByTheDosRules) {
  EXPECT_EQ(CheckDosName(GetParam().name), GetParam().error);
}

// Literals are split after \x7F and \x1F because a hex escape would swallow the digit or letter
// after it. The name with a zero byte is given its length, 12, or it would end at "0503", which is
// a valid name. In "..\\..\\x.lwr" the full stops break the rules too, yet the separator decides
// the error.
INSTANTIATE_TEST_SUITE_P(
    Names,
    DosNameTest,
    ::testing::Values(NameCase{"-503Acme.lwr", std::nullopt},
                      NameCase{"--------.lwr", std::nullopt},
                      NameCase{"records.ldb", std::nullopt},
                      NameCase{"\x80\xE1\xFF-0304.lwr", std::nullopt},
                      NameCase{"A B.LWR", std::nullopt},
                      NameCase{"NOEXT", std::nullopt},
                      NameCase{"~!@#$%^&.()'", std::nullopt},
                      NameCase{"\x7F"
                               "2.lwr",
                               std::nullopt},
                      // Refused characters.
                      NameCase{"\"503Acme.lwr", DosError::kBadFileName},
                      NameCase{"+503Acme.lwr", DosError::kBadFileName},
                      NameCase{",503Acme.lwr", DosError::kBadFileName},
                      NameCase{"1:03Acme.lwr", DosError::kBadFileName},
                      NameCase{"1;03Acme.lwr", DosError::kBadFileName},
                      NameCase{"0503<cme.lwr", DosError::kBadFileName},
                      NameCase{"0503=cme.lwr", DosError::kBadFileName},
                      NameCase{"0503>cme.lwr", DosError::kBadFileName},
                      NameCase{"0503[cme.lwr", DosError::kBadFileName},
                      NameCase{"0503]cme.lwr", DosError::kBadFileName},
                      NameCase{"0503|cme.lwr", DosError::kBadFileName},
                      NameCase{"0503*cme.lwr", DosError::kBadFileName},
                      NameCase{"0503?cme.lwr", DosError::kBadFileName},
                      NameCase{"0503\tcme.lwr", DosError::kBadFileName},
                      NameCase{std::string("0503\0cme.lwr", 12), DosError::kBadFileName},
                      NameCase{"0503\x1F"
                               "cme.lwr",
                               DosError::kBadFileName},
                      // A full stop among the first eight: two full stops, or a long extension.
                      NameCase{"1.03Acme.lwr", DosError::kBadFileName},
                      NameCase{"0503Ac.e.lwr", DosError::kBadFileName},
                      NameCase{"0503Acme.", std::nullopt},
                      NameCase{".lwr", DosError::kBadFileName},
                      NameCase{"", DosError::kBadFileName},
                      NameCase{"ABCDEFGHI.LWR", DosError::kBadFileName},
                      // Never a path into another directory.
                      NameCase{"0503A/me.lwr", DosError::kPathNotFound},
                      NameCase{"0503A\\me.lwr", DosError::kPathNotFound},
                      NameCase{"/503Acme.lwr", DosError::kPathNotFound},
                      NameCase{"..\\..\\x.lwr", DosError::kPathNotFound}));

TEST(StoredDosNameTest, TurnsLettersIntoCapitals) {
  EXPECT_EQ(StoredDosName("-503Acme.lwr"), "-503ACME.LWR");
  EXPECT_EQ(StoredDosName("records.ldb"), "RECORDS.LDB");
}

TEST(StoredDosNameTest, WritesCharactersAbove127AsUnicodeInUtf8) {
  // Code page 437: 80 C-cedilla, 81 u-umlaut (stays small), E1 sharp s, C4 a rule, FF no-break
  // space.
  EXPECT_EQ(StoredDosName("\x80\x81\xE1\xC4.\xFF"),
            "\xC3\x87\xC3\xBC\xC3\x9F\xE2\x94\x80.\xC2\xA0");
  // 7F lies below 128 but is still translated, to the three bytes of U+2302, while the tilde
  // beside it stays as it is.
  EXPECT_EQ(StoredDosName("A\x7F~.LWR"), "A\xE2\x8C\x82~.LWR");
}

// The file that holds a DOS name, in a real directory: the case of A to Z
// does not count, that of other letters does.
TEST(FindDosEntryTest, IgnoresTheCaseOfAToZOnly) {
  const testing::TempDirectory directory;
  // "-503ACMEX.LWR" is one letter longer than its neighbour, so a search that compared only the
  // beginnings of names could pick the wrong entry.
  for (const char* name : {"-503acme.lwr", "Records.Ldb", "-503ACMEX.LWR", "\xC3\xBC.LWR"}) {
    directory.Write(name, "x");
  }
  SystemFileCalls calls;
  // `calls` is declared first, so it outlives the descriptor object that is given it.
  const FileDescriptor opened(calls, ::open(directory.string().c_str(), O_RDONLY | O_DIRECTORY));
  ASSERT_GE(opened.get(), 0);
  const auto found = [&](const std::string& wanted) {
    const std::optional<FoundEntry> entry =
        FindDosEntry(calls, opened.get(), wanted, FileWork::kReplace, FileStep::kReplaceOpen);
    // Parentheses and small letters keep this text apart from the entries written above, so a miss
    // cannot pass for a hit.
    return entry ? entry->name : std::string("(none)");
  };
  EXPECT_EQ(found("-503ACME.LWR"), "-503acme.lwr");
  EXPECT_EQ(found("RECORDS.LDB"), "Records.Ldb");
  EXPECT_EQ(found("-503ACMEX.LWR"), "-503ACMEX.LWR");
  // The names differ only in C3 9C against C3 BC. Folding them together would let two different
  // DOS names reach one file, since StoredDosName leaves the small u-umlaut small.
  EXPECT_EQ(found("\xC3\x9C.LWR"), "(none)");  // u-umlaut is not U-umlaut
}

}  // namespace
}  // namespace lw::platform
