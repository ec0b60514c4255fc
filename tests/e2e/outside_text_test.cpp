// Text from outside the program in its messages, through the real binary: a
// file name, an argument and TERM holding a terminal's escape sequences, C1
// controls and bytes that are no UTF-8 reach standard error with every
// control character shown as "?".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/pty_terminal.h"
#include "e2e/run_without_terminal.h"

namespace lw::e2e {
namespace {

// An xterm title, tmux's clipboard, a reset, and an 8-bit CSI as a raw byte
// and as a UTF-8 character.
const std::string kHostile =
    "A\x1b]0;PWNED\a\x1b]52;c;cm0=\a\x1b"
    "c\x9b"
    "2J\u009b"
    "2J.LWR";
const std::string kShown = "A?]0;PWNED??]52;c;cm0=??c?2J?2J.LWR";

TEST(OutsideTextTest, FileNamesAndArgumentsInMessagesHoldNoControlCharacter) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{kHostile}, "ledgerwright: " + kShown + ": No such file or directory\n"},
      {{"--csv=" + kHostile},
       "ledgerwright: option '--csv' takes 'orders' or 'items', not '" + kShown + "'\n"},
      {{"a.lwr", kHostile},
       "ledgerwright: only one saved order can be opened at a time ('a.lwr', '" + kShown + "')\n"},
  };
  for (const auto& [arguments, firstLine] : cases) {
    const Outcome run = RunWithoutTerminal(arguments);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), firstLine);
  }
}

TEST(OutsideTextTest, AnUnknownTermIsEchoedWithoutItsControlCharacters) {
  PtyTerminal terminal(
      WithTerm("x\x1b]0;PWNED\a\x9b"
               "2J"));
  ASSERT_TRUE(terminal.WaitForEnd());
  EXPECT_EQ(terminal.End()->exitCode, 2);
  EXPECT_NE(terminal.Output().find(
                "ledgerwright: the terminal type \"x?]0;PWNED??2J\" is not known here"),
            std::string::npos)
      << terminal.Output();
  EXPECT_EQ(terminal.Output().find('\x1b'), std::string::npos) << terminal.Output();
}

}  // namespace
}  // namespace lw::e2e
