// The 14 line items: catalogue number, quantity, description and unit price
// of each in turn; the extension is worked out when the unit price is accepted.

#include "app/order/entry_fields.h"
#include "app/program.h"
#include "screen/number_text.h"

namespace lw::app {
namespace {

// Where an edit that Esc leaves backwards and Enter forwards goes on; any
// other key edits the same field again.
EntryField FieldAfterEdit(std::int16_t exitKey, EntryField here, EntryField back, EntryField on) {
  return exitKey == exit_keys::kEsc ? back : (exitKey == exit_keys::kEnter ? on : here);
}

}  // namespace

EntryPosition Program::EnterLineItems(EntryField start) {
  using namespace fields;
  EntryField field = start;
  for (;;) {
    LineItem& item = order_.items[static_cast<std::size_t>(currentItem_ - 1)];
    const auto row = static_cast<std::int16_t>(currentItem_ + kItemRowOffset);
    switch (field) {
      case EntryField::CatNo:
        EditItemText(item.catNo, kCatNoColumn, row);
        if (exitKey_ == exit_keys::kEsc) {
          if (currentItem_ == 1) {
            return {EntryField::Header, kHeaderFieldCount - 1};
          }
          --currentItem_;
          field = EntryField::UnitPrice;
        } else if (exitKey_ == exit_keys::kEnter) {
          field = EntryField::Quantity;
        }
        continue;

      case EntryField::Quantity:
        if (!EditNumber(item.quantity, ItemNumberField(kQuantityColumn, row, kQuantityMask),
                        OnEsc::DropTyped)) {
          field = EntryField::CatNo;
          continue;
        }
        if (item.quantity != 0) {
          ShowQuantity(item, row);
          field = EntryField::Description;
          continue;
        }
        ClearItem(item, row);
        break;

      case EntryField::Description:
        EditItemText(item.description, kDescriptionColumn, row);
        field = FieldAfterEdit(exitKey_, field, EntryField::Quantity, EntryField::UnitPrice);
        continue;

      case EntryField::UnitPrice:
        // A positive price typed before Esc is kept; the extension is not touched.
        if (!EditNumber(item.unitPrice, ItemNumberField(kUnitPriceColumn, row, kPriceMask),
                        OnEsc::KeepTypedPositive)) {
          field = EntryField::Description;
          continue;
        }
        AcceptUnitPrice(item, row);
        break;

      default:
        return {EntryField::Comments};
    }
    // The item is done: on to the next one, or to the comments after the last.
    if (currentItem_ == kLineItemCount) {
      return {EntryField::Comments};
    }
    ++currentItem_;
    field = EntryField::CatNo;
  }
}

void Program::EditItemText(std::string& text, const fields::ItemColumn& column, std::int16_t row) {
  Edit(text, column.numericOnly, column.upperCase, fields::kItemExitColour, row, column.column);
}

// A quantity of 0 clears the item and takes it off the totals; the quantity
// cells keep what was typed.
void Program::ClearItem(LineItem& item, std::int16_t row) {
  using namespace fields;
  item = LineItem{};
  const auto cells = [&](int column, int width) {
    return screen::TextScreen::CellRange{screen_.CellOffset(row, column),
                                         static_cast<std::size_t>(width)};
  };
  const screen::TextScreen::CellRange blanked[] = {
      cells(kCatNoColumn.column, kCatNoColumn.width),
      cells(kDescriptionColumn.column, kDescriptionColumn.width),
      cells(kUnitPriceColumn.column, kUnitPriceColumn.width), cells(kValueColumn, kValueCells)};
  screen_.FillRuns(blanked, {' ', 0});
  // The cursor where blanking the value column alone would leave it.
  screen_.PlaceCursor(row, kValueColumn);
  UpdateTotals();
}

// A positive quantity is shown again through its mask; a negative one is
// left as typed.
void Program::ShowQuantity(LineItem& item, std::int16_t row) {
  using namespace fields;
  if (item.quantity > 0) {
    PrintAt(row, kQuantityColumn.column,
            formatter_.FormatWithMask(screen::NumberToText(item.quantity), kQuantityMask),
            kValueColour);
  }
}

// The price and the extension are shown for a positive quantity; without
// one, the price is dropped and both are taken off the form.
void Program::AcceptUnitPrice(LineItem& item, std::int16_t row) {
  using namespace fields;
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
    ShowValue(row, kPriceMask, item.extension);
  } else {
    BlankValueColumn(row);
  }
  UpdateTotals();
}

}  // namespace lw::app
