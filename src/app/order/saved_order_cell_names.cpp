/*
 * Turns a cell's row and column, both counted from 1, into the words a refusal message uses for
 * it. FieldAt tries the header fields, the item rows, the comments, the charges and the totals in
 * that order, and the first match gives the name. CellName adds the position to that name, or
 * gives the position alone where no field matches.
 */
#include <array>
#include <string_view>

#include "app/order/entry_fields.h"
#include "app/order/saved_order_steps.h"

namespace lw::app::saved_image {
namespace {

using namespace fields;

// In the order of kHeaderFields.
constexpr std::array<std::string_view, kHeaderFieldCount> kHeaderFieldNames = {
    "the day",           "the month",
    "the year",          "the phone mark",
    "the mail mark",     "the credit card number",
    "the cheque number", "the money order number",
    "the COD mark",      "who took the phone order",
    "the supplier",      "the address",
    "the city",          "the state",
    "the zip code",
};

// The end is exclusive: a field at column 71 of width 10 takes in 80 but not 81.
bool Within(int column, int first, int width) {
  return column >= first && column < first + width;
}

}  // namespace

std::optional<std::string> FieldAt(int row, int column) {
  // Only the sizes of its texts are used: a new order's header texts are as long as their fields
  // are wide, which is also how the reader measures them.
  const PurchaseOrder blank;
  for (int index = 0; index < kHeaderFieldCount; ++index) {
    const HeaderField& field = kHeaderFields[index];
    const int width = static_cast<int>((blank.*field.text).size());
    if (row == field.row && Within(column, field.column, width)) {
      // Position alone ties a name to its field, so a field added to or moved in one table but not
      // the other gives wrong names without a compile error.
      return std::string(kHeaderFieldNames[static_cast<std::size_t>(index)]);
    }
  }
  if (row >= kItemRowOffset + 1 && row <= kItemRowOffset + kLineItemCount) {
    const std::string item = "item " + std::to_string(row - kItemRowOffset) + "'s ";
    const std::pair<const ItemColumn*, std::string_view> columns[] = {
        {&kCatNoColumn, "catalogue number"},
        {&kQuantityColumn, "quantity"},
        {&kDescriptionColumn, "description"},
        {&kUnitPriceColumn, "unit price"},
    };
    for (const auto& [itemColumn, name] : columns) {
      if (Within(column, itemColumn->column, itemColumn->width)) {
        return item + std::string(name);
      }
    }
    if (Within(column, kValueColumn, kValueCells)) {
      return item + "extension";
    }
    // An item row ends the search here, so its remaining cells, such as the grid's lines, are
    // never compared with the fields below.
    return std::nullopt;
  }
  if (row == kCommentsField.row &&
      Within(column, kCommentsField.column, kCommentsField.blankWidth)) {
    return "the comments";
  }
  const std::pair<const ChargeField*, std::string_view> charges[] = {
      {&kShippingField, "the shipping charges"},
      {&kOtherChargesField, "the other charges"},
      {&kTaxPercentField, "the tax percentage"},
  };
  for (const auto& [charge, name] : charges) {
    // As wide as the mask: the %Tax field is one cell wider once a percentage is stored.
    if (row == charge->row &&
        Within(column, charge->column, static_cast<int>(kChargeMask.size()))) {
      return std::string(name);
    }
  }
  const std::pair<int, std::string_view> totals[] = {
      {kTotalLines[0].row, "the subtotal"},
      {kTotalLines[1].row, "the tax"},
      {kTotalLines[2].row, "the grand total"},
  };
  // The whole run of value cells counts, not just the mask's width, because a value too wide for
  // its mask starts further left.
  for (const auto& [totalRow, name] : totals) {
    if (row == totalRow && Within(column, kValueColumn, kValueCells)) {
      return std::string(name);
    }
  }
  return std::nullopt;
}

std::string CellName(int row, int column) {
  const std::string place = "row " + std::to_string(row) + ", column " + std::to_string(column);
  if (const std::optional<std::string> field = FieldAt(row, column)) {
    return *field + " (" + place + ")";
  }
  return place;
}

}  // namespace lw::app::saved_image
