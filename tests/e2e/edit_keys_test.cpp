// The field editor's keys as a terminal sends them, in a free-text field.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/keys.h"
#include "e2e/order_form.h"
#include "e2e/pty_terminal.h"

namespace lw::e2e {
namespace {

// A key either as raw bytes or as libvterm encodes it in the current modes.
struct Key {
  // Sent only while vtermKey is VTERM_KEY_NONE; otherwise the test ignores it.
  std::string bytes;
  VTermKey vtermKey = VTERM_KEY_NONE;
};

// Leaves vtermKey at VTERM_KEY_NONE, which is what makes the test send the bytes unchanged.
Key Raw(std::string_view bytes) {
  return {std::string(bytes)};
}
Key Special(VTermKey key) {
  return {"", key};
}

struct EditCase {
  const char* name;
  std::vector<Key> keys;  // after "abcdef" typed into the supplier field
  // At most 8 characters: the test pads it to 8 with an unsigned subtraction, which would wrap for
  // a longer text.
  const char* text;       // the field's first characters afterwards
  int cursorOffset;       // from the field's first cell
  // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
  // raw bytes.
  friend void PrintTo(const EditCase& edit, std::ostream* out) { *out << edit.name; }
};

class EditKeysTest : public testing::TestWithParam<EditCase> {};

// Each case starts from the same state, "abcdef" with the cursor on the seventh cell, plays its
// keys and then checks text, cursor and colour.
TEST_P(EditKeysTest, ActsOnTheSupplierField) {
  const FieldPlace supplier = kHeaderFields[kOrderedFromField];
  PtyTerminal terminal;
  ASSERT_TRUE(WaitForBlankForm(terminal));
  // Empty entries lead through the fields before the supplier, so typing starts there with the
  // rest of the header blank.
  for (int field = 0; field < kOrderedFromField; ++field) {
    ASSERT_TRUE(FillHeaderField(terminal, field, ""));
  }
  terminal.Send("abcdef");
  // Six letters move the cursor six cells. Waiting for that makes sure the keys under test act on
  // the complete text.
  ASSERT_TRUE(terminal.WaitForCursor(supplier.row, supplier.column + 6));

  for (const Key& key : GetParam().keys) {
    if (key.vtermKey != VTERM_KEY_NONE) {
      terminal.SendKey(key.vtermKey);
    } else {
      terminal.Send(key.bytes);
    }
  }
  // The blanks make leftovers visible: "abcde" is padded with 8 - 5 = 3 blanks, so an f that was
  // not deleted fails the comparison.
  const std::string expected =
      GetParam().text + std::string(8 - std::string(GetParam().text).size(), ' ');
  // Text, cursor position and visibility must hold in the same snapshot, since a redraw may reach
  // the terminal in several pieces.
  ASSERT_TRUE(terminal.WaitFor(
      [&](const ScreenSnapshot& s) {
        return s.Text(supplier.row, supplier.column, 8) == expected &&
               s.CursorAt(supplier.row, supplier.column + GetParam().cursorOffset) &&
               s.Modes().cursorVisible;
      },
      "\"" + expected + "\" with the cursor " + std::to_string(GetParam().cursorOffset) +
          " cells into the field"));
  const ScreenSnapshot s = terminal.Screen();
  // The whole field width must be in the edit colour, also after Tab and Up, because the field is
  // then open for editing again.
  EXPECT_TRUE(s.AttrRunIs(supplier.row, supplier.column, supplier.width, kEditing))
      << s.DescribeAttrs(supplier.row);
}

// The offsets follow from the start at 6. In LeftLeftDel the cursor goes 6, 5, 4, and Del removes
// the e there and pulls the f left: "abcdf" at 4. HomeThenType overtypes the a, while
// InsertAfterHome pushes the text right, so "XY" gives "XYabcdef" at 2.
INSTANTIATE_TEST_SUITE_P(
    Keys,
    EditKeysTest,
    testing::Values(
        EditCase{"Backspace", {Raw(keys::kBackspace)}, "abcde", 5},
        EditCase{"CtrlH", {Raw("\b")}, "abcde", 5},
        EditCase{"LeftLeftDel",
                 {Special(VTERM_KEY_LEFT), Special(VTERM_KEY_LEFT), Special(VTERM_KEY_DEL)},
                 "abcdf",
                 4},
        EditCase{"DelInNormalForm", {Raw(keys::kLeft), Raw(keys::kDelete)}, "abcde", 5},
        EditCase{"HomeThenType", {Special(VTERM_KEY_HOME), Raw("X")}, "Xbcdef", 1},
        EditCase{"HomeEnd", {Special(VTERM_KEY_HOME), Special(VTERM_KEY_END)}, "abcdef", 6},
        EditCase{"InsertAfterHome",
                 {Special(VTERM_KEY_HOME), Raw(keys::kInsert), Raw("XY")},
                 "XYabcdef",
                 2},
        EditCase{"AltC", {Raw(keys::kAltC)}, "", 0},
        // The field began blank: Alt-R brings that back and leaves the cursor.
        EditCase{"AltR", {Raw(keys::kAltR)}, "", 6},
        // Tab ends the edit; the field is begun again with the text kept.
        EditCase{"Tab", {Raw(keys::kTab)}, "abcdef", 0},
        EditCase{"Up", {Special(VTERM_KEY_UP)}, "abcdef", 0},
        EditCase{"F4OutsideThePrompt", {Raw(keys::kF4)}, "abcdef", 0}),
    [](const testing::TestParamInfo<EditCase>& edit) { return std::string(edit.param.name); });

// Each terminal type sends its own sequences for the same keys.
struct TerminalKeys {
  // Passed to WithTerm for the launch; the sequences below must be the ones that this terminal
  // type sends.
  const char* term;
  const char* home;
  const char* end;
  const char* f1;
  const char* f2;
  friend void PrintTo(const TerminalKeys& keys, std::ostream* out) { *out << keys.term; }
};

class TerminalKeysTest : public testing::TestWithParam<TerminalKeys> {};

// Home and End are tried inside a field, F1 and F2 at the command prompt, where they lead back
// into the form.
TEST_P(TerminalKeysTest, HomeEndF1AndF2ArriveAsThemselves) {
  const TerminalKeys& sent = GetParam();
  const FieldPlace supplier = kHeaderFields[kOrderedFromField];
  PtyTerminal terminal(WithTerm(sent.term));
  ASSERT_TRUE(WaitForBlankForm(terminal));
  for (int field = 0; field < kOrderedFromField; ++field) {
    ASSERT_TRUE(FillHeaderField(terminal, field, ""));
  }
  terminal.Send("abcdef");
  terminal.Send(sent.home);
  terminal.Send("X");
  // X replaces the a only if Home was recognised. Had it been ignored, the X would have followed
  // the f; had its bytes been taken as typing, they would show in the text.
  ASSERT_TRUE(terminal.WaitForText(supplier.row, supplier.column, "Xbcdef"));
  ASSERT_TRUE(terminal.WaitForCursor(supplier.row, supplier.column + 1));
  terminal.Send(sent.end);
  // End moves from offset 1 back behind the f, at offset 6.
  ASSERT_TRUE(terminal.WaitForCursor(supplier.row, supplier.column + 6));

  ASSERT_TRUE(EnterUntilCommandPrompt(terminal));
  terminal.Send(sent.f2);
  ASSERT_TRUE(terminal.WaitForCursor(kFirstItemRow, kCatalogueColumn));
  // F2 has left the prompt for the item rows, so the prompt must be reached again before F1 can be
  // tried.
  ASSERT_TRUE(EnterUntilCommandPrompt(terminal));
  terminal.Send(sent.f1);
  ASSERT_TRUE(terminal.WaitForCursor(1, 6));
}

// Home and End differ between the xterm entry and the other three; F1 and F2 differ between the
// linux entry and the other three.
INSTANTIATE_TEST_SUITE_P(
    Terminals,
    TerminalKeysTest,
    testing::Values(TerminalKeys{"xterm-256color", "\x1bOH", "\x1bOF", "\x1bOP", "\x1bOQ"},
                    TerminalKeys{"tmux-256color", "\x1b[1~", "\x1b[4~", "\x1bOP", "\x1bOQ"},
                    TerminalKeys{"screen-256color", "\x1b[1~", "\x1b[4~", "\x1bOP", "\x1bOQ"},
                    TerminalKeys{"linux", "\x1b[1~", "\x1b[4~", "\x1b[[A", "\x1b[[B"}),
    [](const testing::TestParamInfo<TerminalKeys>& keys) {
      std::string name = keys.param.term;
      // GoogleTest allows no dashes in a test name, so "xterm-256color" becomes "xterm256color".
      // The names must stay distinct after this.
      std::erase(name, '-');
      return name;
    });

// Control keys reach the form as keys: none of them interrupts, suspends
// or freezes the program, as they would on a terminal in its usual mode.
struct ControlKeyCase {
  const char* name;
  const char* key;
  const char* dayAfterTyping2;  // "1" typed, the control key, then "2"
  int attr;                     // of the day's cells: continued (27) or begun again (112)
  friend void PrintTo(const ControlKeyCase& c, std::ostream* out) { *out << c.name; }
};

class ControlKeysTest : public testing::TestWithParam<ControlKeyCase> {};

// The digit typed after the control key shows where the cursor was: a 2 in the second cell
// continues the edit, a 2 in the first cell starts over.
TEST_P(ControlKeysTest, ReachTheDayFieldAsKeys) {
  PtyTerminal terminal;
  ASSERT_TRUE(WaitForBlankForm(terminal));
  terminal.Send("1");
  // The 1 must have been taken before the control key is sent; the cursor on the second cell shows
  // that.
  ASSERT_TRUE(terminal.WaitForCursor(1, 7));
  terminal.Send(GetParam().key);
  terminal.Send("2");
  // The cursor ends at column 7 in both outcomes: "12" fills the last cell, where the cursor
  // stays, and "2 " moves it one cell on from column 6. Only the text and the attribute tell the
  // outcomes apart.
  ASSERT_TRUE(terminal.WaitFor(
      [&](const ScreenSnapshot& s) {
        return s.HasTextAt(1, 6, GetParam().dayAfterTyping2) && s.CursorAt(1, 7) &&
               s.AttrRunIs(1, 6, 2, GetParam().attr);
      },
      std::string("the day showing \"") + GetParam().dayAfterTyping2 + "\" in attribute " +
          std::to_string(GetParam().attr)));
  // The 2 has already appeared, so the program outlived the key.
  EXPECT_FALSE(terminal.End().has_value());
}

// CtrlA and CtrlB differ only in the cell where typing resumes: the 2 lands behind the 1 for "12",
// or on top of it for "2 ".
INSTANTIATE_TEST_SUITE_P(
    Keys,
    ControlKeysTest,
    testing::Values(ControlKeyCase{"CtrlAContinuesWhereItStopped", "\x01", "12", kHeaderShown},
                    ControlKeyCase{"CtrlBContinuesAtTheFirstCell", "\x02", "2 ", kHeaderShown},
                    ControlKeyCase{"CtrlC", "\x03", "2 ", kEditing},
                    ControlKeyCase{"CtrlZ", "\x1a", "2 ", kEditing},
                    ControlKeyCase{"CtrlBackslash", "\x1c", "2 ", kEditing},
                    ControlKeyCase{"CtrlS", "\x13", "2 ", kEditing},
                    ControlKeyCase{"CtrlQ", "\x11", "2 ", kEditing},
                    ControlKeyCase{"CtrlO", "\x0f", "2 ", kEditing},
                    ControlKeyCase{"CtrlV", "\x16", "2 ", kEditing}),
    [](const testing::TestParamInfo<ControlKeyCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace lw::e2e
