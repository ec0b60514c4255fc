// The command prompt's ways back into the form and its fresh start.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "e2e/keys.h"
#include "e2e/order_form.h"
#include "e2e/pty_terminal.h"

namespace lw::e2e {
namespace {

// The entry layout of the hint rows is back and the prompt's cells are black blanks.
testing::AssertionResult ShowsEntryHints(const ScreenSnapshot& s) {
  // Row 24 must be 80 blanks in attribute 0. Columns 71 to 78 of row 25 are compared by attribute
  // as well as by text, because a blank still in the prompt's edit colour would pass a check of
  // the text alone.
  if (s.RowText(24) == std::string(80, ' ') && s.AttrRunIs(24, 1, 80, 0) &&
      s.HasTextAt(25, 1, kEntryHintsRow25) && s.Text(25, 71, 8) == std::string(8, ' ') &&
      s.AttrRunIs(25, 71, 8, 0)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "no entry hints\n"
                                     << s.DescribeAttrs(24) << "\n"
                                     << s.DescribeAttrs(25) << "\n"
                                     << s.Describe();
}

// Three ways back are tried in one session: F1 to the first header field, F2 to the first item
// row, Esc to the tax percentage. Each starts from the prompt reached again by Enter, so text lost
// on an earlier trip would still be missing later.
TEST(CommandPromptTest, F1F2AndEscGoBackIntoTheFormWithEverythingKept) {
  PtyTerminal terminal;
  ASSERT_TRUE(WaitForBlankForm(terminal));
  // The eleventh value lands in the supplier field, which is read back at row 3, column 14 after
  // F1.
  ASSERT_TRUE(FillHeader(
      terminal, {"24", "12", "2026", "", "", "", "", "", "", "", "Acme Tools", "", "", "", ""}));
  ASSERT_TRUE(EnterUntilCommandPrompt(terminal));

  // An unknown command is edited again, showing what was typed.
  terminal.Send("x");
  terminal.Send(keys::kEnter);
  // The x was sent in lower case and is awaited as a capital.
  ASSERT_TRUE(terminal.WaitFor(
      [](const ScreenSnapshot& s) { return ShowsCommandPrompt(s) && s.HasTextAt(25, 76, "X"); },
      "the prompt showing X"));
  EXPECT_EQ(terminal.Screen().Attr(25, 76), kEditing);

  terminal.SendKey(FunctionKey(1));
  ASSERT_TRUE(terminal.WaitForCursor(1, 6));
  ScreenSnapshot s = terminal.Screen();
  EXPECT_TRUE(ShowsEntryHints(s));
  EXPECT_EQ(s.Text(1, 6, 2), "24");
  EXPECT_EQ(s.Attrs(1, 6, 2), (std::vector<int>{kEditing, kEditing}));
  EXPECT_EQ(s.Text(3, 14, 10), "Acme Tools");

  ASSERT_TRUE(EnterUntilCommandPrompt(terminal));
  terminal.SendKey(FunctionKey(2));
  ASSERT_TRUE(terminal.WaitForCursor(kFirstItemRow, kCatalogueColumn));
  EXPECT_TRUE(ShowsEntryHints(terminal.Screen()));

  ASSERT_TRUE(EnterUntilCommandPrompt(terminal));
  // "Q" then Esc goes back to the tax percentage and does not quit.
  terminal.Send("q");
  // The Q must be on the screen before Esc is sent, so that Esc meets a prompt that already holds
  // the quit command.
  ASSERT_TRUE(terminal.WaitForText(25, 76, "Q"));
  terminal.SendEscape();
  ASSERT_TRUE(terminal.WaitForCursor(kTaxPercent.row, kTaxPercent.column));
  s = terminal.Screen();
  EXPECT_TRUE(ShowsEntryHints(s));
  EXPECT_TRUE(s.AttrRunIs(kTaxPercent.row, kTaxPercent.column, kTaxPercent.width, kEditing))
      << s.DescribeAttrs(kTaxPercent.row);
  EXPECT_FALSE(terminal.End().has_value());
}

// The reference is the first screen of a second running program, not a table of constants, so the
// comparison follows the form when its layout changes.
TEST(CommandPromptTest, RAndEnterGiveTheScreenOfAFreshStart) {
  PtyTerminal fresh;
  ASSERT_TRUE(WaitForBlankForm(fresh));
  const ScreenSnapshot blank = fresh.Screen();

  PtyTerminal terminal;
  ASSERT_TRUE(WaitForBlankForm(terminal));
  // All fifteen header fields get a value, so that one left over after the restart shows up as a
  // difference.
  ASSERT_TRUE(FillHeader(terminal, {"24", "12", "2026", "x", "x", "4111", "17", "99", "x", "Pat",
                                    "Acme Tools", "1 Main Street", "Springfield", "IL", "12345"}));
  ASSERT_TRUE(terminal.WaitForCursor(kFirstItemRow, kCatalogueColumn));
  const std::pair<int, const char*> firstItem[] = {{kCatalogueColumn, "A-1"},
                                                   {kQuantityColumn, "2"},
                                                   {kDescriptionColumn, "Widget"},
                                                   {kPriceColumn, "10"}};
  // The columns stand in entry order, since each Enter must lead to the field that the next pair
  // types into.
  for (const auto& [column, keys] : firstItem) {
    terminal.Send(keys);
    ASSERT_TRUE(EnterAndWaitForTheNextField(terminal, CellPlace{kFirstItemRow, column}));
  }
  ASSERT_TRUE(EnterUntilCommandPrompt(terminal));
  // Quantity 2 at price 10 gives 20.00, so there is a computed amount to clear besides the typed
  // text.
  ASSERT_TRUE(terminal.WaitForText(23, 74, "  20.00"));

  terminal.Send("r");
  terminal.Send(keys::kEnter);
  ASSERT_TRUE(WaitForBlankForm(terminal));
  const ScreenSnapshot restarted = terminal.Screen();
  // Text and attributes are compared separately: a blank cell in the wrong colour has equal text.
  // Rows count from 1.
  for (int row = 1; row <= kRows; ++row) {
    EXPECT_EQ(restarted.RowText(row), blank.RowText(row)) << "row " << row;
    EXPECT_EQ(restarted.Attrs(row, 1, kColumns), blank.Attrs(row, 1, kColumns))
        << "row " << row << "\n"
        << restarted.DescribeAttrs(row) << "\n"
        << blank.DescribeAttrs(row);
  }
  EXPECT_EQ(restarted.Modes(), blank.Modes());
}

}  // namespace
}  // namespace lw::e2e
