// The main menu, run directly: nothing in the order form leads to it.

#include <array>
#include <string>
#include <vector>

#include "form_fixture.h"

namespace lw::app::testing {
namespace {

// Every cell of the screen, character and colour.
using Cells = std::vector<std::pair<int, int>>;

// Type, Press, Accept and Then only queue keys and checks; nothing reaches the menu until RunMenu,
// so a test queues its whole script first. A run that uses up the queue while the menu still wants
// a key reports inputExhausted, which tells it from one that a choice ended.
class MainMenu : public FormTest {
 protected:
  ProgramResult RunMenu() { return program.RunFromMainMenu(); }
  // Goes row by row, so the cell at row and column is element (row - 1) * 80 + column - 1;
  // ChoiceTwoEndsTheProgramWithTheMenuOnTheScreen relies on that.
  Cells Snapshot() {
    Cells cells;
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column)
        cells.emplace_back(pc.video.CharAt(row, column), pc.video.AttrAt(row, column));
    return cells;
  }
  void Poke(int row, int column, std::uint8_t character, std::uint8_t colour) {
    // Text memory holds two bytes a cell, the character and then its colour: row 25, column 1
    // starts at 24 * 80 * 2 = 3840.
    const std::uint32_t offset = ((row - 1) * 80 + (column - 1)) * 2;
    pc.video.WriteVideoByte(0xB800, offset, character);
    pc.video.WriteVideoByte(0xB800, offset + 1, colour);
  }
  // The choice as it stands when the menu waits for a key: blank, in light cyan on black.
  void ExpectBlankChoice() {
    EXPECT_EQ(pc.video.CharAt(17, 40), ' ');
    EXPECT_EQ(Attr(17, 40), 11);
    EXPECT_EQ(Cursor(), std::make_pair(17, 40));
  }
};

TEST_F(MainMenu, DrawsFramesTitleChoicesAndNoticeAndLeavesRow25) {
  // Row 25 is filled before the menu draws, so a menu that cleared or wrote any cell there would
  // fail the check.
  for (int column = 1; column <= 80; ++column)
    Poke(25, column, 'x', 0x4E);
  Then([&] {
    struct Cell {
      int row, column, character, colour;
    };
    // Characters are code page 437 numbers: 218 and 201 are top left corners of a single and a
    // double frame. Colours are background * 16 + foreground, so 23 is light grey on blue and 30
    // yellow on blue. Marks 16 and 17 stand either side of the choice's cell at column 40, in a
    // gap of the inner frame's bottom edge.
    const Cell cells[] = {
        {1, 1, 218, 23},   {1, 80, 191, 23},  {24, 1, 192, 23},  {24, 80, 217, 23},
        {1, 40, 196, 23},  {12, 1, 179, 23},  {5, 20, 201, 23},  {5, 60, 187, 23},
        {17, 20, 200, 23}, {17, 60, 188, 23}, {17, 38, 205, 23}, {17, 42, 205, 23},
        {11, 20, 186, 23}, {17, 39, 16, 28},  {17, 41, 17, 28},  {3, 3, ' ', 23},
        {23, 78, ' ', 23}, {10, 29, '[', 30}, {7, 34, 'L', 31},
    };
    for (const Cell& cell : cells) {
      EXPECT_EQ(pc.video.CharAt(cell.row, cell.column), cell.character)
          << cell.row << "," << cell.column;
      EXPECT_EQ(Attr(cell.row, cell.column), cell.colour) << cell.row << "," << cell.column;
    }
    EXPECT_EQ(Text(7, 34, 12), "Ledgerwright");
    EXPECT_EQ(Text(10, 29, 22), "[1]  Record a purchase");
    EXPECT_EQ(Text(12, 29, 22), "[2]  Search a purchase");
    EXPECT_EQ(Text(14, 29, 9), "[3]  Quit");
    EXPECT_EQ(Attr(14, 37), 30);
    const std::string notice = Text(23, 3, 77);
    EXPECT_EQ(notice.substr(0, 16), "Ledgerwright v1.");
    // The text read starts at column 3, so a length of 75 at most ends by column 77 and keeps
    // column 78 blank.
    EXPECT_LE(notice.find_last_not_of(' ') + 1, 75u);
    EXPECT_EQ(Row(25), std::string(80, 'x'));
    EXPECT_EQ(Attr(25, 80), 0x4E);
    ExpectBlankChoice();
  });
  EXPECT_TRUE(RunMenu().inputExhausted);
}

TEST_F(MainMenu, RefusesEveryOtherChoiceAndEditsTheBlankAgain) {
  for (const char* typed : {"", "0", "4", "5", "6", "7", "8", "9", "+", "-", ".", "E", "e"}) {
    pc.keyboard.Type(typed);
    Press(keys::kEnter);
    // The check runs inside RunMenu, after this loop is over, so typed must be captured by value.
    Then([&, typed] {
      SCOPED_TRACE(typed);
      ExpectBlankChoice();
    });
  }
  // 1 is a valid choice, but only Enter takes it: after each of these keys the cell is blank
  // again.
  for (platform::KeyPress key : {keys::kEsc, keys::kTab, keys::kF1, keys::kUp, keys::kLeft}) {
    pc.keyboard.Type("1");
    Press(key);
    Then([&] { ExpectBlankChoice(); });
  }
  // Letters other than E and e never reach the cell.
  for (const char* typed : {"a", "Q", "z", "/"}) {
    pc.keyboard.Type(typed);
    Then([&, typed] {
      SCOPED_TRACE(typed);
      ExpectBlankChoice();
    });
  }
  EXPECT_TRUE(RunMenu().inputExhausted);
  EXPECT_EQ(Text(14, 29, 9), "[3]  Quit");
}

TEST_F(MainMenu, ChoiceTwoEndsTheProgramWithTheMenuOnTheScreen) {
  Cells drawn;
  pc.keyboard.Type("2");
  // Taken with the 2 typed and Enter still to come, so the comparison below shows only what ending
  // the edit changes.
  Then([&] { drawn = Snapshot(); });
  Press(keys::kEnter);
  const ProgramResult result = RunMenu();
  EXPECT_FALSE(result.inputExhausted);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(result.failureMessage.empty());
  // Only the choice's cell changed: the edit ended, in light cyan on blue.
  const Cells left = Snapshot();
  const std::size_t choiceCell = 16 * 80 + 39;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (i != choiceCell) {
      EXPECT_EQ(left[i], drawn[i]) << "cell " << i;
    }
  }
  EXPECT_EQ(left[choiceCell], std::make_pair(int{'2'}, 27));
}

