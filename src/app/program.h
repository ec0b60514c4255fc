#pragma once
// One run of the program over a PC. Everything that lives for the whole run
// (the screen toolkit's state, the editor's record, the order) is held here,
// so that tests can run many programs side by side.

#include <cstdint>
#include <functional>
#include <string>

#include "app/order/entry_fields.h"
#include "app/order/purchase_order.h"
#include "app/value_texts.h"
#include "platform/pc.h"
#include "platform/pc_keys.h"
#include "screen/field_editor.h"
#include "screen/picture_mask.h"
#include "screen/text_screen.h"

namespace lw::app {

// The exit keys the entry sequence acts on: Enter, Esc, F1, F2 and F4.
namespace exit_keys = platform::exit_keys;

struct SavedOrder;

struct ProgramResult {
  int exitCode = 0;
  // For a failing file operation: the message shown, to be repeated once
  // the terminal is given back.
  std::string failureMessage;
  // For a failing save: where the order was kept, or why it could not be;
  // the line after the message on standard error.
  std::string rescueNote;
  // A headless run whose scripted keys ran out before the program ended.
  bool inputExhausted = false;
};

// Where the entry sequence stands: a field of the form, or the command prompt.
enum class EntryField {
  Header,  // `headerIndex` says which of the 15
  CatNo,
  Quantity,
  Description,
  UnitPrice,
  Comments,
  Shipping,
  OtherCharges,
  TaxPercent,
  CommandPrompt,
};

struct EntryPosition {
  EntryField field = EntryField::Header;
  int headerIndex = 0;  // 0 is the day field
  friend bool operator==(const EntryPosition&, const EntryPosition&) = default;
};

class Program {
 public:
  explicit Program(platform::Pc& pc);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Starts a blank order and runs the entry sequence until the program ends.
  ProgramResult Run();
  // The main menu, which no path of the order form leads to.
  ProgramResult RunFromMainMenu();
  // Shows a saved order on the form and runs the entry sequence from the
  // command prompt.
  ProgramResult RunOnSavedOrder(const SavedOrder& saved);

  const PurchaseOrder& Order() const { return order_; }
  int CurrentItem() const { return currentItem_; }
  screen::TextScreen& Screen() { return screen_; }
  const screen::FieldEditor& Editor() const { return editor_; }

 private:
  ProgramResult RunFrom(const std::function<EntryPosition()>& start);
  EntryPosition Enter(EntryPosition position);
  [[noreturn]] void QuitProgram();
  void ReportFileFailure(ProgramResult& result, const std::string& message);

  // The screens the entry begins on (order_form.cpp, main_menu.cpp,
  // open_saved_order.cpp).
  EntryPosition StartNewOrder();
  EntryPosition ShowMainMenu();
  // The form showing the saved order's cells, the order holding its values.
  EntryPosition ShowSavedOrder(const SavedOrder& saved);
  void ShowEntryHints();
  void ShowCommandHints();

  // The entry sequence, in the order of the form (header_entry.cpp,
  // line_items.cpp, charges.cpp, command_prompt.cpp).
  EntryPosition EnterHeader(int headerIndex);
  EntryPosition EnterLineItems(EntryField start);
  // A catalogue number or a description, edited in its column of the row.
  void EditItemText(std::string& text, const fields::ItemColumn& column, std::int16_t row);
  void ClearItem(LineItem& item, std::int16_t row);
  void ShowQuantity(LineItem& item, std::int16_t row);
  void AcceptUnitPrice(LineItem& item, std::int16_t row);
  EntryPosition EnterCharges(EntryField start);
  void UpdateTotals();
  EntryPosition RunCommandPrompt();
  // The commands F4 and P of the command prompt (order_commands.cpp); P
  // returns the notice of a printout that failed, or nothing.
  void SaveOrder();
  std::string PrintOrder();
  // Shows the notice on the first hint row until the next key.
  void ShowPrintNotice(const std::string& notice);

  // Shared by the steps above (program_helpers.cpp).
  // One EditField call through the entry's single ExitKey variable.
  // Fields edit in black on light grey unless told otherwise.
  void Edit(std::string& text,
            std::int16_t numericOnly,
            std::int16_t upperCase,
            std::int16_t exitColour,
            std::int16_t row,
            std::int16_t column,
            std::int16_t editColour = fields::kEditColour);
  // Prepares the field's text from `stored`, edits it until Enter accepts a
  // number the field can hold (true, `stored` then holds it unless the field
  // still shows the overflow mark) or Esc leaves it (false); any other key
  // edits the text again as typed.
  template <typename Number>
  bool EditNumber(Number& stored, const fields::NumberField& field, fields::OnEsc onEsc);
  // The text of a number field, prepared from its stored value.
  template <typename Number>
  std::string PrepareNumberText(Number value, std::string_view mask, int blankWidth);
  void PrintAt(int row, int column, std::string_view text, std::int16_t colour);
  // Blanks in black on black, where a value is taken off the form.
  void BlankCells(int row, int column, int width);
  // An extension or a total through PrintWithMask, kept inside the value
  // column (71 to 80) of its row; the cells left of it are blanked.
  void ShowValue(int row, std::string_view mask, float value);
  // The value column of the row blanked in black on black, the cursor at its start.
  void BlankValueColumn(int row);

  platform::Pc& pc_;
  screen::TextScreen screen_;
  screen::FieldEditor editor_;
  screen::MaskFormatter formatter_;
  ValueTexts valueTexts_;
  PurchaseOrder order_;
  std::int16_t exitKey_ = 0;
  int currentItem_ = 1;
  std::string rescueNote_;  // of the save that failed
};

ProgramResult RunProgram(platform::Pc& pc);
ProgramResult RunProgramOnSavedOrder(platform::Pc& pc, const SavedOrder& saved);

}  // namespace lw::app
