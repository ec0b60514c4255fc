// The 14 line items: catalogue number, quantity, description and unit price
// of each in turn; the extension is worked out when the unit price is accepted.

#include "app/entry_fields.h"
#include "app/number_fields.h"
#include "app/program.h"
#include "screen/number_text.h"

namespace lw::app {

// Quantities go through the 16-bit integer text, amounts through the single's.
template <typename Number>
std::string Program::PrepareNumberText(Number value, std::string_view mask, int blankWidth) {
  if (value == 0) {
    return std::string(static_cast<std::size_t>(blankWidth), ' ');
  }
  return std::string(formatter_.FormatWithMask(screen::NumberToText(value), mask));
}
template std::string Program::PrepareNumberText(float, std::string_view, int);
template std::string Program::PrepareNumberText(std::int16_t, std::string_view, int);

EntryPosition Program::EnterLineItems(EntryField start) {
  using namespace fields;
  EntryField step = start;
  std::string numberText;  // the quantity or unit price being edited
  bool prepare = true;     // false while a number field is edited again as typed
  for (;;) {
    LineItem& item = order_.items[static_cast<std::size_t>(currentItem_ - 1)];
    const auto row = static_cast<std::int16_t>(currentItem_ + kItemRowOffset);
    bool nextItem = false;
    switch (step) {
      case EntryField::CatNo:
        Edit(item.catNo, kCatNoColumn.numericOnly, kCatNoColumn.upperCase, kItemExitColour, row,
             kCatNoColumn.column);
        if (exitKey_ == exit_keys::kEsc) {
          if (currentItem_ == 1) {
            return {EntryField::Header, kHeaderFieldCount - 1};
          }
          --currentItem_;
          step = EntryField::UnitPrice;
        } else if (exitKey_ == exit_keys::kEnter) {
          step = EntryField::Quantity;
        }
        prepare = true;
        break;

      case EntryField::Quantity: {
        if (prepare) {
          numberText = PrepareNumberText(item.quantity, kQuantityMask, kQuantityColumn.width);
        }
        Edit(numberText, kQuantityColumn.numericOnly, kQuantityColumn.upperCase, kItemExitColour,
             row, kQuantityColumn.column);
        prepare = true;
        if (exitKey_ == exit_keys::kEsc) {
          step = EntryField::CatNo;
          break;
        }
        const QuantityReading typed = ReadQuantity(numberText);
        if (exitKey_ != exit_keys::kEnter || typed.reading == FieldReading::Refused) {
          prepare = false;
          break;
        }
        if (typed.reading == FieldReading::Value) {
          item.quantity = typed.value;
        }
        if (item.quantity > 0) {
          PrintAt(row, kQuantityColumn.column,
                  formatter_.FormatWithMask(screen::NumberToText(item.quantity), kQuantityMask),
                  kValueColour);
          step = EntryField::Description;
        } else if (item.quantity == 0) {
          // A quantity of 0 clears the item; the quantity cells keep what was typed.
          item = LineItem{};
          BlankCells(row, kCatNoColumn.column, kCatNoColumn.width);
          BlankCells(row, kDescriptionColumn.column, kDescriptionColumn.width);
          BlankCells(row, kUnitPriceColumn.column, kUnitPriceColumn.width);
          BlankCells(row, kValueColumn, kValueCells);
          UpdateTotals();
          nextItem = true;
        } else {
          step = EntryField::Description;
        }
        break;
      }

      case EntryField::Description:
        Edit(item.description, kDescriptionColumn.numericOnly, kDescriptionColumn.upperCase,
             kItemExitColour, row, kDescriptionColumn.column);
        if (exitKey_ == exit_keys::kEsc) {
          step = EntryField::Quantity;
        } else if (exitKey_ == exit_keys::kEnter) {
          step = EntryField::UnitPrice;
        }
        prepare = true;
        break;

      case EntryField::UnitPrice: {
        if (prepare) {
          numberText = PrepareNumberText(item.unitPrice, kPriceMask, kUnitPriceColumn.width);
        }
        Edit(numberText, kUnitPriceColumn.numericOnly, kUnitPriceColumn.upperCase, kItemExitColour,
             row, kUnitPriceColumn.column);
        prepare = true;
        const AmountReading typed = ReadAmount(numberText);
        if (exitKey_ == exit_keys::kEsc) {
          // A positive price typed before Esc is kept; the extension is not touched.
          if (typed.reading == FieldReading::Value && typed.positive) {
            item.unitPrice = typed.value;
          }
          step = EntryField::Description;
          break;
        }
        if (exitKey_ != exit_keys::kEnter || typed.reading == FieldReading::Refused) {
          prepare = false;
          break;
        }
        if (typed.reading == FieldReading::Value) {
          item.unitPrice = typed.value;
        }
        if (item.quantity > 0) {
          PrintAt(row, kUnitPriceColumn.column,
                  formatter_.FormatWithMask(screen::NumberToText(item.unitPrice), kPriceMask),
                  kValueColour);
        } else {
          BlankCells(row, kUnitPriceColumn.column, kUnitPriceColumn.width);
          item.unitPrice = 0;
        }
        item.extension = static_cast<float>(item.quantity) * item.unitPrice;
        if (item.quantity > 0) {
          ShowValue(row, kExtensionColumn, kPriceMask, item.extension);
        } else {
          BlankCells(row, kValueColumn, kValueCells);
        }
        UpdateTotals();
        nextItem = true;
        break;
      }

      default:
        return {EntryField::Comments};
    }
    if (nextItem) {
      if (currentItem_ == kLineItemCount) {
        return {EntryField::Comments};
      }
      ++currentItem_;
      step = EntryField::CatNo;
      prepare = true;
    }
  }
}

}  // namespace lw::app
