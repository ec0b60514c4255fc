#include "app/order/saved_order.h"

#include <algorithm>
#include <optional>

#include "app/order/entry_fields.h"
#include "app/order/number_fields.h"
#include "app/order/order_form_layout.h"
#include "app/order/order_totals.h"
#include "platform/cp437.h"

namespace lw::app {
namespace {

constexpr int kColumns = screen::kScreenColumns;
constexpr int kImageLength = store::kOrderTextRows * kColumns;
constexpr char kOverflowMark = '%';

std::size_t CellIndex(int row, int column) {
  return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
}

class ImageReader {
 public:
  explicit ImageReader(std::string_view bytes) : bytes_(bytes) {}

  std::string Text(int row, int column, std::size_t width) const {
    return std::string(bytes_.substr(CellIndex(row, column), width));
  }
  bool Blank(int row, int firstColumn, int lastColumn) const {
    const std::string text =
        Text(row, firstColumn, static_cast<std::size_t>(lastColumn - firstColumn + 1));
    return text.find_first_not_of(' ') == std::string::npos;
  }
  // The first column from `firstColumn` to `lastColumn` that is not a blank.
  std::optional<int> FirstNonBlank(int row, int firstColumn, int lastColumn) const {
    for (int column = firstColumn; column <= lastColumn; ++column) {
      if (bytes_[CellIndex(row, column)] != ' ') {
        return column;
      }
    }
    return std::nullopt;
  }

 private:
  std::string_view bytes_;
};

std::optional<std::string> MisplacedLabel(const ImageReader& image) {
  auto check = [&](const layout::LabelRow& row) -> std::optional<std::string> {
    for (const layout::Label& label : row.labels) {
      if (!label.text.empty() &&
          image.Text(row.row, label.column, label.text.size()) != label.text) {
        return "not a saved order: row " + std::to_string(row.row) + " does not show \"" +
               std::string(label.text) + "\" at column " + std::to_string(label.column);
      }
    }
    return std::nullopt;
  };
  for (const layout::LabelRow& row : layout::kLabelRows) {
    if (auto wrong = check(row)) {
      return wrong;
    }
  }
  for (const layout::LabelRow& row : layout::kFooterRows) {
    if (auto wrong = check(row)) {
      return wrong;
    }
  }
  for (int row = layout::kFirstItemRow; row <= layout::kLastItemRow; ++row) {
    for (const layout::Span& rule : layout::kGridRules) {
      for (int column = rule.firstColumn; column <= rule.lastColumn; ++column) {
        if (image.Text(row, column, 1) != std::string(1, layout::kRuleCharacter)) {
          return "not a saved order: row " + std::to_string(row) +
                 " does not show the item grid's line \"|\" at column " + std::to_string(column);
        }
      }
    }
  }
  return std::nullopt;
}

// A number field's reading, or why it gives none.
template <typename Reading>
std::variant<Reading, UnreadableOrder> ReadNumberField(const std::string& text,
                                                       const std::string& fieldName,
                                                       Reading (*read)(std::string_view)) {
  if (text.find(kOverflowMark) != std::string::npos) {
    return UnreadableOrder{"the overflow mark \"%\" stands in " + fieldName + " (\"" +
                           platform::Cp437ToUtf8(text) +
                           "\"): its value was too wide for the field and cannot be read back"};
  }
  const Reading reading = read(text);
  if (reading.reading != FieldReading::Value) {
    return UnreadableOrder{"the value \"" + platform::Cp437ToUtf8(text) + "\" in " + fieldName +
                           " is more than the field can hold"};
  }
  return reading;
}

std::string ItemFieldName(int item, std::string_view field) {
  return "item " + std::to_string(item) + "'s " + std::string(field);
}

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
  if (const std::optional<int> first = image.FirstNonBlank(row, fields::kValueColumn, kColumns)) {
    Paint(cells, row, std::min(*first, maskColumn), kColumns, fields::kValueColour);
  }
}

}  // namespace

std::string CountText(std::uint64_t count) {
  std::string digits = std::to_string(count);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return digits;
}

