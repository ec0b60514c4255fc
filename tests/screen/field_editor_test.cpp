/*
 * Drives the field editor on a headless PC: a test queues keys, runs an edit, then compares the
 * cells, attributes and cursor on the emulated screen with what the call gave back. The same Field
 * passes through successive calls, and the exit key one call leaves selects how the next one
 * begins, so tests set it by hand when they want another kind of beginning. Between calls the
 * editor itself keeps the cursor cell, the typing mode and the edit colour, even after an edit
 * broken off because the keys ran out. Parameterised suites vary the texts, keys, places and
 * adapters, and one test counts retrace waits cell by cell.
 */
#include "screen/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_pc.h"
#include "platform/program_end.h"
#include "platform/terminal/cursor_look.h"
#include "screen/retrace_counting_video.h"

namespace lw::screen {
namespace {

namespace keys = platform::keys;
using platform::KeyPress;

// The two colours differ from each other and from 07h, the attribute of an untouched cell. An
// attribute alone therefore tells whether a cell is being edited, belongs to an ended edit or lies
// outside the field.
constexpr std::int16_t kEdit = 112;
constexpr std::int16_t kShown = 27;
constexpr std::int16_t kRow = 5;
constexpr std::int16_t kColumn = 10;

// One call's arguments, kept between calls as the application keeps them.
struct Field {
  std::string text;
  std::int16_t trimmedLength = 0;
  // Read at the start as well as written at the end. A low byte of 1 continues the last edit, 2
  // continues it with the cursor at `column`, and values such as 0 or 9 begin a new one. After an
  // edit ended by Ctrl-A the next call is thus a continue unless the test resets this.
  std::int16_t exitKey = 0;
  std::int16_t numericOnly = 0;
  std::int16_t upperCase = 0;
  std::int16_t exitColour = kShown;
  std::int16_t editColour = kEdit;
  std::int16_t row = kRow;
  std::int16_t column = kColumn;
};

class FieldEditorTest : public ::testing::Test {
 protected:
  explicit FieldEditorTest(platform::AdapterFacts facts = platform::AdapterFacts::ColourVga())
      : pc(facts) {}

  // The results come back in the same Field, so a second call sees the text and exit key of the
  // first.
  void Edit(Field& field) {
    editor.EditField(field.text, field.trimmedLength, field.exitKey, field.numericOnly,
                     field.upperCase, field.exitColour, field.editColour, field.row, field.column);
  }

  // Runs the keys pushed so far and stops while the editor waits for the next
  // one, so that the screen can be inspected in the middle of an edit.
  void EditUntilKeysRunOut(Field& field) { EXPECT_THROW(Edit(field), platform::InputExhausted); }

  void Push(std::initializer_list<KeyPress> pressed) {
    for (KeyPress key : pressed)
      pc.keyboard.Push(key);
  }

  // Reads the cells themselves, not the text the editor returns, so it also works while an edit is
  // still waiting for a key.
  std::string ScreenText(int row, int column, int width) {
    std::string shown;
    for (int c = column; c < column + width; ++c) {
      shown.push_back(static_cast<char>(pc.video.CharAt(row, c)));
    }
    return shown;
  }

  // The attributes of a run of cells, all equal to `attr`?
  bool AllAttrs(int row, int column, int width, int attr) {
    for (int c = column; c < column + width; ++c) {
      if (pc.video.AttrAt(row, c) != attr)
        return false;
    }
    return true;
  }

  // The video counts the cursor's place from 0, while the editor's arguments and the cell readers
  // count from 1.
  int CursorColumn() { return pc.video.VisibleCursor().column + 1; }
  int CursorRow() { return pc.video.VisibleCursor().row + 1; }

