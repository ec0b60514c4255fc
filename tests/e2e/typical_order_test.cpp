// A typical order from the first key to the command prompt: one line item,
// shipping charges and tax, with the totals following each step.

#include <gtest/gtest.h>

#include <string>

#include "e2e/keys.h"
#include "e2e/order_form.h"
#include "e2e/pty_terminal.h"

namespace lw::e2e {
namespace {

constexpr int kSubtotalRow = 21;
constexpr int kTaxRow = 22;
constexpr int kGrandTotalRow = 23;

// Types `keys`, presses Enter and waits for the cursor at (row, column).
testing::AssertionResult Enter(PtyTerminal& terminal, std::string_view keys, int row, int column) {
  terminal.Send(keys);
  terminal.Send(keys::kEnter);
  return terminal.WaitForCursor(row, column);
}

TEST(TypicalOrderTest, OneItemShippingAndTaxGiveTheTotalsAtTheRightEdge) {
  PtyTerminal terminal;
  ASSERT_TRUE(WaitForBlankForm(terminal));
  // Empty strings leave their fields blank; "x" and "il" are typed small to show the capitals
  // checked at the end.
  ASSERT_TRUE(FillHeader(terminal, {"12", "03", "2026", "x", "", "", "", "", "", "Pat",
                                    "Acme Tools", "1 Main Street", "Springfield", "il", "12345"}));
  ASSERT_TRUE(terminal.WaitForCursor(7, 1)) << "the first item's catalogue number";

  ASSERT_TRUE(Enter(terminal, "a-100", 7, 13));
  ASSERT_TRUE(Enter(terminal, "3", 7, 19));
  // A snapshot does not follow the terminal, so `s` is taken again after further input.
  ScreenSnapshot s = terminal.Screen();
  EXPECT_EQ(s.Text(7, 1, 11), "A-100      ");
  EXPECT_TRUE(s.AttrRunIs(7, 1, 11, kItemShown)) << s.DescribeAttrs(7);
  EXPECT_EQ(s.Text(7, 13, 4), "   3");
  EXPECT_TRUE(s.AttrRunIs(7, 13, 4, kItemShown)) << s.DescribeAttrs(7);

  ASSERT_TRUE(Enter(terminal, "Widget", 7, 61));
  ASSERT_TRUE(Enter(terminal, "2.50", 8, 1));
  s = terminal.Screen();
  // The text is built here, so later failures also carry the screen as it stood after the first
  // item.
  SCOPED_TRACE(s.Describe());
  EXPECT_EQ(s.Text(7, 19, 6), "Widget");
  EXPECT_EQ(s.Text(7, 61, 7), "   2.50");
  EXPECT_TRUE(s.AttrRunIs(7, 61, 7, kItemShown)) << s.DescribeAttrs(7);
  // 3 x 2.50 = 7.50, right-aligned in ten cells; the colour is checked on the last seven only.
  EXPECT_EQ(s.Text(7, 71, 10), "      7.50");
  EXPECT_TRUE(s.AttrRunIs(7, 74, 7, kItemShown)) << s.DescribeAttrs(7);
  EXPECT_EQ(s.Text(kSubtotalRow, 74, 7), "   7.50");
  EXPECT_TRUE(s.AttrRunIs(kSubtotalRow, 74, 7, kItemShown)) << s.DescribeAttrs(kSubtotalRow);
  // Without a percentage the tax cell stays blank rather than showing zero, and the grand total
  // equals the subtotal.
  EXPECT_EQ(s.Text(kTaxRow, 71, 10), std::string(10, ' '));
  EXPECT_EQ(s.Text(kGrandTotalRow, 74, 7), "   7.50");
  EXPECT_TRUE(s.AttrRunIs(kGrandTotalRow, 74, 7, kItemShown)) << s.DescribeAttrs(kGrandTotalRow);

  // Two Enters clear each of the other 13 items.
  for (int row = 8; row <= 20; ++row) {
    // From row 20 there is no next item, so the second Enter leads to the comments instead of
    // column 1 of the row below.
    const bool last = row == 20;
    ASSERT_TRUE(Enter(terminal, "", row, 13));
    ASSERT_TRUE(Enter(terminal, "", last ? kComments.row : row + 1, last ? kComments.column : 1));
  }
  ASSERT_TRUE(Enter(terminal, "", kShipping.row, kShipping.column));
  ASSERT_TRUE(Enter(terminal, "4", kOtherCharges.row, kOtherCharges.column));
  // Shipping counts at once: 7.50 + 4 = 11.50, before any tax is known.
  ASSERT_TRUE(terminal.WaitForText(kGrandTotalRow, 74, "  11.50"));
  ASSERT_TRUE(Enter(terminal, "", kTaxPercent.row, kTaxPercent.column));
  EXPECT_EQ(terminal.Screen().Text(kTaxRow, 71, 10), std::string(10, ' '));

  // Enter() does not fit here, because the command prompt, not a field's cursor position, marks
  // the end of this step.
  terminal.Send("8");
  terminal.Send(keys::kEnter);
  ASSERT_TRUE(terminal.WaitFor(ShowsCommandPrompt, "the command prompt after the tax percentage"));
  s = terminal.Screen();
  EXPECT_EQ(s.Text(kSubtotalRow, 71, 10), "      7.50");
  // 8% of the 7.50 subtotal is 0.60; taxing the shipping too would give 0.92.
  EXPECT_EQ(s.Text(kTaxRow, 71, 10), "      0.60");
  EXPECT_TRUE(s.AttrRunIs(kTaxRow, 75, 6, kItemShown)) << s.DescribeAttrs(kTaxRow);
  // 7.50 + 4.00 + 0.60 = 12.10.
  EXPECT_EQ(s.Text(kGrandTotalRow, 71, 10), "     12.10");
  EXPECT_TRUE(s.AttrRunIs(kGrandTotalRow, 74, 7, kItemShown)) << s.DescribeAttrs(kGrandTotalRow);
  // The charges keep the text typed, in white on red.
  EXPECT_EQ(s.Text(kShipping.row, kShipping.column, kShipping.width), "4    ");
  EXPECT_TRUE(s.AttrRunIs(kShipping.row, kShipping.column, kShipping.width, kChargeShown))
      << s.DescribeAttrs(kShipping.row);
  EXPECT_TRUE(s.AttrRunIs(kTaxPercent.row, kTaxPercent.column, kTaxPercent.width, kChargeShown))
      << s.DescribeAttrs(kTaxPercent.row);
  // The header as typed, capitals where the field takes them.
  EXPECT_EQ(s.Text(1, 23, 1), "X");
  EXPECT_EQ(s.Text(3, 14, 10), "Acme Tools");
  EXPECT_EQ(s.Text(5, 60, 3), "IL ");
}

}  // namespace
}  // namespace lw::e2e
