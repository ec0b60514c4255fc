// F4 at the command prompt, and the end of the program when a save fails.

#include "form_fixture.h"
#include "store/memory_files.h"

namespace lw::app::testing {
namespace {

class SaveCommand : public ::testing::Test {
 protected:
  store::testing::MemoryFiles files;
  platform::HeadlessPc pc{files};
  Program program{pc.pc()};

  void Accept(std::string_view text) {
    pc.keyboard.Type(text);
    pc.keyboard.Push(keys::kEnter);
  }
  void ReachPrompt() {
    pc.keyboard.Push(keys::kRight);
    Accept("5");
    Accept("03");
    for (int i = 0; i < 8; ++i)
      pc.keyboard.Push(keys::kEnter);
    Accept("Acme Tools");
    for (int i = 0; i < 4 + 2 * 14 + 4; ++i)
      pc.keyboard.Push(keys::kEnter);
  }
  std::string Row(int row) {
    std::string text;
    for (int column = 1; column <= 80; ++column) {
      text.push_back(static_cast<char>(pc.video.CharAt(row, column)));
    }
    return text;
  }
};

TEST_F(SaveCommand, F4WritesTheFirst23RowsAndTheCommandPromptComesBack) {
  ReachPrompt();
  pc.keyboard.Push(keys::kF4);
  const ProgramResult result = program.Run();
  EXPECT_TRUE(result.inputExhausted);
  ASSERT_EQ(files.files.count("-503ACME.LWR"), 1u);
  const std::string& image = files.files["-503ACME.LWR"];
  ASSERT_EQ(image.size(), 1842u);
  EXPECT_EQ(image.substr(0, 80), Row(1));
  EXPECT_EQ(image.substr(22 * 80, 80), Row(23));
  EXPECT_EQ(image.substr(1840), "\r\n");
  EXPECT_EQ(pc.video.CharAt(25, 75), 16);  // the prompt's marks are drawn again
  EXPECT_EQ(pc.video.VisibleCursor().row, 24);
  EXPECT_EQ(pc.video.VisibleCursor().column, 75);
}

TEST_F(SaveCommand, AFailingSaveEndsTheProgramWithTheMessageAfterAKey) {
  files.FailAt(store::testing::MemoryStep::kReplace, platform::DosError::kDiskFull);
  ReachPrompt();
  pc.keyboard.Push(keys::kF4);
  pc.keyboard.Type("x");           // the key that ends the program
  pc.keyboard.Push(keys::kEnter);  // never read
  const ProgramResult result = program.Run();
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_FALSE(result.inputExhausted);
  EXPECT_EQ(pc.keyboard.Pending(), 1u);
  const std::string prefix = "Disk full in module LEDGERWR at address ";
  ASSERT_EQ(result.failureMessage.substr(0, prefix.size()), prefix);
  const std::string address = result.failureMessage.substr(prefix.size());
  EXPECT_EQ(address.size(), 9u);
  EXPECT_EQ(address[4], ':');
  // The message stands on a line of its own above the hint to press a key.
  EXPECT_EQ(Row(24).substr(0, result.failureMessage.size()), result.failureMessage);
  EXPECT_EQ(Row(25).substr(0, 31), "Hit any key to return to system");
  EXPECT_GT(pc.console.paused.count(), 0);
}

TEST_F(SaveCommand, WithARedirectedConsoleTheProgramEndsWithoutWaiting) {
  pc.console.redirected = true;
  files.FailAt(store::testing::MemoryStep::kReplace, platform::DosError::kBadFileName);
  ReachPrompt();
  pc.keyboard.Push(keys::kF4);
  pc.keyboard.Type("x");
  const ProgramResult result = program.Run();
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(pc.keyboard.Pending(), 1u);
  EXPECT_EQ(result.failureMessage.substr(0, 13), "Bad file name");
  EXPECT_EQ(pc.console.paused.count(), 0);
  EXPECT_EQ(Row(25).substr(0, result.failureMessage.size()), result.failureMessage);
}

}  // namespace
}  // namespace lw::app::testing
