// A saved order opened on the form: rows 1 to 23 as they were saved, the
// order behind them, and the command prompt waiting.

#include <array>

#include "app/order/entry_fields.h"
#include "app/order/saved_order.h"
#include "app/program.h"

namespace lw::app {

EntryPosition Program::ShowSavedOrder(const SavedOrder& saved) {
  // The blank form first: the text colour, the hint rows and everything
  // below the saved rows are those of a new order.
  StartNewOrder();
  order_ = saved.order;
  std::array<screen::TextScreen::Cell, screen::kScreenColumns> cells;
  for (int row = 1; row <= store::kOrderTextRows; ++row) {
    for (int column = 1; column <= screen::kScreenColumns; ++column) {
      const FormCell& cell =
          saved.cells[static_cast<std::size_t>((row - 1) * screen::kScreenColumns + column - 1)];
      cells[static_cast<std::size_t>(column - 1)] = {cell.character, cell.attr};
    }
    screen_.WriteCells(screen_.CellOffset(row, 1), cells);
  }
  // As after the last field of the form.
  currentItem_ = kLineItemCount;
  return {EntryField::CommandPrompt};
}

}  // namespace lw::app