  // The order of these three matters: members are built as declared, the screen needs the PC's
  // video, and the editor needs both the screen and the keyboard.
  platform::HeadlessPc pc;
  TextScreen screen{pc.video};
  FieldEditor editor{screen, pc.keyboard};
};

TEST_F(FieldEditorTest, NewEditDrawsTheFieldAndPutsTheCursorOnItsFirstCell) {
  Field field{.text = "abc   "};
  EditUntilKeysRunOut(field);
  EXPECT_EQ(ScreenText(kRow, kColumn, 6), "abc   ");
  EXPECT_TRUE(AllAttrs(kRow, kColumn, 6, kEdit));
  // The cells on either side keep 07h, which shows that the edit colour covers exactly the six
  // cells of the text, blanks included.
  EXPECT_EQ(pc.video.AttrAt(kRow, kColumn - 1), 0x07);
  EXPECT_EQ(pc.video.AttrAt(kRow, kColumn + 6), 0x07);
  EXPECT_EQ(CursorRow(), kRow);
  EXPECT_EQ(CursorColumn(), kColumn);
  EXPECT_FALSE(pc.video.CursorHidden());
}

TEST_F(FieldEditorTest, EnterEndsTheEditWithTheFieldInExitColourAndTheCursorHidden) {
  // The count starts with 12h in its high byte so that a write of the whole word would show: two
  // characters give 1202h instead of 0002h.
  Field field{.text = "AB    ", .trimmedLength = 0x1234};
  pc.keyboard.Type("\r");
  Edit(field);
  EXPECT_EQ(field.exitKey, 13);
  EXPECT_EQ(field.text, "AB    ");
  // Only the low byte of the count is written.
  EXPECT_EQ(field.trimmedLength, 0x1202);
  EXPECT_TRUE(AllAttrs(kRow, kColumn, 6, kShown));
  EXPECT_EQ(pc.video.AttrAt(kRow, kColumn + 6), 0x07);
  EXPECT_TRUE(pc.video.CursorHidden());
  EXPECT_EQ(pc.video.CursorStartLine(), 0x20);
}

// A text of length 0 has no cell to edit. No key is taken, the queued x and Enter stay for the
// next reader, and the old count and exit key remain, so a caller that looks at them sees the
// values it passed in.
TEST_F(FieldEditorTest, AnEmptyTextReturnsAtOnceAndLeavesEverythingAlone) {
  Field field{.text = "", .trimmedLength = 77, .exitKey = 13};
  pc.keyboard.Type("x\r");
  Edit(field);
  EXPECT_EQ(pc.keyboard.KeysRead(), 0u);
  EXPECT_EQ(field.text, "");
  EXPECT_EQ(field.trimmedLength, 77);
  EXPECT_EQ(field.exitKey, 13);
  EXPECT_EQ(pc.video.AttrAt(kRow, kColumn), 0x07);
  EXPECT_EQ(pc.video.CursorStartLine(), 6);
  EXPECT_EQ(pc.video.ChangeCount(), 0u);
}

struct TrimCase {
  std::string text;
  int trimmed;
};

class TrimmedLengthTest : public FieldEditorTest, public ::testing::WithParamInterface<TrimCase> {};

// Only trailing blanks are left out of the count: "     F" gives 6 although five blanks come
// first. The returned text keeps its full width whatever the count is.
TEST_P(TrimmedLengthTest, CountsUpToTheLastNonBlank) {
  Field field{.text = GetParam().text};
  pc.keyboard.Type("\r");
  Edit(field);
  EXPECT_EQ(field.trimmedLength, GetParam().trimmed);
  EXPECT_EQ(field.text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Fields,
                         TrimmedLengthTest,
                         ::testing::Values(TrimCase{"AB    ", 2},
                                           TrimCase{"      ", 0},
                                           TrimCase{"ABCDEF", 6},
                                           TrimCase{"     F", 6},
                                           TrimCase{" A    ", 2},
                                           TrimCase{" ", 0},
                                           // Character 0 is not a blank.
                                           TrimCase{std::string("A\0    ", 6), 2}));

TEST_F(FieldEditorTest, AFieldOfWidthOne) {
  Field field{.text = "A"};
  // The only cell is both first and last. Backspace finds nothing to its left, x replaces A, and y
  // replaces x because the cursor cannot step on.
  Push({keys::kBackspace, {'x', 0}, {'y', 0}});
  EditUntilKeysRunOut(field);
  EXPECT_EQ(ScreenText(kRow, kColumn, 2), "y ");
  EXPECT_EQ(CursorColumn(), kColumn);

  Push({keys::kDel, keys::kLeft});
  // The zero asks for a new edit. Del then blanks the cell, and Left ends the edit at once because
  // the cursor already stands on the first cell.
  field.exitKey = 0;
  field.text = "A";
  Edit(field);
  EXPECT_EQ(field.exitKey, -75);
  EXPECT_EQ(field.text, " ");

  // The exit key is still -75 here, which also begins a new edit. Right leaves the field from the
  // same cell that Left did.
  Push({keys::kRight});
  Edit(field);
  EXPECT_EQ(field.exitKey, -77);
}

// Typing in overtype and in insert mode: the keys before the typed text put
// the cursor and pick the mode.
struct TypingCase {
  const char* name;
  std::string text;
  std::vector<KeyPress> before;
  std::string typed;
  std::string returned;
  int trimmed;
};

class TypingTest : public FieldEditorTest, public ::testing::WithParamInterface<TypingCase> {};

// Traced for the insert in the middle: Right puts the cursor on B, x turns ABCDE into AxBCD, and y
// turns that into AxyBC. The field never grows, so D and E are lost. Overtyping from the same cell
// gives AxyDE.
TEST_P(TypingTest, TypesAtTheCursor) {
  Field field{.text = GetParam().text};
  for (KeyPress key : GetParam().before) {
    pc.keyboard.Push(key);
  }
  pc.keyboard.Type(GetParam().typed + "\r");
  Edit(field);
  EXPECT_EQ(field.text, GetParam().returned);
  EXPECT_EQ(field.trimmedLength, GetParam().trimmed);
}

INSTANTIATE_TEST_SUITE_P(
    Modes,
    TypingTest,
    ::testing::Values(
        // On the last cell typing replaces the last character again and again.
        TypingCase{"OvertypeOnTheLastCell", "ABC", {}, "xyzuvw", "xyw", 3},
        TypingCase{"InsertOnTheLastCell", "ABC", {keys::kEnd, keys::kIns}, "uvw", "ABw", 3},
        // Before the last cell insert shifts the rest right and loses the last character.
        TypingCase{"InsertShiftsTheRestRight",
                   "ABCDE",
                   {keys::kRight, keys::kIns},
                   "xy",
                   "AxyBC",
                   5},
        TypingCase{"OvertypeReplacesInPlace", "ABCDE", {keys::kRight}, "xy", "AxyDE", 5}),
    [](const ::testing::TestParamInfo<TypingCase>& named) { return named.param.name; });

TEST_F(FieldEditorTest, CellsMoveWithTheirAttributes) {
  Field field{.text = "ABCDEF"};
  // Ctrl-A ends the edit with exit key 1, so the next call is a continue. A new edit would redraw
  // the field in one colour and wipe out the recoloured cell.
  pc.keyboard.Push(keys::Ctrl('A'));
  Edit(field);
  // The caller recolours one cell between the calls; the continue keeps it.
  screen.PaintWindow(kRow, kColumn + 2, kRow, kColumn + 2, 0x4F);
  // The x goes in at the first cell and pushes C, with its 4Fh, from the third cell to the fourth.
  // The third cell now holds B in the exit colour.
  Push({keys::kIns, {'x', 0}});
  EditUntilKeysRunOut(field);
  EXPECT_EQ(ScreenText(kRow, kColumn, 6), "xABCDE");
  EXPECT_EQ(pc.video.AttrAt(kRow, kColumn + 2), kShown);
  EXPECT_EQ(pc.video.AttrAt(kRow, kColumn + 3), 0x4F);

  // Del moves them back; the last cell keeps its own attribute.
  screen.PaintWindow(kRow, kColumn + 5, kRow, kColumn + 5, 0x1E);
  field.exitKey = 1;
  // The cursor stands on A after the typed x. Del removes A and moves B to E one cell left, so 4Fh
  // returns to the third cell and 1Eh is copied from the sixth to the fifth. The sixth gets a
  // blank but keeps 1Eh.
  Push({keys::kDel});
  EditUntilKeysRunOut(field);
  EXPECT_EQ(ScreenText(kRow, kColumn, 6), "xBCDE ");
  EXPECT_EQ(pc.video.AttrAt(kRow, kColumn + 2), 0x4F);
  EXPECT_EQ(pc.video.AttrAt(kRow, kColumn + 4), 0x1E);
  EXPECT_EQ(pc.video.AttrAt(kRow, kColumn + 5), 0x1E);
  EXPECT_EQ(CursorColumn(), kColumn + 1);
}

TEST_F(FieldEditorTest, BackspaceOnTheFirstCellDoesNothing) {
  Field field{.text = "ABC"};
  pc.keyboard.Type("\b\b\r");
  Edit(field);
  // All three keys are read: the two backspaces are swallowed, and neither ends the edit as Left
  // would on the same cell.
  EXPECT_EQ(pc.keyboard.KeysRead(), 3u);
  EXPECT_EQ(field.exitKey, 13);
  EXPECT_EQ(field.text, "ABC");
}

TEST_F(FieldEditorTest, BackspaceAndCtrlHDeleteLeftOfTheCursor) {
  Field field{.text = "ABCD  "};
  // Ctrl-H reports character 8 with the H key's scan code.
  Push({keys::kEnd, keys::kBackspace, {8, 0x23}});
  pc.keyboard.Type("\r");
  Edit(field);
  EXPECT_EQ(field.text, "AB    ");
  EXPECT_EQ(field.trimmedLength, 2);

  field.exitKey = 0;
  field.text = "ABCDEF";
  // Here the cursor stands on C with text to its right. B goes, C to F close up, and a blank
  // enters at the end.
  Push({keys::kRight, keys::kRight, {8, 0}});
  pc.keyboard.Type("\r");
  Edit(field);
  EXPECT_EQ(field.text, "ACDEF ");
}

// The capitals are drawn when the edit begins, before a key is read, and they are what Enter
// returns.
TEST_F(FieldEditorTest, UpperCaseShowsAndReturnsCapitalsWithoutAnyTyping) {
  Field field{.text = "abc xyz", .upperCase = 1};
  EditUntilKeysRunOut(field);
  EXPECT_EQ(ScreenText(kRow, kColumn, 7), "ABC XYZ");
  field.exitKey = 0;
  pc.keyboard.Type("\r");
  Edit(field);
  EXPECT_EQ(field.text, "ABC XYZ");
}

TEST_F(FieldEditorTest, UpperCaseConvertsOnlyAToZWhenTyping) {
  Field field{.text = std::string(8, ' '), .upperCase = 1};
  pc.keyboard.Type("qZ1\x84\x7f");  // 84h is a lower-case letter of code page 437
  pc.keyboard.Type("\r");
  Edit(field);
  EXPECT_EQ(field.text, "QZ1\x84\x7f   ");
}

// A flag is on only when its low byte is exactly 1. With 2 in both, the letters stay small; 0101h
// filters out the x and takes the 9; 0100h lets the x through. The exit key is reset between the
// edits so that each begins at the first cell.
TEST_F(FieldEditorTest, OnlyTheValueOneTurnsAFlagOn) {
  Field field{.text = "ab  ", .numericOnly = 2, .upperCase = 2};
  pc.keyboard.Type("\x06");  // Ctrl-F: ends at once, at the first cell
  Edit(field);
  EXPECT_EQ(field.text, "ab  ");
  field.exitKey = 0;
  field.numericOnly = 0x0101;  // low byte 1: on
  pc.keyboard.Type("x9\r");
  Edit(field);
  EXPECT_EQ(field.text, "9b  ");
  field.exitKey = 0;
  field.numericOnly = 0x0100;  // low byte 0: off
  pc.keyboard.Type("x\r");
  Edit(field);
  EXPECT_EQ(field.text, "xb  ");
}

struct FilterCase {
  std::int16_t numericOnly;
  std::int16_t upperCase;
  std::string typed;
  std::string expected;
};

class NumericOnlyTest : public FieldEditorTest, public ::testing::WithParamInterface<FilterCase> {};

// The filter looks at single characters, not at whether they form a number: "--..e" passes as
// typed. With capitals on as well, an accepted e is stored as E. Without the filter, 7Fh and FFh
// are ordinary characters.
TEST_P(NumericOnlyTest, FiltersTheTypedCharacters) {
  const FilterCase& c = GetParam();
  Field field{.text = std::string(12, ' '), .numericOnly = c.numericOnly, .upperCase = c.upperCase};
  pc.keyboard.Type(c.typed);
  pc.keyboard.Type("\r");
  Edit(field);
  EXPECT_EQ(field.text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Filters,
                         NumericOnlyTest,
                         ::testing::Values(FilterCase{1, 0, "1a2e+x-.E ,", "12e+-.E     "},
                                           FilterCase{1, 1, "1a2e+x-.E ,", "12E+-.E     "},
                                           FilterCase{1, 0, "\x7f\xff--..e", "--..e       "},
                                           FilterCase{0, 0, "1a\x7f\xff e", "1a\x7f\xff e      "}));

TEST_F(FieldEditorTest, TheNumericFilterIsTakenFromEachCall) {
  Field field{.text = "    ", .numericOnly = 1};
  pc.keyboard.Type("a1");
  // Exit key 1 makes the next call a continue. The first call drops a and takes 1; the second,
  // without the filter, takes b on the following cell.
  pc.keyboard.Push(keys::Ctrl('A'));
  Edit(field);
  field.numericOnly = 0;
  pc.keyboard.Type("b\r");
  Edit(field);
  EXPECT_EQ(field.text, "1b  ");
}

struct EndingCase {
  KeyPress key;
  std::int16_t exitKey;
};

class EndingKeyTest : public FieldEditorTest, public ::testing::WithParamInterface<EndingCase> {};

// A key with a character ends the edit with that character's code, and a key whose character is 0
// ends it with its scan code negated, so Alt-Q, {0, 16}, gives -16. Values such as -132 and -200
// do not fit in a signed byte, so the exit key needs its whole word.
TEST_P(EndingKeyTest, EndsTheEditWithItsExitKey) {
  Field field{.text = "ABC"};
  pc.keyboard.Push(keys::kRight);  // away from the first cell, so Left does not end it
  pc.keyboard.Push(GetParam().key);
  Edit(field);
  EXPECT_EQ(field.exitKey, GetParam().exitKey);
  EXPECT_EQ(pc.keyboard.KeysRead(), 2u);
  EXPECT_TRUE(AllAttrs(kRow, kColumn, 3, kShown));
  EXPECT_TRUE(pc.video.CursorHidden());
}

INSTANTIATE_TEST_SUITE_P(Keys,
                         EndingKeyTest,
                         ::testing::Values(EndingCase{keys::kEnter, 13},
                                           EndingCase{{13, 0x32}, 13},  // Ctrl-M
                                           EndingCase{keys::kEsc, 27},
                                           EndingCase{{27, 0x1A}, 27},  // Ctrl-[
                                           EndingCase{keys::kTab, 9},
                                           EndingCase{keys::Ctrl('A'), 1},
                                           EndingCase{keys::Ctrl('Z'), 26},
                                           EndingCase{{31, 0x0C}, 31},
                                           EndingCase{keys::kF1, -59},
                                           EndingCase{keys::kF2, -60},
                                           EndingCase{keys::kF4, -62},
                                           EndingCase{keys::kUp, -72},
                                           EndingCase{keys::kDown, -80},
                                           EndingCase{keys::kShiftTab, -15},
                                           EndingCase{{0, 16}, -16},    // Alt-Q
                                           EndingCase{{0, 50}, -50},    // Alt-M
                                           EndingCase{{0, 132}, -132},  // Ctrl-PgUp
                                           EndingCase{{0, 200}, -200},  // a scan code no key has
                                           EndingCase{keys::kCtrlBreak, 0}));

// Moves inside the field are taken by the editor; only a step over an edge is given back to the
// caller. In three cells the first two Rights reach the last cell and the third ends the edit with
// -77.
TEST_F(FieldEditorTest, LeftAndRightMoveInsideTheFieldAndEndAtItsEdges) {
  Field field{.text = "ABC"};
  Push({keys::kRight, keys::kRight, keys::kRight});
  Edit(field);
  EXPECT_EQ(field.exitKey, -77);
  EXPECT_EQ(pc.keyboard.KeysRead(), 3u);

  // Without this reset the outcome would rest on what the last exit key selects. The key count
  // below runs on from the first edit, hence 6.
  field.exitKey = 0;
  Push({keys::kRight, keys::kLeft, keys::kLeft});
  Edit(field);
  EXPECT_EQ(field.exitKey, -75);
  EXPECT_EQ(pc.keyboard.KeysRead(), 6u);
}

TEST_F(FieldEditorTest, TheCursorFollowsItsCellBeforeEveryKey) {
  Field field{.text = "ABCDEF"};
  Push({keys::kRight, keys::kRight, keys::kRight, keys::kLeft});
  EditUntilKeysRunOut(field);
  EXPECT_EQ(CursorColumn(), kColumn + 2);
  Push({keys::kHome});
  // A continue is needed for Home to prove anything, since a new edit would put the cursor on the
  // first cell by itself.
  field.exitKey = 1;
  EditUntilKeysRunOut(field);
  EXPECT_EQ(CursorColumn(), kColumn);
  EXPECT_EQ(CursorRow(), kRow);
}

struct EndKeyCase {
  std::string text;
  int cursorCell;  // from 0
};

class EndKeyTest : public FieldEditorTest, public ::testing::WithParamInterface<EndKeyCase> {};

// The cell after the last non-blank is capped at the field's last cell, so "ABCDEF" and "ABCDE "
// both give 5. Blanks between characters do not stop the search: "A C   " gives 3. Right comes
// first so that End has to move the cursor back in the blank field.
TEST_P(EndKeyTest, PutsTheCursorAfterTheLastNonBlank) {
  Field field{.text = GetParam().text};
  Push({keys::kRight, keys::kEnd});
  EditUntilKeysRunOut(field);
  EXPECT_EQ(CursorColumn(), kColumn + GetParam().cursorCell);
}

INSTANTIATE_TEST_SUITE_P(Fields,
                         EndKeyTest,
                         ::testing::Values(EndKeyCase{"AB    ", 2},
                                           EndKeyCase{"ABCDEF", 5},
                                           EndKeyCase{"      ", 0},
                                           EndKeyCase{"A C   ", 3},
                                           EndKeyCase{"ABCDE ", 5}));

TEST_F(FieldEditorTest, AltRRestoresTheTextPassedInAndAltCClears) {
  Field field{.text = "abcdef", .upperCase = 1};
  pc.keyboard.Type("xy");
  // The typed text had made XYCDEF. Alt-R brings back the passed text in capitals, as the flag
  // asks, and leaves the cursor on the third cell; Alt-C in the next edit sends it to the first.
  Push({keys::kAltR});
  EditUntilKeysRunOut(field);
  EXPECT_EQ(ScreenText(kRow, kColumn, 6), "ABCDEF");
  EXPECT_EQ(CursorColumn(), kColumn + 2);

  field.exitKey = 0;
  Push({keys::kRight, keys::kAltC});
  EditUntilKeysRunOut(field);
  EXPECT_EQ(ScreenText(kRow, kColumn, 6), "      ");
  EXPECT_EQ(CursorColumn(), kColumn);

  field.exitKey = 0;
  // The text to restore is kept apart from the cells, so it survives the clearing.
  Push({keys::kAltC, keys::kAltR});
  pc.keyboard.Type("\r");
  Edit(field);
  EXPECT_EQ(field.exitKey, 13);
  EXPECT_EQ(field.text, "ABCDEF");
}

TEST_F(FieldEditorTest, AContinueKeepsTheFieldTheCursorAndTheMode) {
  Field field{.text = "      "};
  pc.keyboard.Type("ab");
  Push({keys::kIns, keys::Ctrl('A')});
  Edit(field);
  EXPECT_EQ(field.exitKey, 1);
  EXPECT_EQ(field.text, "ab    ");

  // The caller writes over the field; the continue returns what it wrote.
  screen.PlaceCursor(kRow, kColumn + 4);
  screen.PrintColored("Z", kKeepAttr);
  // Taken after the caller's own writing, so only what the continue itself changes is counted.
  const std::uint64_t before = pc.video.ChangeCount();
  field.editColour = 0x70 + 1;  // not taken by a continue
  field.row = 20;               // not read by a continue
  EditUntilKeysRunOut(field);
  EXPECT_EQ(ScreenText(kRow, kColumn, 6), "ab  Z ");
  EXPECT_TRUE(AllAttrs(kRow, kColumn, 6, kShown));
  EXPECT_EQ(CursorRow(), kRow);
  EXPECT_EQ(CursorColumn(), kColumn + 2);
  EXPECT_EQ(pc.video.CursorStartLine(), 0);  // still insert mode
  EXPECT_EQ(pc.video.CursorEndLine(), 7);
  // Only the cursor changed: shape and position.
  EXPECT_EQ(pc.video.ChangeCount(), before + 2);

  // Typed characters take the cell's present attribute, the exit colour.
  field.exitKey = 1;
  // Insert mode is still on and the cursor still on the third cell, so c pushes Z from the fifth
  // cell to the sixth and the trailing blank drops out.
  pc.keyboard.Type("c");
  EditUntilKeysRunOut(field);
  EXPECT_EQ(ScreenText(kRow, kColumn, 6), "abc  Z");
  EXPECT_TRUE(AllAttrs(kRow, kColumn, 6, kShown));

  // Alt-C redraws in the colour taken when the edit began.
  field.exitKey = 0x0301;  // only the low byte selects the beginning
  Push({keys::kAltC});
  pc.keyboard.Type("q");
  EditUntilKeysRunOut(field);
  EXPECT_TRUE(AllAttrs(kRow, kColumn, 6, kEdit));
  field.exitKey = 1;
  pc.keyboard.Type("\r");
  Edit(field);
  EXPECT_EQ(field.text, "q     ");
}

struct ContinueAtCase {
  std::int16_t column;
  int cursorColumn;
};

class ContinueAtColumnTest : public FieldEditorTest,
                             public ::testing::WithParamInterface<ContinueAtCase> {};

// Exit key 2 lets the caller choose the cursor cell, for instance from a column it picked itself.
// The column only places the cursor: the field stays where it was drawn, keeps its exit colour and
// is not redrawn.
TEST_P(ContinueAtColumnTest, PutsTheCursorOnTheColumnInsideTheField) {
  Field field{.text = "ABCDE"};
  Push({keys::kRight, keys::Ctrl('B')});
  Edit(field);
  ASSERT_EQ(field.exitKey, 2);
  field.column = GetParam().column;
  EditUntilKeysRunOut(field);
  EXPECT_EQ(CursorRow(), kRow);
  EXPECT_EQ(CursorColumn(), GetParam().cursorColumn);
  EXPECT_EQ(ScreenText(kRow, kColumn - 1, 7), " ABCDE ");
  EXPECT_TRUE(AllAttrs(kRow, kColumn, 5, kShown));
  EXPECT_EQ(pc.video.CursorStartLine(), 6);
}

// With the field on columns 10 to 14, column 1 is pulled up to 10 and column 15 down to 14. Only
// the low byte counts: 010Ch, or 268, is taken as column 12.
INSTANTIATE_TEST_SUITE_P(Columns,
                         ContinueAtColumnTest,
                         ::testing::Values(ContinueAtCase{kColumn, kColumn},
                                           ContinueAtCase{kColumn + 3, kColumn + 3},
                                           ContinueAtCase{kColumn + 4, kColumn + 4},
                                           ContinueAtCase{1, kColumn},
                                           ContinueAtCase{kColumn + 5, kColumn + 4},
                                           ContinueAtCase{0x0100 + kColumn + 2, kColumn + 2}));

TEST_F(FieldEditorTest, AnIgnoredKeyBeginsTheFieldAfresh) {
  Field field{.text = "abc"};
  // Insert mode and a moved cursor are set up first, so that the new edit visibly resets both.
  Push({keys::kIns, keys::kRight, keys::kTab});
  Edit(field);
  EXPECT_EQ(field.exitKey, 9);
  EditUntilKeysRunOut(field);  // 9: a new edit
  EXPECT_TRUE(AllAttrs(kRow, kColumn, 3, kEdit));
  EXPECT_EQ(CursorColumn(), kColumn);
  EXPECT_EQ(pc.video.CursorStartLine(), 6);  // overtype again
}

// A fresh editor has no field to go on with, so exit key 1 is treated as a new edit: the text is
// drawn, in capitals here, in the edit colour.
TEST_F(FieldEditorTest, AContinueBeforeAnyEditBeginsANewOne) {
  Field field{.text = "ab", .exitKey = 1, .upperCase = 1};
  EditUntilKeysRunOut(field);
  EXPECT_EQ(ScreenText(kRow, kColumn, 2), "AB");
  EXPECT_TRUE(AllAttrs(kRow, kColumn, 2, kEdit));
  EXPECT_EQ(CursorColumn(), kColumn);
}

struct ShapeCase {
  platform::AdapterFacts facts;
  std::uint8_t bottomLine;
};

class CursorShapeTest : public FieldEditorTest, public ::testing::WithParamInterface<ShapeCase> {
 protected:
  // The adapter must be known before the PC is built, so the parameter is read in the constructor
  // and not in SetUp.
  CursorShapeTest() : FieldEditorTest(GetParam().facts) {}
};

TEST_P(CursorShapeTest, UnderlineForOvertypeBlockForInsert) {
  const std::uint8_t bottom = GetParam().bottomLine;
  Field field{.text = "ABC"};
  EditUntilKeysRunOut(field);
  EXPECT_EQ(pc.video.CursorStartLine(), bottom - 1);
  EXPECT_EQ(pc.video.CursorEndLine(), bottom);

  field.exitKey = 1;
  Push({keys::kIns});
  EditUntilKeysRunOut(field);
  EXPECT_EQ(pc.video.CursorStartLine(), 0);
  EXPECT_EQ(pc.video.CursorEndLine(), bottom);

  field.exitKey = 1;
  Push({keys::kIns});
  EditUntilKeysRunOut(field);
  EXPECT_EQ(pc.video.CursorStartLine(), bottom - 1);

  field.exitKey = 1;
  Push({keys::kIns, keys::kEnter});
  Edit(field);
  EXPECT_TRUE(pc.video.CursorHidden());
  EXPECT_EQ(pc.video.CursorStartLine(), 0x20);
}

// What the terminal shows of the editor's shapes on every adapter: an
// underline while overtyping, a block while inserting, nothing after the edit.
TEST_P(CursorShapeTest, ShowsOnTheTerminalAsUnderlineBlockAndNothing) {
  using platform::CursorLook;
  Field field{.text = "ABC"};
  EditUntilKeysRunOut(field);
  // The look follows from the start line alone, so 6 and 12 must both count as an underline
  // although the adapters differ in height.
  EXPECT_EQ(platform::CursorLookFor(pc.video.CursorStartLine()), CursorLook::kUnderline);
  field.exitKey = 1;
  Push({keys::kIns});
  EditUntilKeysRunOut(field);
  EXPECT_EQ(platform::CursorLookFor(pc.video.CursorStartLine()), CursorLook::kBlock);
  field.exitKey = 1;
  Push({keys::kEnter});
  Edit(field);
  EXPECT_EQ(platform::CursorLookFor(pc.video.CursorStartLine()), CursorLook::kHidden);
}

platform::AdapterFacts Hercules() {
  platform::AdapterFacts facts = platform::AdapterFacts::MonochromeAdapter();
  facts.herculesStatusToggles = true;
  return facts;
}

// An EGA on a monochrome display has the colour adapters' 8 scan lines.
platform::AdapterFacts EgaOnMonochromeDisplay() {
  platform::AdapterFacts facts = platform::AdapterFacts::MonochromeAdapter();
  facts.egaInformation = {1, 0, 0};
  return facts;
}

INSTANTIATE_TEST_SUITE_P(Adapters,
                         CursorShapeTest,
                         ::testing::Values(ShapeCase{platform::AdapterFacts::ColourVga(), 7},
                                           ShapeCase{platform::AdapterFacts::MonochromeAdapter(),
                                                     13},
                                           ShapeCase{Hercules(), 13},
                                           ShapeCase{EgaOnMonochromeDisplay(), 7}));

// With these facts the text screen waits for the retrace on the colour status port, which the
// tests below rely on.
platform::AdapterFacts Cga() {
  platform::AdapterFacts facts;
  facts.displayCombination = {0, 0};
  facts.egaInformation = {0, 0x10, 0};
  return facts;
}

class CgaFieldEditorTest : public FieldEditorTest {
 protected:
  CgaFieldEditorTest() : FieldEditorTest(Cga()) {}
};

TEST_F(CgaFieldEditorTest, EditsThroughTheRetraceWait) {
  Field field{.text = "ABCDE"};
  // Step by step: x inserted gives xABCD, the first Del takes A and the second B, which leaves xCD
  // and two blanks.
  Push({keys::kIns, {'x', 0}, keys::kDel, keys::kDel});
  pc.keyboard.Type("\r");
  Edit(field);
  // Checked first, because without a retrace port the rest would pass without having gone through
  // the wait at all.
  ASSERT_EQ(screen.RetracePort(), platform::kColourStatusPort);
  EXPECT_EQ(field.text, "xCD  ");
  EXPECT_TRUE(AllAttrs(kRow, kColumn, 5, kShown));
}

// One wait per cell drawn, typed, moved or read back, never one per byte.
TEST(CgaFieldEditor, TakesOneRetraceWaitPerCell) {
  platform::HeadlessPc pc(Cga());
  // The editor draws through this wrapper around the PC's video, while the keys still come from
  // the PC itself.
  testing::RetraceCountingVideo video(pc.video);
  TextScreen screen(video);
  FieldEditor editor(screen, pc.keyboard);
  std::vector<int> waits;
  // The check is queued among the keys, so it runs when the editor comes to read the next one and
  // sees the waits of all the work done before it.
  auto count = [&] { pc.keyboard.PushCheck([&] { waits.push_back(video.Waits()); }); };
  count();                       // the field of 5 cells drawn
  pc.keyboard.Push(keys::kDel);  // 4 cells moved left, a blank in the last
  count();
  pc.keyboard.Push({'x', 0});  // one cell typed over
  count();
  pc.keyboard.Push(keys::kIns);
  pc.keyboard.Push({'y', 0});  // 3 cells moved right, one typed
  count();
  pc.keyboard.Push(keys::kEnter);
  Field field{.text = "ABCDE"};
  editor.EditField(field.text, field.trimmedLength, field.exitKey, field.numericOnly,
                   field.upperCase, field.exitColour, field.editColour, field.row, field.column);
  EXPECT_EQ(field.text, "xyCDE");
  // The totals add up: 5 for drawing, 5 more for Del (4 moved and 1 blanked), 1 for x, and 4 for y
  // (3 moved and 1 typed). Switching to insert mode costs nothing.
  EXPECT_EQ(waits, (std::vector<int>{5, 10, 11, 15}));
  // At the end: the last cell read for trailing blanks, 5 read back, 5 recoloured.
  EXPECT_EQ(video.Waits(), 15 + 1 + 5 + 5);
  EXPECT_EQ(video.AccessesOutsideAWait(), 0);
}

// From column 77 only four cells fit. They come back as "wxyq", while e and f, which never had a
// cell, stay in the text as passed in. The count covers the visible part only, and nothing spills
// onto the next row.
TEST_F(FieldEditorTest, AFieldRunningPastTheRowIsCutAtItsLastCell) {
  Field field{.text = "abcdef", .column = 77};
  pc.keyboard.Type("wxyzq\r");  // q replaces z on column 80
  Edit(field);
  EXPECT_EQ(ScreenText(kRow, 76, 5), " wxyq");
  EXPECT_EQ(field.text, "wxyqef");
  EXPECT_EQ(field.trimmedLength, 4);
  EXPECT_EQ(pc.video.CharAt(kRow + 1, 1), ' ');
  EXPECT_EQ(pc.video.AttrAt(kRow + 1, 1), 0x07);
}

struct OffScreenCase {
  std::int16_t row;
  std::int16_t column;
};

class OffScreenFieldTest : public FieldEditorTest,
                           public ::testing::WithParamInterface<OffScreenCase> {};

// A place outside 25 rows by 80 columns gives no cell to edit, so the queued Enter stays unread
// and nothing is drawn or written back.
TEST_P(OffScreenFieldTest, ReturnsAtOnceLikeAnEmptyField) {
  Field field{.text = "abc", .exitKey = 13, .row = GetParam().row, .column = GetParam().column};
  pc.keyboard.Type("\r");
  Edit(field);
  EXPECT_EQ(pc.keyboard.KeysRead(), 0u);
  EXPECT_EQ(field.text, "abc");
  EXPECT_EQ(field.exitKey, 13);
  EXPECT_EQ(pc.video.ChangeCount(), 0u);
}

// The row too is taken from its low byte: 0100h becomes row 0, which is off the screen.
INSTANTIATE_TEST_SUITE_P(Places,
                         OffScreenFieldTest,
                         ::testing::Values(OffScreenCase{0, 10},
                                           OffScreenCase{26, 10},
                                           OffScreenCase{5, 0},
                                           OffScreenCase{5, 81},
                                           OffScreenCase{0x0100, 10}));

}  // namespace
}  // namespace lw::screen
