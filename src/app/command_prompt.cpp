// The one-character command field at the bottom right of the form.

#include "app/order/entry_fields.h"
#include "app/order/order_form_layout.h"
#include "app/program.h"

namespace lw::app {

// The outer loop draws the prompt afresh; the inner one edits the command until a key leaves the
// prompt or asks for a redraw. The position returned is where entry goes on.
EntryPosition Program::RunCommandPrompt() {
  std::string printNotice;
  for (;;) {
    ShowCommandHints();
    PrintAt(layout::kPromptRow, layout::kPromptMarksColumn, layout::kPromptMarks,
            layout::kPromptMarksColour);
    // Shown after the hints are drawn, then cleared, so that the next redraw leaves it out.
    if (!printNotice.empty()) {
      ShowPrintNotice(printNotice);
      printNotice.clear();
    }
    // Blank again after each redraw, so a finished P does not stay in the field.
    std::string commandText = " ";
    for (bool redraw = false; !redraw;) {
      Edit(commandText, 0, 1, fields::kItemExitColour, layout::kPromptRow, layout::kPromptColumn);
      switch (exitKey_) {
        case exit_keys::kEsc:
          ShowEntryHints();
          return {EntryField::TaxPercent};
        case exit_keys::kF1:
          ShowEntryHints();
          return {EntryField::Header, 0};
        case exit_keys::kF2:
          ShowEntryHints();
          // F2 starts again at the first line item, whichever was current.
          currentItem_ = 1;
          return {EntryField::CatNo};
        case exit_keys::kF4:
          SaveOrder();
          redraw = true;
          break;
        case exit_keys::kEnter:
          if (commandText == "P") {
            // Blanks the two bottom rows before the printing starts.
            screen_.ClearWindow(24, 1, 25, 80, layout::kBlackColour);
            printNotice = PrintOrder();
            redraw = true;
          } else if (commandText == "R") {
            return StartNewOrder();
          } else if (commandText == "Q") {
            QuitProgram();
          }
          break;
        default:
          // Any other key edits the command again, showing the character last typed.
          break;
      }
    }
  }
}

}  // namespace lw::app
