#pragma once
// A saved order read back: the bytes of an order text file (the characters of
// the form's rows 1 to 23, then a carriage return and a line feed) taken as
// the order they show and as the form's cells, each with the colour the form
// gives it there.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "app/order/purchase_order.h"
#include "screen/text_screen.h"
#include "store/order_text_file.h"

namespace lw::app {

struct FormCell {
  std::uint8_t character = ' ';
  std::uint8_t attr = 0;
  friend bool operator==(const FormCell&, const FormCell&) = default;
};

// Rows 1 to 23, row after row; the cell of (row, column) is at
// (row - 1) * 80 + column - 1.
using FormImage = std::array<FormCell, store::kOrderTextRows * screen::kScreenColumns>;

struct SavedOrder {
  PurchaseOrder order;
  FormImage cells;
};

// Why the bytes give no order, in a phrase for the user ("not a saved order:
// it does not end in a carriage return and a line feed").
struct UnreadableOrder {
  std::string reason;
};

// The texts as they stand in their cells; quantities, prices, charges and
// the tax percentage read from the text they show, as the form reads a field
// accepted with Enter; the tax rate from the percentage; the extensions and
// totals worked out as the form works them out. A number field that shows
// the overflow mark "%" gives no value, and the file is refused.
std::variant<SavedOrder, UnreadableOrder> ReadSavedOrder(std::string_view bytes);

// A count as the messages write it, with a comma before each group of three
// digits: 1,842.
std::string CountText(std::uint64_t count);

}  // namespace lw::app
