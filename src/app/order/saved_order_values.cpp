// The values of a saved order: its texts, the numbers its fields show, and
// the extensions and totals its value cells show.

#include <cmath>

#include "app/order/entry_fields.h"
#include "app/order/number_fields.h"
#include "app/order/order_totals.h"
#include "app/order/saved_order_image.h"
#include "app/order/saved_order_steps.h"
#include "platform/cp437.h"
#include "screen/field_editor.h"
#include "screen/number_text.h"
#include "screen/picture_mask.h"

namespace lw::app {
namespace {

using namespace fields;
using saved_image::ImageReader;

// The first character of a number field's text that the field does not take
// when typed (a blank is a cell left as it was); nothing when it takes them all.
std::optional<char> RefusedCharacter(std::string_view text) {
  for (const char c : text) {
    if (c != ' ' && !screen::NumberFieldTakes(static_cast<std::uint8_t>(c))) {
      return c;
    }
  }
  return std::nullopt;
}

std::string Quoted(std::string_view cp437) {
  return "\"" + platform::Cp437ToUtf8(cp437) + "\"";
}

std::optional<UnreadableOrder> Untypeable(std::string_view text, const std::string& fieldName) {
  if (const std::optional<char> refused = RefusedCharacter(text)) {
    return UnreadableOrder{Quoted(std::string_view(&*refused, 1)) + " stands in " + fieldName +
                           " (" + Quoted(text) +
                           "): the field takes only digits, \"+\", \"-\", \".\", \"E\" and \"e\""};
  }
  return std::nullopt;
}

// A number field's reading, or why it gives none.
template <typename Reading>
std::variant<Reading, UnreadableOrder> ReadNumberField(std::string_view text,
                                                       const std::string& fieldName,
                                                       Reading (*read)(std::string_view)) {
  if (text.find(saved_image::kOverflowMark) != std::string_view::npos) {
    return UnreadableOrder{"the overflow mark \"%\" stands in " + fieldName + " (" + Quoted(text) +
                           "): its value was too wide for the field and cannot be read back"};
  }
  if (auto untypeable = Untypeable(text, fieldName)) {
    return *untypeable;
  }
  const Reading reading = read(text);
  if (reading.reading != FieldReading::Value) {
    return UnreadableOrder{"the value " + Quoted(text) + " in " + fieldName +
                           " is more than the field can hold"};
  }
  return reading;
}

std::string ItemFieldName(int item, std::string_view field) {
  return "item " + std::to_string(item) + "'s " + std::string(field);
}

// The amount the value cells of `row` (columns 71 to 80) show. `worked` is
// the amount as the form works it out, and `shown` whether the form shows it
// there: where the cells show it so, it is the amount, to the last bit of
// the single the form holds; else the cells show another (an extension the
// form kept when a price was left with Esc), and that is read from them.
std::variant<float, UnreadableOrder> ShownAmount(const ImageReader& image,
                                                 int row,
                                                 std::string_view mask,
                                                 float worked,
                                                 bool shown,
                                                 const std::string& name) {
  const std::string_view cells = image.View(row, kValueColumn, kValueCells);
  std::string expected(kValueCells, ' ');
  if (shown) {
    const std::string text = screen::PrintedTextInCells(mask, worked, kValueCells);
    expected.replace(expected.size() - text.size(), text.size(), text);
  }
  if (cells == expected) {
    return worked;
  }
  // A value too wide for its mask is shown after the overflow mark, its digits whole
  // ("%12345.67") or in exponent form ("% 1.23E+06").
  std::string_view text = cells.substr(std::min(cells.find_first_not_of(' '), cells.size()));
  if (text.starts_with(saved_image::kOverflowMark)) {
    text.remove_prefix(1);
  }
  if (RefusedCharacter(text)) {
    return UnreadableOrder{name + " (" + Quoted(cells) + ") shows no amount"};
  }
  const auto amount = static_cast<float>(screen::TextToNumber(text));
  if (!std::isfinite(amount)) {
    return UnreadableOrder{name + " (" + Quoted(cells) + ") shows more than an amount can be"};
  }
  return amount;
}

}  // namespace

std::variant<PurchaseOrder, UnreadableOrder> ReadOrderValues(std::string_view bytes) {
  if (auto wrong = saved_image::CheckImage(bytes)) {
    return *wrong;
  }
  const ImageReader image(bytes);
  PurchaseOrder order;
  for (const HeaderField& field : kHeaderFields) {
    std::string& text = order.*field.text;
    text = image.Text(field.row, field.column, text.size());
    if (field.numericOnly == 1) {
      if (auto untypeable = Untypeable(text, *saved_image::FieldAt(field.row, field.column))) {
        return *untypeable;
      }
    }
  }

  for (int number = 1; number <= kLineItemCount; ++number) {
    LineItem& item = order.items[static_cast<std::size_t>(number - 1)];
    const int row = number + kItemRowOffset;
    auto quantity = ReadNumberField(image.View(row, kQuantityColumn.column, kQuantityColumn.width),
                                    ItemFieldName(number, "quantity"), &ReadQuantity);
    if (auto* refused = std::get_if<UnreadableOrder>(&quantity)) {
      return *refused;
    }
    auto price = ReadNumberField(image.View(row, kUnitPriceColumn.column, kUnitPriceColumn.width),
                                 ItemFieldName(number, "unit price"), &ReadAmount);
    if (auto* refused = std::get_if<UnreadableOrder>(&price)) {
      return *refused;
    }
    item.catNo = image.Text(row, kCatNoColumn.column, item.catNo.size());
    item.quantity = std::get<QuantityReading>(quantity).value;
    item.description = image.Text(row, kDescriptionColumn.column, item.description.size());
    item.unitPrice = std::get<AmountReading>(price).value;
    // The form shows an extension for a quantity above 0 only.
    const bool counted = item.quantity > 0;
    auto extension =
        ShownAmount(image, row, kPriceMask, counted ? item.quantity * item.unitPrice : 0.0f,
                    counted, ItemFieldName(number, "extension"));
    if (auto* refused = std::get_if<UnreadableOrder>(&extension)) {
      return *refused;
    }
    item.extension = std::get<float>(extension);
  }

  order.comments = image.Text(kCommentsField.row, kCommentsField.column, order.comments.size());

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
    auto amount =
        ReadNumberField(image.View(charge.field.row, charge.field.column, kChargeMask.size()),
                        charge.name, &ReadAmount);
    if (auto* refused = std::get_if<UnreadableOrder>(&amount)) {
      return *refused;
    }
    order.*charge.value = std::get<AmountReading>(amount).value;
  }
  order.taxRate = order.taxPercent / 100.0f;

  WorkOutTotals(order);
  const char* const totalNames[] = {"the subtotal", "the tax", "the grand total"};
  for (std::size_t index = 0; index < std::size(kTotalLines); ++index) {
    const TotalLine& line = kTotalLines[index];
    // The form shows a total above 0 only.
    auto total = ShownAmount(image, line.row, line.mask, order.*line.value, order.*line.value > 0,
                             totalNames[index]);
    if (auto* refused = std::get_if<UnreadableOrder>(&total)) {
      return *refused;
    }
    order.*line.value = std::get<float>(total);
  }
  return order;
}

}  // namespace lw::app
