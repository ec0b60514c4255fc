/*
 * Tests the text file an order is saved to, from its name to its bytes. The name is tested alone
 * first, then the save runs from an emulated screen into files in memory, and last through the
 * Linux file layer into a temporary directory. The fixture for the directory extends the one in
 * memory, so both save the same screen.
 */
#include "store/order_text_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "memory_files.h"
#include "platform/emulated_video.h"
#include "platform/linux/linux_dos_file_system.h"
#include "platform/program_end.h"

namespace lw::store {
namespace {

struct NameCase {
  std::string day, month, supplier, expected;
};

class OrderTextFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(OrderTextFileNameTest, IsDayMonthAndFourSupplierCharactersWithBlanksAsDashes) {
  const NameCase& c = GetParam();
  // The supplier is padded to the 67 characters of its field, so a case may not hold a longer one.
  // The function keeps small letters; capitals come from the file layer.
  EXPECT_EQ(
      OrderTextFileName(c.day, c.month, c.supplier + std::string(67 - c.supplier.size(), ' ')),
      c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         OrderTextFileNameTest,
                         ::testing::Values(NameCase{" 5", "03", "Acme Tools", "-503Acme.lwr"},
                                           NameCase{"  ", "  ", "", "--------.lwr"},
                                           NameCase{"12", "11", "Bo", "1211Bo--.lwr"},
                                           NameCase{"1.", "03", "Acme", "1.03Acme.lwr"}));

class SaveOrderTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each row gets a letter of its own, A for row 1 up to Y for row 25, so the saved bytes tell
    // which row they came from. The cursor is placed for each row because printing does not move
    // it.
    for (int row = 1; row <= 25; ++row) {
      screen.PlaceCursor(static_cast<std::int16_t>(row), 1);
      screen.PrintColored(std::string(80, static_cast<char>('A' + row - 1)), 27);
    }
    screen.PlaceCursor(1, 1);
    screen.PrintColored("Date \xB3", 27);
  }
  // Looks for one fixed name, in capitals as MemoryFiles keeps it, so the supplier must begin with
  // Acme. If the save used another name, `at` throws and the test fails.
  std::string Save(const std::string& supplier = "Acme") {
    SaveOrderText(screen, files, " 5", "03", supplier + std::string(67 - supplier.size(), ' '));
    return files.files.at("-503" + std::string("ACME") + ".LWR");
  }
  platform::EmulatedVideo video;
  screen::TextScreen screen{video};
  testing::MemoryFiles files;
};

TEST_F(SaveOrderTextTest, WritesRowsOneToTwentyThreeAsOneLine) {
  const std::string image = Save();
  // 23 rows of 80 characters and one line end: 23 * 80 + 2 = 1842. Row 23 therefore starts at 22 *
  // 80 = 1760, directly after row 22 with no line end between.
  ASSERT_EQ(image.size(), 1842u);
  EXPECT_EQ(image.substr(0, 6), "Date \xB3");  // the rule character as its single byte
  EXPECT_EQ(image.substr(80, 80), std::string(80, 'B'));
  EXPECT_EQ(image.substr(1760, 80), std::string(80, 'W'));
  EXPECT_EQ(image.substr(1840), "\r\n");
  EXPECT_EQ(image.find('X'), std::string::npos);  // row 24
  EXPECT_EQ(image.find('Y'), std::string::npos);  // row 25
}

TEST_F(SaveOrderTextTest, ChangesNeitherScreenNorAttributes) {
  Save();
  EXPECT_EQ(video.CharAt(24, 1), 'X');
  EXPECT_EQ(video.AttrAt(2, 1), 27);
}

// The error has to leave SaveOrderText as an exception; reaching FAIL means it was swallowed.
TEST_F(SaveOrderTextTest, FailureOfTheFileSystemEndsTheSave) {
  files.FailAt(testing::MemoryStep::kReplace, platform::DosError::kDiskFull);
  try {
    Save();
    FAIL() << "the save returned";
  } catch (const platform::FileFailure& failure) {
    EXPECT_EQ(failure.errorText, "Disk full");
  }
}

// The save through the real file layer, in a directory of its own.
class SaveOrderTextOnDiscTest : public SaveOrderTextTest {
 protected:
  void SetUp() override {
    SaveOrderTextTest::SetUp();
    // mkdtemp writes the final name over the X's, so this must be an array that can be changed and
    // not a pointer to a literal.
    char pattern[] = "/tmp/lw-save-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    directory = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(directory); }
  std::string Read(const std::string& name) {
    // A file that is missing reads as an empty string, which the size and text checks then reject.
    std::ifstream in(directory / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::filesystem::path directory;
};

TEST_F(SaveOrderTextOnDiscTest, CreatesTheFileInCapitals) {
  platform::LinuxDosFileSystem discFiles(directory.string());
  SaveOrderText(screen, discFiles, " 5", "03", "Acme" + std::string(63, ' '));
  const std::string image = Read("-503ACME.LWR");
  EXPECT_EQ(image.size(), 1842u);
  // Exactly one entry: the save leaves no helper file beside the result.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), {}), 1);
}

// Only the first four letters of the supplier count, so Acme Tools and Acme Fools share a file
// while Acmf Tools gets its own. Three saves thus leave two files, and offset 80 of the shared one
// shows row 2 as it was changed after the first save.
TEST_F(SaveOrderTextOnDiscTest, SecondSaveReplacesTheFirst) {
  platform::LinuxDosFileSystem discFiles(directory.string());
  SaveOrderText(screen, discFiles, " 5", "03", "Acme Tools" + std::string(57, ' '));
  screen.PlaceCursor(2, 1);
  screen.PrintColored("second", 27);
  SaveOrderText(screen, discFiles, " 5", "03", "Acmf Tools" + std::string(57, ' '));
  SaveOrderText(screen, discFiles, " 5", "03", "Acme Fools" + std::string(57, ' '));
  EXPECT_EQ(Read("-503ACME.LWR").substr(80, 6), "second");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), {}), 2);
}

// The day "1." puts a second full stop into the name, 1.03Acme.lwr. The refusal must come before
// anything is created in the directory.
TEST_F(SaveOrderTextOnDiscTest, FullStopInTheDayIsABadFileNameAndWritesNothing) {
  platform::LinuxDosFileSystem discFiles(directory.string());
  try {
    SaveOrderText(screen, discFiles, "1.", "03", "Acme" + std::string(63, ' '));
    FAIL() << "the save returned";
  } catch (const platform::FileFailure& failure) {
    EXPECT_EQ(failure.errorText, "Bad file name");
  }
  EXPECT_TRUE(std::filesystem::is_empty(directory));
}

}  // namespace
}  // namespace lw::store
