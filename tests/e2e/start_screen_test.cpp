// The blank order form as a terminal shows it right after the start.

#include <gtest/gtest.h>

#include <string>

#include "e2e/order_form.h"
#include "e2e/pty_terminal.h"
#include "e2e/terminal_types.h"

namespace lw::e2e {
namespace {

class StartScreenTest : public testing::TestWithParam<TerminalType> {};

TEST_P(StartScreenTest, ShowsTheBlankFormWithTheCursorInTheDayField) {
  PtyTerminal terminal(WithTerm(GetParam().term));
  ASSERT_TRUE(WaitForBlankForm(terminal));
  const ScreenSnapshot s = terminal.Screen();
  SCOPED_TRACE(s.Describe());

  // Row 1 in light grey on blue, but for the day field being edited.
  EXPECT_EQ(s.RowText(1).substr(0, 4), "Date");
  EXPECT_TRUE(s.HasTextAt(1, 8, "/"));
  EXPECT_TRUE(s.HasTextAt(1, 77, "COD"));
  EXPECT_TRUE(s.AttrRunIs(1, 1, 5, 23)) << s.DescribeAttrs(1);
  EXPECT_TRUE(s.AttrRunIs(1, 6, 2, kEditing)) << s.DescribeAttrs(1);
  EXPECT_TRUE(s.AttrRunIs(1, 8, 73, 23)) << s.DescribeAttrs(1);
  EXPECT_TRUE(s.HasTextAt(2, 18, "If phone, who took"));
  EXPECT_TRUE(s.HasTextAt(5, 65, "Zip"));
  EXPECT_TRUE(s.HasTextAt(6, 71, "Extension"));
  EXPECT_TRUE(s.AttrRunIs(6, 1, 80, 49)) << s.DescribeAttrs(6);

  // The item grid: cyan rules, a red one before the extensions, black cells.
  for (int row = 7; row <= 20; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(s.Text(row, 12, 1), "|");
    EXPECT_EQ(s.Attr(row, 12), 3) << s.DescribeAttrs(row);
    EXPECT_EQ(s.Text(row, 17, 2), "||");
    EXPECT_TRUE(s.AttrRunIs(row, 17, 2, 3)) << s.DescribeAttrs(row);
    EXPECT_EQ(s.Text(row, 59, 2), "||");
    EXPECT_TRUE(s.AttrRunIs(row, 59, 2, 3)) << s.DescribeAttrs(row);
    EXPECT_EQ(s.Text(row, 69, 2), "||");
    EXPECT_TRUE(s.AttrRunIs(row, 69, 2, 4)) << s.DescribeAttrs(row);
    EXPECT_EQ(s.Text(row, 1, 11), std::string(11, ' '));
    EXPECT_TRUE(s.AttrRunIs(row, 1, 11, 0)) << s.DescribeAttrs(row);
    EXPECT_TRUE(s.AttrRunIs(row, 71, 10, 0)) << s.DescribeAttrs(row);
  }

  // The bottom of the form in yellow on red, the value cells black.
  EXPECT_TRUE(s.HasTextAt(21, 1, "Comments"));
  EXPECT_TRUE(s.HasTextAt(21, 58, "Sub total"));
  EXPECT_TRUE(s.HasTextAt(22, 44, "%Tax"));
  EXPECT_TRUE(s.HasTextAt(23, 58, "Grand total"));
  for (int row = 21; row <= 23; ++row) {
    EXPECT_EQ(s.Text(row, 70, 1), ">");
    EXPECT_TRUE(s.AttrRunIs(row, 1, 70, 78)) << s.DescribeAttrs(row);
    EXPECT_EQ(s.Text(row, 71, 10), std::string(10, ' '));
    EXPECT_TRUE(s.AttrRunIs(row, 71, 10, 0)) << s.DescribeAttrs(row);
  }

  // The entry layout of the hint rows.
  EXPECT_EQ(s.RowText(24), std::string(80, ' '));
  EXPECT_TRUE(s.AttrRunIs(24, 1, 80, 0)) << s.DescribeAttrs(24);
  EXPECT_TRUE(s.HasTextAt(25, 1, kEntryHintsRow25));
  EXPECT_TRUE(s.AttrRunIs(25, 1, 18, 63)) << s.DescribeAttrs(25);
  EXPECT_TRUE(s.AttrRunIs(25, 19, 49, 49)) << s.DescribeAttrs(25);
  EXPECT_TRUE(s.AttrRunIs(25, 68, 3, 48)) << s.DescribeAttrs(25);
  EXPECT_EQ(s.Text(25, 71, 10), std::string(10, ' '));
  EXPECT_TRUE(s.AttrRunIs(25, 71, 10, 0)) << s.DescribeAttrs(25);

  EXPECT_TRUE(s.CursorAt(1, 6));
  EXPECT_TRUE(s.Modes().cursorVisible);
  EXPECT_EQ(s.Modes().alternateScreen, GetParam().hasAlternateScreen);
}

INSTANTIATE_TEST_SUITE_P(Terminals, StartScreenTest, AllTerminalTypes(), TerminalTestName);

}  // namespace
}  // namespace lw::e2e
