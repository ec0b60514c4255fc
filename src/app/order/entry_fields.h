#pragma once
// Where and how each field of the order is edited.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/order/purchase_order.h"

namespace lw::app::fields {

// Every field shows black on light grey while it is edited.
inline constexpr std::int16_t kEditColour = 112;
inline constexpr std::int16_t kHeaderExitColour = 27;  // light cyan on blue
inline constexpr std::int16_t kItemExitColour = 14;    // yellow on black
inline constexpr std::int16_t kChargeExitColour = 79;  // white on red
inline constexpr std::int16_t kValueColour = 14;       // quantities, prices, totals

struct HeaderField {
  std::string PurchaseOrder::*text;
  std::int16_t row;
  std::int16_t column;
  std::int16_t numericOnly;
  std::int16_t upperCase;
};

// In the order they are entered; each text's width is the field's width.
inline const HeaderField kHeaderFields[] = {
    {&PurchaseOrder::orderDay, 1, 6, 1, 0},     {&PurchaseOrder::orderMonth, 1, 9, 1, 0},
    {&PurchaseOrder::orderYear, 1, 12, 1, 0},   {&PurchaseOrder::phoneMark, 1, 23, 0, 1},
    {&PurchaseOrder::mailMark, 1, 30, 0, 1},    {&PurchaseOrder::cardNumber, 1, 35, 0, 1},
    {&PurchaseOrder::checkNumber, 1, 55, 0, 0}, {&PurchaseOrder::moneyOrderNumber, 1, 65, 0, 1},
    {&PurchaseOrder::codMark, 1, 80, 0, 1},     {&PurchaseOrder::takenBy, 2, 37, 0, 0},
    {&PurchaseOrder::orderedFrom, 3, 14, 0, 0}, {&PurchaseOrder::address, 4, 9, 0, 0},
    {&PurchaseOrder::city, 5, 6, 0, 0},         {&PurchaseOrder::state, 5, 60, 0, 1},
    {&PurchaseOrder::zip, 5, 69, 1, 1},
};
inline constexpr int kHeaderFieldCount = 15;

// The extensions and the totals stand in columns 71 to 80 of their rows.
inline constexpr std::int16_t kValueColumn = 71;
inline constexpr int kValueCells = 10;

// The line item columns; an item's row is its number + 6.
struct ItemColumn {
  std::int16_t column;
  int width;
  std::int16_t numericOnly;
  std::int16_t upperCase;
};
inline constexpr ItemColumn kCatNoColumn{1, 11, 0, 1};
inline constexpr ItemColumn kQuantityColumn{13, 4, 1, 1};
inline constexpr ItemColumn kDescriptionColumn{19, 40, 0, 0};
inline constexpr ItemColumn kUnitPriceColumn{61, 7, 1, 0};
inline constexpr std::int16_t kExtensionColumn = 74;
inline constexpr std::string_view kQuantityMask = "####";
inline constexpr std::string_view kPriceMask = "####.##";
inline constexpr int kItemRowOffset = 6;

// The comments and charges, rows 21 and 22.
struct ChargeField {
  std::int16_t row;
  std::int16_t column;
  int blankWidth;  // cells shown while the stored value is 0
  std::int16_t numericOnly;
  std::int16_t upperCase;
};
inline constexpr ChargeField kCommentsField{21, 10, 45, 0, 0};
inline constexpr ChargeField kShippingField{22, 18, 5, 1, 1};
inline constexpr ChargeField kOtherChargesField{22, 38, 5, 1, 1};
// One cell narrower than its mask while no percentage is stored.
inline constexpr ChargeField kTaxPercentField{22, 49, 4, 1, 1};
inline constexpr std::string_view kChargeMask = "##.##";

// What Esc does with a number typed into a number field.
enum class OnEsc {
  DropTyped,          // the stored value stays
  KeepTypedPositive,  // a number above 0 is stored
};

// A number field as the entry edits it: its text is prepared from the stored
// value through `mask` (blank cells while the value is 0) and read back when
// the field is accepted.
struct NumberField {
  std::int16_t row;
  std::int16_t column;
  int blankWidth;
  std::int16_t numericOnly;
  std::int16_t upperCase;
  std::int16_t exitColour;
  std::string_view mask;
};
constexpr NumberField ItemNumberField(const ItemColumn& column,
                                      std::int16_t row,
                                      std::string_view mask) {
  return {row, column.column, column.width, column.numericOnly, column.upperCase, kItemExitColour,
          mask};
}
constexpr NumberField ChargeNumberField(const ChargeField& field) {
  return {field.row,       field.column,      field.blankWidth, field.numericOnly,
          field.upperCase, kChargeExitColour, kChargeMask};
}

// The totals, right of the ">" marks of rows 21 to 23.
struct TotalLine {
  float PurchaseOrder::*value;
  std::int16_t row;
  std::int16_t column;
  std::string_view mask;
};
inline const TotalLine kTotalLines[] = {
    {&PurchaseOrder::subtotal, 21, 74, "####.##"},
    {&PurchaseOrder::tax, 22, 75, "###.##"},
    {&PurchaseOrder::grandTotal, 23, 74, "####.##"},
};

}  // namespace lw::app::fields