TEST_F(MainMenu, ChoiceThreeQuits) {
  Accept("3");
  const ProgramResult result = RunMenu();
  EXPECT_FALSE(result.inputExhausted);
  EXPECT_EQ(result.exitCode, 0);
  // Choice 2 leaves the menu standing; choice 3 leaves row 1, where the frame's top edge was,
  // blank.
  EXPECT_EQ(Row(1), std::string(80, ' '));
}

TEST_F(MainMenu, ChoiceOneGivesTheFormTheProgramStartsWith) {
  Cells started;
  std::pair<int, int> startCursor;
  {
    // A second machine runs the program from its ordinary start and gives the screen and cursor to
    // compare with. The check fires when that program first waits for a key.
    platform::HeadlessPc other;
    Program starting(other.pc());
    other.keyboard.PushCheck([&] {
      for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
          started.emplace_back(other.video.CharAt(row, column), other.video.AttrAt(row, column));
      // VisibleCursor counts from 0, the screen positions from 1.
      startCursor = {other.video.VisibleCursor().row + 1, other.video.VisibleCursor().column + 1};
    });
    starting.Run();
  }
  Accept("1");
  Then([&] {
    EXPECT_EQ(Snapshot(), started);
    EXPECT_EQ(Cursor(), startCursor);
    EXPECT_EQ(program.Order(), PurchaseOrder{});
    EXPECT_EQ(program.CurrentItem(), 1);
  });
  EXPECT_TRUE(RunMenu().inputExhausted);
}

// Ctrl-A and Ctrl-B continue the choice without drawing it afresh: the cell keeps the blank
// in colour 28 that the marks wrote, and Enter takes whatever character then stands there.
TEST_F(MainMenu, ContinueTakesTheCharacterStandingInTheCell) {
  for (platform::KeyPress key : {keys::Ctrl('A'), keys::Ctrl('B')}) {
    platform::HeadlessPc menuPc;
    Program menu(menuPc.pc());
    menuPc.keyboard.Type("5");
    menuPc.keyboard.Push(key);
    menuPc.keyboard.PushCheck([&] {
      EXPECT_EQ(menuPc.video.CharAt(17, 40), ' ');
      EXPECT_EQ(menuPc.video.AttrAt(17, 40), 28);
      EXPECT_EQ(menuPc.video.VisibleCursor().column + 1, 40);
      // The 5 is already gone, and this 2 goes straight into video memory, so the choice can only
      // have come from the screen.
      const std::uint32_t cell = (16 * 80 + 39) * 2;
      menuPc.video.WriteVideoByte(0xB800, cell, '2');
    });
    menuPc.keyboard.Push(keys::kEnter);
    const ProgramResult result = menu.RunFromMainMenu();
    EXPECT_FALSE(result.inputExhausted);
    EXPECT_EQ(result.exitCode, 0);
    // The menu is still drawn, which tells choice 2 from choice 3.
    EXPECT_EQ(menuPc.video.CharAt(12, 29), '[');
  }
  // A character typed after the continue takes the cell's colour 28 and is the choice.
  Press(keys::Ctrl('A'));
  pc.keyboard.Type("1");
  Then([&] { EXPECT_EQ(Attr(17, 40), 28); });
  Press(keys::kEnter);
  Then([&] { EXPECT_EQ(Text(1, 1, 4), "Date"); });
  EXPECT_TRUE(RunMenu().inputExhausted);
}

}  // namespace
}  // namespace lw::app::testing
