#pragma once
// A saved order read back: the bytes of an order text file (the characters of
// the form's rows 1 to 23, then a carriage return and a line feed) taken as
// the order they show and as the form's cells, each with the colour the form
// gives it there.

#include <array>
#include <cstdint>
#include <optional>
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
// it does not end in a carriage return and a line feed"). Whatever of the
// file it quotes is in the glyphs of its cells: no control character.
struct UnreadableOrder {
  std::string reason;
};

// The amounts that value cells show where the order's singles hold another
// (a value cell a program other than the form wrote, "555552.20", whose
// nearest single is 555552.1875), in double precision: to the cent, as the
// cells show them. Nothing for a cell that shows its single as the form
// writes it, or that is blank.
struct ShownAmounts {
  std::array<std::optional<double>, kLineItemCount> extensions;
  std::optional<double> subtotal;
  std::optional<double> tax;
  std::optional<double> grandTotal;
};

// The order the bytes show. The texts as they stand in their cells;
// quantities, prices, charges and the tax percentage read from the text they
// show, as the form reads a field accepted with Enter; the tax rate from the
// percentage. The extensions and totals are those the value cells show: the
// ones the form works out where the cells show them so (an order as the form
// held it), else the amounts the cells show (a price typed and left with Esc
// leaves the extension it had). Refused, with the cell named: what the form
// never writes (a control character, bytes 1 to 31 and 127, anywhere in the
// rows; in a number field a character the field does not take), a number
// field showing the overflow mark "%", and a number beyond what its field holds.
std::variant<PurchaseOrder, UnreadableOrder> ReadOrderValues(std::string_view bytes);
// The same into `order`, every field of which is written (when the bytes are
// read), in the room its texts have: one order read after another without
// making a new one each time. Gives why the bytes are refused, else nothing.
std::optional<UnreadableOrder> ReadOrderValues(std::string_view bytes, PurchaseOrder& order);
// The same, with the amounts the value cells show where the singles differ.
std::optional<UnreadableOrder> ReadOrderValues(std::string_view bytes,
                                               PurchaseOrder& order,
                                               ShownAmounts& shown);

// The form's cells for the bytes of a saved order that ReadOrderValues read
// as `order`, each in the colour the form gives it.
FormImage PaintSavedOrder(std::string_view bytes, const PurchaseOrder& order);

// Both: the order and the form showing it.
std::variant<SavedOrder, UnreadableOrder> ReadSavedOrder(std::string_view bytes);

// Why a file of `size` bytes is no saved order ("not a saved order: it holds
// 13 bytes where a saved order holds 1,842"); nothing for 1,842.
std::optional<UnreadableOrder> WrongLength(std::uint64_t size);

// A count as the messages write it, with a comma before each group of three
// digits: 1,842.
std::string CountText(std::uint64_t count);

}  // namespace lw::app
