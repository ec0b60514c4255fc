// The main menu: a screen of its own with three choices. The order form
// never leads here; Program::RunFromMainMenu starts with it.

#include "app/program.h"
#include "platform/program_end.h"

namespace lw::app {
namespace {

struct MenuText {
  std::int16_t row;
  std::int16_t column;
  std::int16_t colour;
  std::string_view text;
};

constexpr std::int16_t kFrameColour = 23;        // light grey on blue
constexpr std::int16_t kTitleColour = 31;        // white on blue
constexpr std::int16_t kChoiceColour = 30;       // yellow on blue
constexpr std::int16_t kChoiceMarksColour = 28;  // light red on blue

constexpr MenuText kMenuTexts[] = {
    {7, 34, kTitleColour, "Ledgerwright"},
    {10, 29, kChoiceColour, "[1]  Record a purchase"},
    {12, 29, kChoiceColour, "[2]  Search a purchase"},
    {14, 29, kChoiceColour, "[3]  Quit"},
    {23, 3, kFrameColour, "Ledgerwright v1.0 - order forms for mail and telephone purchases"},
};

constexpr std::string_view kChoiceMarks = "\x10 \x11";

}  // namespace

EntryPosition Program::ShowMainMenu() {
  screen_.ClearScreen();
  screen_.DrawBox(1, 1, 24, 80, 1, kFrameColour);
  screen_.ClearWindow(2, 2, 23, 79, kFrameColour);
  screen_.DrawBox(5, 20, 17, 60, 2, kFrameColour);
  for (const MenuText& text : kMenuTexts) {
    PrintAt(text.row, text.column, text.text, text.colour);
  }
  for (;;) {
    std::string choice = " ";
    PrintAt(17, 39, kChoiceMarks, kChoiceMarksColour);
    // Unlike the form's fields, the choice edits in light cyan on black.
    Edit(choice, 1, 0, 27, 17, 40, 11);
    if (exitKey_ != exit_keys::kEnter) {
      continue;
    }
    if (choice == "3") {
      QuitProgram();
    }
    if (choice == "2") {
      // No search stands behind this choice: the program ends with the menu on the screen.
      throw platform::ProgramExit{0};
    }
    if (choice == "1") {
      return StartNewOrder();
    }
  }
}

}  // namespace lw::app
