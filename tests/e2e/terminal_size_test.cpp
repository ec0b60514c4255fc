// The program on a terminal of another size than 80 x 25.

#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/keys.h"
#include "e2e/order_form.h"
#include "e2e/pty_terminal.h"
#include "e2e/terminal_as_found.h"

namespace lw::e2e {
namespace {

constexpr std::string_view kTooSmall =
    "Ledgerwright needs 80 columns by 25 rows; the terminal has 80 by 24";
// What xterm sets for the programs it runs.
constexpr const char* kXtermItself = "XTERM_VERSION=XTerm(379)";

// Resizes the terminal and waits for the program to follow. The program also
// checks the size while it waits for a key, so one notice is enough even when
// the signal lands just before it blocks.
testing::AssertionResult ResizeAndWait(PtyTerminal& terminal,
                                       int rows,
                                       int columns,
                                       const std::function<bool(const ScreenSnapshot&)>& shown,
                                       std::string_view what) {
  terminal.Resize(rows, columns);
  return terminal.WaitFor(shown, what);
}

TEST(TerminalSizeTest, AWindowMadeTooSmallAsksForRoomAndTheFormComesBackWhenItGrows) {
  PtyTerminal terminal;
  ASSERT_TRUE(WaitForBlankForm(terminal));
  terminal.Send("12");
  ASSERT_TRUE(terminal.WaitForCursor(1, 7));

  ASSERT_TRUE(ResizeAndWait(
      terminal, 24, 80, [](const ScreenSnapshot& s) { return s.HasTextAt(1, 1, kTooSmall); },
      "the request for a larger terminal"));
  ASSERT_TRUE(ResizeAndWait(
      terminal, 25, 80,
      [](const ScreenSnapshot& s) {
        return s.HasTextAt(1, 1, "Date 12") && s.HasTextAt(25, 1, kEntryHintsRow25) &&
               s.CursorAt(1, 7) && s.Modes().cursorVisible;
      },
      "the form again, with the day typed so far"));
  EXPECT_TRUE(terminal.Screen().AttrRunIs(1, 6, 2, kEditing));
}

TEST(TerminalSizeTest, AWiderTerminalShowsTheFormAtTheTopLeft) {
  LaunchOptions wide;
  wide.rows = 30;
  wide.columns = 100;
  PtyTerminal terminal(wide);
  ASSERT_TRUE(WaitForBlankForm(terminal));
  const ScreenSnapshot s = terminal.Screen();
  EXPECT_TRUE(s.HasTextAt(6, 71, "Extension"));
  EXPECT_TRUE(s.AttrRunIs(25, 1, 18, 63)) << s.DescribeAttrs(25);
}

// How a run on a terminal of 80 x 24 ends: by Q at the command prompt, or
// by a signal.
struct SizeEnding {
  const char* name;
  int signal;  // 0: Q
};

class EightyByTwentyFourTest : public testing::TestWithParam<SizeEnding> {};

// xterm's kind is asked for 25 rows at the start; a terminal that follows
// the request shows the form at once, and has its 24 rows back at every end.
TEST_P(EightyByTwentyFourTest, AnXtermIsAskedForTwentyFiveRowsAndGetsItsSizeBack) {
  LaunchOptions options;
  options.rows = 24;
  options.environment = {kXtermItself};
  PtyTerminal terminal(options);
  ASSERT_TRUE(WaitForBlankForm(terminal));
  EXPECT_EQ(terminal.SizeRequests(), (std::vector<SizeRequest>{{25, 80}}));
  EXPECT_EQ(terminal.Size(), (SizeRequest{25, 80}));
  if (GetParam().signal == 0) {
    ASSERT_TRUE(EnterUntilCommandPrompt(terminal));
    terminal.Send("q");
    ASSERT_TRUE(terminal.WaitForText(25, 76, "Q"));
    terminal.Send(keys::kEnter);
  } else {
    terminal.Signal(GetParam().signal);
  }
  ASSERT_TRUE(terminal.WaitForEnd());
  EXPECT_EQ(terminal.SizeRequests(), (std::vector<SizeRequest>{{25, 80}, {24, 80}}));
  EXPECT_EQ(terminal.Size(), (SizeRequest{24, 80}));
  ExpectTheScreenModesAsFound(terminal);
}

INSTANTIATE_TEST_SUITE_P(Endings,
                         EightyByTwentyFourTest,
                         testing::Values(SizeEnding{"Quit", 0},
                                         SizeEnding{"Sigterm", SIGTERM},
                                         SizeEnding{"Sighup", SIGHUP}),
                         [](const testing::TestParamInfo<SizeEnding>& param) {
                           return std::string(param.param.name);
                         });

struct SmallTerminal {
  const char* name;
  std::string term;
  std::vector<std::string> environment;
  bool answersSizeRequests;
  bool asked;  // whether the program asks this kind of terminal for room
};

class SmallTerminalTest : public testing::TestWithParam<SmallTerminal> {};

// Where the terminal does not follow the request, or is not asked, the
// notice says what the program needs and what the terminal has; the form
// comes once the window is made large enough.
TEST_P(SmallTerminalTest, TheNoticeSaysWhatIsNeededAndWhatTheTerminalHas) {
  LaunchOptions options;
  options.term = GetParam().term;
  options.environment = GetParam().environment;
  options.rows = 24;
  options.answersSizeRequests = GetParam().answersSizeRequests;
  PtyTerminal terminal(options);
  ASSERT_TRUE(terminal.WaitFor([](const ScreenSnapshot& s) { return s.HasTextAt(1, 1, kTooSmall); },
                               "the notice"));
  EXPECT_EQ(terminal.SizeRequests().size(), GetParam().asked ? 1u : 0u);
  ASSERT_TRUE(ResizeAndWait(
      terminal, 25, 80,
      [](const ScreenSnapshot& s) { return s.HasTextAt(25, 1, kEntryHintsRow25); }, "the form"));
  ASSERT_TRUE(WaitForBlankForm(terminal));
}

INSTANTIATE_TEST_SUITE_P(
    Terminals,
    SmallTerminalTest,
    testing::Values(
        SmallTerminal{"XtermThatIgnoresTheRequest", "xterm-256color", {kXtermItself}, false, true},
        // Konsole reports the rows asked for without
        // showing them: it is never asked.
        SmallTerminal{"Konsole", "xterm-256color", {"KONSOLE_VERSION=220402"}, true, false},
        SmallTerminal{"AnotherXtermLike", "xterm-256color", {}, true, false},
        // A VTE terminal grows when asked; one that cannot (a maximised
        // window) stays as it was.
        SmallTerminal{"VteThatCannotGrow", "xterm-256color", {"VTE_VERSION=7006"}, false, true},
        SmallTerminal{"Tmux", "tmux-256color", {}, true, false},
        SmallTerminal{"LinuxConsole", "linux", {}, true, false}),
    [](const testing::TestParamInfo<SmallTerminal>& param) {
      return std::string(param.param.name);
    });

}  // namespace
}  // namespace lw::e2e
