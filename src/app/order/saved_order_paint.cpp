// The colours of a saved order's cells, as the form gives them when it shows
// that order.

#include <algorithm>

#include "app/order/entry_fields.h"
#include "app/order/order_form_layout.h"
#include "app/order/saved_order.h"
#include "app/order/saved_order_image.h"

namespace lw::app {
namespace {

using namespace fields;
using saved_image::CellIndex;
using saved_image::ImageReader;
using saved_image::kColumns;

void Paint(FormImage& cells, int row, int firstColumn, int lastColumn, std::uint8_t attr) {
  for (int column = firstColumn; column <= lastColumn; ++column) {
    cells[CellIndex(row, column)].attr = attr;
  }
}

// The colours of the blank form, as it is drawn for a new order.
void PaintBlankForm(FormImage& cells) {
  for (const layout::LabelRow& row : layout::kLabelRows) {
    Paint(cells, row.row, 1, row.width, static_cast<std::uint8_t>(row.colour));
  }
  for (const layout::LabelRow& row : layout::kFooterRows) {
    Paint(cells, row.row, 1, row.width, static_cast<std::uint8_t>(row.colour));
  }
  for (int row = layout::kFirstItemRow; row <= layout::kLastItemRow; ++row) {
    for (const layout::Span& rule : layout::kGridRules) {
      Paint(cells, row, rule.firstColumn, rule.lastColumn, static_cast<std::uint8_t>(rule.colour));
    }
  }
}

// A value written through a mask from `maskColumn` (wider ones start further
// left) shows in the form's text colour up to column 80; no value, black.
void PaintShownValue(FormImage& cells, const ImageReader& image, int row, int maskColumn) {
  if (const std::optional<int> first = image.FirstNonBlank(row, kValueColumn, kColumns)) {
    Paint(cells, row, std::min(*first, maskColumn), kColumns, kValueColour);
  }
}

void PaintLineItems(FormImage& cells, const ImageReader& image, const PurchaseOrder& order) {
  auto span = [](const ItemColumn& column) {
    return std::pair{static_cast<int>(column.column), column.column + column.width - 1};
  };
  for (int number = 1; number <= kLineItemCount; ++number) {
    const LineItem& item = order.items[static_cast<std::size_t>(number - 1)];
    const int row = number + kItemRowOffset;
    // A cleared item (quantity 0) is black but for the quantity cells, which
    // keep the colour of the field as it was accepted; a text standing in its
    // cells all the same is shown.
    const bool cleared = item.quantity == 0;
    for (const ItemColumn* column : {&kCatNoColumn, &kDescriptionColumn, &kUnitPriceColumn}) {
      const auto [first, last] = span(*column);
      const bool shown = column == &kUnitPriceColumn ? item.quantity > 0 : !cleared;
      if (shown || !image.Blank(row, first, last)) {
        Paint(cells, row, first, last, kItemExitColour);
      }
    }
    const auto [quantityFirst, quantityLast] = span(kQuantityColumn);
    Paint(cells, row, quantityFirst, quantityLast, kItemExitColour);
    PaintShownValue(cells, image, row, kExtensionColumn);
  }
}

void PaintCharges(FormImage& cells, const ImageReader& image) {
  Paint(cells, kCommentsField.row, kCommentsField.column,
        kCommentsField.column + kCommentsField.blankWidth - 1, kChargeExitColour);
  const int width = static_cast<int>(kChargeMask.size());
  for (const ChargeField* field : {&kShippingField, &kOtherChargesField, &kTaxPercentField}) {
    const int last = field->column + field->blankWidth - 1;
    // The cell after a blank-wide field is the field's only when it shows something.
    const bool wider = field->blankWidth < width && !image.Blank(field->row, last + 1, last + 1);
    Paint(cells, field->row, field->column, wider ? last + 1 : last, kChargeExitColour);
  }
  for (const TotalLine& line : kTotalLines) {
    PaintShownValue(cells, image, line.row, line.column);
  }
}

}  // namespace

FormImage PaintSavedOrder(std::string_view bytes, const PurchaseOrder& order) {
  FormImage cells;
  for (std::size_t index = 0; index < cells.size(); ++index) {
    cells[index].character = static_cast<std::uint8_t>(bytes[index]);
  }
  PaintBlankForm(cells);
  const ImageReader image(bytes);
  for (const HeaderField& field : kHeaderFields) {
    Paint(cells, field.row, field.column,
          field.column + static_cast<int>((order.*field.text).size()) - 1, kHeaderExitColour);
  }
  PaintLineItems(cells, image, order);
  PaintCharges(cells, image);
  // A character where the form is black on black (a file changed by hand)
  // is shown in the form's text colour rather than hidden.
  for (FormCell& cell : cells) {
    if (cell.attr == 0 && cell.character != ' ') {
      cell.attr = kValueColour;
    }
  }
  return cells;
}

}  // namespace lw::app
