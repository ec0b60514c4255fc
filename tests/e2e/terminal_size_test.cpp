// The program on a terminal of another size than 80 x 25.

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "e2e/order_form.h"
#include "e2e/pty_terminal.h"

namespace lw::e2e {
namespace {

constexpr std::string_view kTooSmall =
    "Ledgerwright needs a terminal of at least 80 columns and 25 rows";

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

}  // namespace
}  // namespace lw::e2e
