// The ways out of the program and the terminal it leaves behind.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/keys.h"
#include "e2e/order_form.h"
#include "e2e/pty_terminal.h"
#include "e2e/temporary_directory.h"
#include "e2e/terminal_as_found.h"
#include "e2e/terminal_types.h"

namespace lw::e2e {
namespace {

class QuitTest : public testing::TestWithParam<TerminalType> {
 protected:
  // Runs an empty order to the command prompt and gives it "q" and Enter.
  void Quit(PtyTerminal& terminal) {
    ASSERT_TRUE(WaitForBlankForm(terminal));
    ASSERT_TRUE(EnterUntilCommandPrompt(terminal));
    const ScreenSnapshot s = terminal.Screen();
    EXPECT_TRUE(s.HasTextAt(25, 1, kCommandHintsRow25)) << s.Describe();
    EXPECT_TRUE(s.AttrRunIs(24, 1, 70, 49)) << s.DescribeAttrs(24);
    EXPECT_TRUE(s.AttrRunIs(25, 1, 70, 49)) << s.DescribeAttrs(25);
    EXPECT_EQ(s.Attrs(25, 74, 5),
              (std::vector<int>{kPromptMarks, kPromptMarks, kEditing, kPromptMarks, kPromptMarks}))
        << s.DescribeAttrs(25);
    ASSERT_TRUE(QuitAtTheCommandPrompt(terminal));
  }
};

TEST_P(QuitTest, QAndEnterAtTheCommandPromptEndsWithCodeZeroAndGivesTheTerminalBack) {
  PtyTerminal terminal(WithTerm(GetParam().term));
  ASSERT_NO_FATAL_FAILURE(Quit(terminal));
  ASSERT_TRUE(terminal.End()->exited) << terminal.End()->Describe();
  EXPECT_EQ(terminal.End()->exitCode, 0);
  const ScreenSnapshot s = terminal.Screen();
  EXPECT_TRUE(s.Modes().cursorVisible);
  EXPECT_FALSE(s.Modes().alternateScreen);
  EXPECT_EQ(terminal.ScreenBeforeLeavingAlternate().has_value(), GetParam().hasAlternateScreen);
}

// What the program shows last: rows 1 to 24 blank in light grey on black.
// Without an alternate screen it stays in view after the end.
TEST_P(QuitTest, TheLastScreenHasRowsOneToTwentyFourBlank) {
  PtyTerminal terminal(WithTerm(GetParam().term));
  ASSERT_NO_FATAL_FAILURE(Quit(terminal));
  const ScreenSnapshot last =
      GetParam().hasAlternateScreen
          ? terminal.ScreenBeforeLeavingAlternate().value_or(ScreenSnapshot{})
          : terminal.Screen();
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(last.RowText(row), std::string(80, ' ')) << "row " << row << "\n" << last.Describe();
    EXPECT_TRUE(last.AttrRunIs(row, 1, 80, 7)) << last.DescribeAttrs(row);
  }
}

// Without an alternate screen the last screen stays in view: row 25 keeps
// the command layout and the prompt's marks, and the cursor is back where
// the program left it, at the top left, visible.
TEST(QuitWithoutAlternateScreenTest, RowTwentyFiveStaysInViewAfterTheEnd) {
  PtyTerminal terminal(WithTerm("linux"));
  ASSERT_TRUE(WaitForBlankForm(terminal));
  ASSERT_TRUE(EnterUntilCommandPrompt(terminal));
  ASSERT_TRUE(QuitAtTheCommandPrompt(terminal));
  const ScreenSnapshot s = terminal.Screen();
  EXPECT_TRUE(s.HasTextAt(25, 1, kCommandHintsRow25)) << s.Describe();
  EXPECT_TRUE(s.HasTextAt(25, 74, "═►Q◄═")) << s.Describe();
  EXPECT_TRUE(s.CursorAt(1, 1)) << s.Describe();
  EXPECT_TRUE(s.Modes().cursorVisible);
}

INSTANTIATE_TEST_SUITE_P(Terminals, QuitTest, AllTerminalTypes(), TerminalTestName);

TEST(TerminationTest, SigtermGivesTheTerminalBackAsItWasFound) {
  PtyTerminal terminal;
  ASSERT_TRUE(WaitForBlankForm(terminal));
  // Insert mode changes the cursor's shape; the terminal must get its own back.
  const int overtypeShape = terminal.Screen().Modes().cursorShape;
  terminal.Send(keys::kInsert);
  ASSERT_TRUE(terminal.WaitFor(
      [&](const ScreenSnapshot& s) { return s.Modes().cursorShape != overtypeShape; },
      "the cursor's shape to change with Ins"));

  terminal.Signal(SIGTERM);
  ASSERT_TRUE(terminal.WaitForEnd());
  const ChildEnd& end = *terminal.End();
  EXPECT_TRUE((!end.exited && end.signal == SIGTERM) ||
              (end.exited && end.exitCode == 128 + SIGTERM))
      << end.Describe();
  ExpectTheScreenModesAsFound(terminal);
}

TEST(UnknownTerminalTest, EndsWithAMessageAndLeavesTheTerminalAsFound) {
  PtyTerminal terminal(WithTerm("no-such-terminal"));
  ASSERT_TRUE(terminal.WaitForEnd());
  ASSERT_TRUE(terminal.End()->exited) << terminal.End()->Describe();
  EXPECT_NE(terminal.End()->exitCode, 0);
  const ScreenSnapshot s = terminal.Screen();
  EXPECT_TRUE(s.Contains("no-such-terminal")) << s.Describe();
  EXPECT_EQ(s.Modes(), terminal.InitialModes());
  EXPECT_EQ(terminal.Output().find("\x1b[?1049h"), std::string::npos);
}

// A terminal closed under the program, as a window closed on a program run
// under nohup (the hang-up signal ignored, so that only the terminal tells):
// no key can come any more, so the program ends with exit code 1 and says
// why on standard error, here a file.
TEST(LostTerminalTest, EndsWithCodeOneAndSaysTheTerminalWasLost) {
  const TemporaryDirectory errors("stderr");
  const std::filesystem::path errorFile = errors.path() / "errors";
  LaunchOptions options;
  options.ignoredSignals = {SIGHUP};
  options.arguments = {"-c", "exec \"$0\" 2>\"$1\"", LEDGERWRIGHT_BINARY, errorFile.string()};
  PtyTerminal terminal(options, "/bin/sh");
  ASSERT_TRUE(WaitForBlankForm(terminal));
  terminal.Send("1");  // the program is in its key loop
  ASSERT_TRUE(terminal.WaitForText(1, 6, "1"));
  terminal.HangUp();
  ASSERT_TRUE(terminal.WaitForEndUnread(kDefaultTimeout));
  ASSERT_TRUE(terminal.End()->exited) << terminal.End()->Describe();
  EXPECT_EQ(terminal.End()->exitCode, 1);
  std::ifstream file(errorFile);
  const std::string written((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
  EXPECT_EQ(written, "ledgerwright: the terminal was lost\n");
}

}  // namespace
}  // namespace lw::e2e