std::variant<SavedOrder, UnreadableOrder> ReadSavedOrder(std::string_view bytes) {
  using namespace fields;
  if (bytes.empty()) {
    return UnreadableOrder{"not a saved order: it is empty"};
  }
  if (bytes.size() != static_cast<std::size_t>(store::kOrderTextLength)) {
    return UnreadableOrder{"not a saved order: it holds " + CountText(bytes.size()) +
                           " bytes where a saved order holds " +
                           CountText(store::kOrderTextLength)};
  }
  if (bytes.substr(kImageLength) != "\r\n") {
    return UnreadableOrder{
        "not a saved order: it does not end in a carriage return and a line feed"};
  }
  const ImageReader image(bytes);
  if (std::optional<std::string> wrong = MisplacedLabel(image)) {
    return UnreadableOrder{*wrong};
  }

  SavedOrder saved;
  PurchaseOrder& order = saved.order;
  FormImage& cells = saved.cells;
  for (std::size_t index = 0; index < cells.size(); ++index) {
    cells[index].character = static_cast<std::uint8_t>(bytes[index]);
  }
  PaintBlankForm(cells);

  for (const HeaderField& field : kHeaderFields) {
    std::string& text = order.*field.text;
    text = image.Text(field.row, field.column, text.size());
    Paint(cells, field.row, field.column, field.column + static_cast<int>(text.size()) - 1,
          kHeaderExitColour);
  }

  for (int number = 1; number <= kLineItemCount; ++number) {
    LineItem& item = order.items[static_cast<std::size_t>(number - 1)];
    const int row = number + kItemRowOffset;
    auto span = [](const ItemColumn& column) {
      return std::pair{static_cast<int>(column.column), column.column + column.width - 1};
    };
    auto quantity = ReadNumberField(image.Text(row, kQuantityColumn.column, kQuantityColumn.width),
                                    ItemFieldName(number, "quantity"), &ReadQuantity);
    if (auto* refused = std::get_if<UnreadableOrder>(&quantity)) {
      return *refused;
    }
    auto price = ReadNumberField(image.Text(row, kUnitPriceColumn.column, kUnitPriceColumn.width),
                                 ItemFieldName(number, "unit price"), &ReadAmount);
    if (auto* refused = std::get_if<UnreadableOrder>(&price)) {
      return *refused;
    }
    item.catNo = image.Text(row, kCatNoColumn.column, item.catNo.size());
    item.quantity = std::get<QuantityReading>(quantity).value;
    item.description = image.Text(row, kDescriptionColumn.column, item.description.size());
    item.unitPrice = std::get<AmountReading>(price).value;
    // Only an item with a quantity above 0 counts; the form gives the others no extension.
    item.extension = item.quantity > 0 ? static_cast<float>(item.quantity) * item.unitPrice : 0;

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

  order.comments = image.Text(kCommentsField.row, kCommentsField.column, order.comments.size());
  Paint(cells, kCommentsField.row, kCommentsField.column,
        kCommentsField.column + kCommentsField.blankWidth - 1, kChargeExitColour);

  struct Charge {
    const ChargeField& field;
    float PurchaseOrder::*value;
    const char* name;
  };
  const Charge charges[] = {
      {kShippingField, &PurchaseOrder::shipping, "the shipping charges"},
      {kOtherChargesField, &PurchaseOrder::otherCharges, "the other charges"},
      {kTaxPercentField, &PurchaseOrder::taxPercent, "the tax percentage"},
  };
  for (const Charge& charge : charges) {
    // The %Tax field is one cell wider than its blank once a percentage is
    // stored: its text is read as wide as the mask.
    const int width = static_cast<int>(kChargeMask.size());
    const int first = charge.field.column;
    auto amount =
        ReadNumberField(image.Text(charge.field.row, first, static_cast<std::size_t>(width)),
                        charge.name, &ReadAmount);
    if (auto* refused = std::get_if<UnreadableOrder>(&amount)) {
      return *refused;
    }
    order.*charge.value = std::get<AmountReading>(amount).value;
    const int last = first + charge.field.blankWidth - 1;
    // The cell after a blank-wide field is the field's only when it shows something.
    const bool wider =
        charge.field.blankWidth < width && !image.Blank(charge.field.row, last + 1, last + 1);
    Paint(cells, charge.field.row, first, wider ? last + 1 : last, kChargeExitColour);
  }
  order.taxRate = order.taxPercent / 100.0f;
  WorkOutTotals(order);
  for (const TotalLine& line : kTotalLines) {
    PaintShownValue(cells, image, line.row, line.column);
  }
  // A character where the form is black on black (a file changed by hand)
  // is shown in the form's text colour rather than hidden.
  for (FormCell& cell : cells) {
    if (cell.attr == 0 && cell.character != ' ') {
      cell.attr = fields::kValueColour;
    }
  }
  return saved;
}

}  // namespace lw::app
