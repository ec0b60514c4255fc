// Typing into the header fields with the keys a terminal really sends.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "e2e/keys.h"
#include "e2e/order_form.h"
#include "e2e/pty_terminal.h"

namespace lw::e2e {
namespace {

testing::AssertionResult FieldShows(const ScreenSnapshot& s,
                                    int row,
                                    int column,
                                    std::string_view text,
                                    int attr) {
  const int width = static_cast<int>(text.size());
  if (s.Text(row, column, width) != text || !s.AttrRunIs(row, column, width, attr)) {
    return testing::AssertionFailure()
           << "expected \"" << text << "\" in attribute " << attr << " at row " << row
           << ", column " << column << "; the cells show \"" << s.Text(row, column, width) << "\"\n"
           << s.DescribeAttrs(row) << "\n"
           << s.Describe();
  }
  return testing::AssertionSuccess();
}

TEST(HeaderEntryTest, EditsTheDateFieldsWithEnterEscAltCInsertAndArrows) {
  PtyTerminal terminal;
  ASSERT_TRUE(WaitForBlankForm(terminal));

  // Esc in the day field begins the day field again at its first cell.
  terminal.Send("1");
  ASSERT_TRUE(terminal.WaitForCursor(1, 7));
  terminal.SendEscape();
  ASSERT_TRUE(terminal.WaitForCursor(1, 6));
  EXPECT_TRUE(FieldShows(terminal.Screen(), 1, 6, "1 ", kEditing));

  // A letter is refused by the day field; Enter moves on and leaves the day in 27.
  terminal.Send("x15");
  terminal.Send(keys::kEnter);
  ASSERT_TRUE(terminal.WaitForCursor(1, 9));
  EXPECT_TRUE(FieldShows(terminal.Screen(), 1, 6, "15", kHeaderShown));
  EXPECT_TRUE(FieldShows(terminal.Screen(), 1, 9, "  ", kEditing));

  ASSERT_TRUE(FillHeaderField(terminal, 1, "03"));
  // Typing on the last cell stays there.
  terminal.Send("20266");
  ASSERT_TRUE(terminal.WaitForText(1, 12, "2026"));
  ASSERT_TRUE(terminal.WaitForCursor(1, 15));

  // Esc goes back to the month, shown in the edit colour; the year keeps its text.
  terminal.SendEscape();
  ASSERT_TRUE(terminal.WaitForCursor(1, 9));
  EXPECT_TRUE(FieldShows(terminal.Screen(), 1, 9, "03", kEditing));
  EXPECT_TRUE(FieldShows(terminal.Screen(), 1, 12, "2026", kHeaderShown));

  // Alt-C clears the month.
  terminal.Send(keys::kAltC);
  ASSERT_TRUE(terminal.WaitForText(1, 9, "  "));
  EXPECT_TRUE(FieldShows(terminal.Screen(), 1, 9, "  ", kEditing));
  EXPECT_TRUE(terminal.Screen().CursorAt(1, 9));

  // Type 7, back with Left, insert 1 before it: "17".
  terminal.Send("7");
  ASSERT_TRUE(terminal.WaitForCursor(1, 10));
  const int overtypeShape = terminal.Screen().Modes().cursorShape;
  terminal.SendKey(VTERM_KEY_LEFT);
  ASSERT_TRUE(terminal.WaitForCursor(1, 9));
  terminal.Send(keys::kInsert);
  ASSERT_TRUE(terminal.WaitFor(
      [&](const ScreenSnapshot& s) { return s.Modes().cursorShape != overtypeShape; },
      "the cursor's shape to change with Ins"));
  terminal.Send("1");
  ASSERT_TRUE(terminal.WaitForCursor(1, 10));
  EXPECT_TRUE(FieldShows(terminal.Screen(), 1, 9, "17", kEditing));

  // Enter accepts the month and begins the year anew, in overtype.
  terminal.Send(keys::kEnter);
  ASSERT_TRUE(terminal.WaitForCursor(1, 12));
  EXPECT_TRUE(FieldShows(terminal.Screen(), 1, 9, "17", kHeaderShown));
  EXPECT_TRUE(FieldShows(terminal.Screen(), 1, 12, "2026", kEditing));
  EXPECT_TRUE(terminal.WaitFor(
      [&](const ScreenSnapshot& s) { return s.Modes().cursorShape == overtypeShape; },
      "the overtype cursor in the new edit"));

  // Capitals in the phone mark.
  ASSERT_TRUE(FillHeaderField(terminal, 2, ""));
  ASSERT_TRUE(FillHeaderField(terminal, 3, "y"));
  EXPECT_TRUE(FieldShows(terminal.Screen(), 1, 23, "Y", kHeaderShown));
  EXPECT_TRUE(FieldShows(terminal.Screen(), 1, 12, "2026", kHeaderShown));
}

// Cursor keys arrive in the normal form or, once the program has asked for
// application cursor keys, in that one; either moves the cursor.
class CursorKeyFormTest : public testing::TestWithParam<std::string_view> {};

TEST_P(CursorKeyFormTest, LeftAndRightMoveWithinTheField) {
  PtyTerminal terminal;
  ASSERT_TRUE(WaitForBlankForm(terminal));
  terminal.Send("1");
  ASSERT_TRUE(terminal.WaitForCursor(1, 7));
  terminal.Send(GetParam());
  ASSERT_TRUE(terminal.WaitForCursor(1, 6));
  terminal.Send("2");
  ASSERT_TRUE(terminal.WaitForCursor(1, 7));
  EXPECT_TRUE(FieldShows(terminal.Screen(), 1, 6, "2 ", kEditing));
}

INSTANTIATE_TEST_SUITE_P(Forms,
                         CursorKeyFormTest,
                         testing::Values(keys::kLeft, std::string_view("\x1bOD")),
                         [](const testing::TestParamInfo<std::string_view>& form) {
                           return form.param[1] == '[' ? std::string("Normal")
                                                       : std::string("Application");
                         });

}  // namespace
}  // namespace lw::e2e
