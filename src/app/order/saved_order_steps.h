#pragma once
// The reader's steps shared by its files: the checks of the image as a whole
// and the names of the cells its messages use.

#include <optional>
#include <string>
#include <string_view>

#include "app/order/saved_order.h"

namespace lw::app::saved_image {

// The length, the line end, a control character anywhere in the rows, the
// labels and the item grid's lines; nothing when all are as the form writes them.
std::optional<UnreadableOrder> CheckImage(std::string_view bytes);

// The field or value cells that (row, column) belongs to, as a message names
// them ("the supplier", "item 3's unit price", "the grand total"); nothing
// for a cell of no field.
std::optional<std::string> FieldAt(int row, int column);

// The cell for a message: "the supplier (row 3, column 20)", or "row 2,
// column 3" for a cell of no field.
std::string CellName(int row, int column);

// A mask of value cells ("####.##") with its positions counted once: the
// reader compares every value cell of every order.
struct ValueMask {
  std::string_view text;
  int integerPositions = 0;
  int decimals = 0;
  bool point = false;
  constexpr explicit ValueMask(std::string_view mask) : text(mask) {
    for (const char c : mask) {
      if (c == '.') {
        point = true;
      } else if (c == '#') {
        ++(point ? decimals : integerPositions);
      }
    }
  }
};

// Whether the value cells `cells` show `worked` as the form writes it through
// `mask`: blanks, then PrintedTextInCells' text, right-aligned.
bool ShowsAsTheFormWrites(std::string_view cells, const ValueMask& mask, float worked);

}  // namespace lw::app::saved_image
