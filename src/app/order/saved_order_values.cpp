// The values of a saved order: its texts, the numbers its fields show, and
// the extensions and totals its value cells show.

#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>

#include "app/order/entry_fields.h"
#include "app/order/number_fields.h"
#include "app/order/order_totals.h"
#include "app/order/saved_order_image.h"
#include "app/order/saved_order_steps.h"
#include "platform/cp437.h"
#include "screen/field_editor.h"
#include "screen/half_up_rounding.h"
#include "screen/number_text.h"
#include "screen/picture_mask.h"

namespace lw::app {
namespace {

using namespace fields;
using saved_image::ImageReader;

// The first character of a number field's text that the field does not take
// when typed (a blank is a cell left as it was); nothing when it takes them all.
std::optional<char> RefusedCharacter(std::string_view text) {
  // Looked up in a table of every code, since the batch modes look at every
  // number field of every order.
  static const std::array<bool, 256> kTaken = [] {
    std::array<bool, 256> taken{};
    for (std::size_t code = 0; code < taken.size(); ++code) {
      taken[code] = code == ' ' || screen::NumberFieldTakes(static_cast<std::uint8_t>(code));
    }
    return taken;
  }();
  for (const char c : text) {
    if (!kTaken[static_cast<std::uint8_t>(c)]) {
      return c;
    }
  }
  return std::nullopt;
}

std::string Quoted(std::string_view cp437) {
  return "\"" + platform::Cp437ToUtf8(cp437) + "\"";
}

// The field that the cell (row, column) belongs to, for a message.
std::string FieldName(int row, int column) {
  return saved_image::FieldAt(row, column).value_or("row " + std::to_string(row));
}

std::optional<UnreadableOrder> Untypeable(std::string_view text, int row, int column) {
  if (const std::optional<char> refused = RefusedCharacter(text)) {
    return UnreadableOrder{Quoted(std::string_view(&*refused, 1)) + " stands in " +
                           FieldName(row, column) + " (" + Quoted(text) +
                           "): the field takes only digits, \"+\", \"-\", \".\", \"E\" and \"e\""};
  }
  return std::nullopt;
}

// A number field's reading, or why it gives none.
template <typename Reading>
std::variant<Reading, UnreadableOrder> ReadNumberField(const ImageReader& image,
                                                       int row,
                                                       int column,
                                                       std::size_t width,
                                                       Reading (*read)(std::string_view)) {
  const std::string_view text = image.View(row, column, width);
  if (saved_image::AllBlanks(text)) {
    Reading zero{};  // a field left blank, as most are
    zero.reading = FieldReading::Value;
    return zero;
  }
  // The overflow mark is no character the field takes: the text is looked
  // at once, and again only where it holds one the field does not take.
  if (RefusedCharacter(text)) {
    if (text.find(saved_image::kOverflowMark) != std::string_view::npos) {
      return UnreadableOrder{"the overflow mark \"%\" stands in " + FieldName(row, column) + " (" +
                             Quoted(text) +
                             "): its value was too wide for the field and cannot be read back"};
    }
    return *Untypeable(text, row, column);
  }
  const Reading reading = read(text);
  if (reading.reading != FieldReading::Value) {
    return UnreadableOrder{"the value " + Quoted(text) + " in " + FieldName(row, column) +
                           " is more than the field can hold"};
  }
  return reading;
}

// The amount the value cells of `row` (columns 71 to 80) show. `worked` is
// the amount as the form works it out, and `shown` whether the form shows it
// there: where the cells show it so, it is the amount, to the last bit of
// the single the form holds; else the cells show another (an extension the
// form kept when a price was left with Esc), and that is read from them, as
// the single the form would hold and, into `cellAmount`, as the amount shown.
std::variant<float, UnreadableOrder> ShownAmount(const ImageReader& image,
                                                 int row,
                                                 const saved_image::ValueMask& mask,
                                                 float worked,
                                                 bool shown,
                                                 std::optional<double>& cellAmount) {
  cellAmount.reset();
  const std::string_view cells = image.View(row, kValueColumn, kValueCells);
  if (shown ? saved_image::ShowsAsTheFormWrites(cells, mask, worked)
            : saved_image::AllBlanks(cells)) {
    return worked;  // blanks, then the text, as the form writes it
  }
  // A value too wide for its mask is shown after the overflow mark, its digits whole
  // ("%12345.67") or in exponent form ("% 1.23E+06").
  std::string_view text = cells.substr(std::min(cells.find_first_not_of(' '), cells.size()));
  if (text.starts_with(saved_image::kOverflowMark)) {
    text.remove_prefix(1);
  }
  if (RefusedCharacter(text)) {
    return UnreadableOrder{FieldName(row, kValueColumn) + " (" + Quoted(cells) +
                           ") shows no amount"};
  }
  const double exact = screen::TextToNumber(text);
  const auto amount = static_cast<float>(exact);
  if (!std::isfinite(amount)) {
    return UnreadableOrder{FieldName(row, kValueColumn) + " (" + Quoted(cells) +
                           ") shows more than an amount can be"};
  }
  cellAmount = exact;
  return amount;
}

// The widths of the texts.
const PurchaseOrder& BlankOrder() {
  static const PurchaseOrder blank;
  return blank;
}

// The header's texts, each into the room it has; a number field must hold
// only what can be typed into it.
std::optional<UnreadableOrder> ReadHeader(const ImageReader& image, PurchaseOrder& order) {
  for (const HeaderField& field : kHeaderFields) {
    std::string& text = order.*field.text;
    text.assign(image.View(field.row, field.column, (BlankOrder().*field.text).size()));
    if (field.numericOnly == 1) {
      if (auto untypeable = Untypeable(text, field.row, field.column)) {
        return untypeable;
      }
    }
  }
  return std::nullopt;
}

// Line item `number`: its texts, its quantity and price as the form reads
// them, its extension as the file shows it.
std::optional<UnreadableOrder> ReadItem(const ImageReader& image,
                                        int number,
                                        LineItem& item,
                                        std::optional<double>& shown) {
  const int row = number + kItemRowOffset;
  auto quantity = ReadNumberField(image, row, kQuantityColumn.column,
                                  static_cast<std::size_t>(kQuantityColumn.width), &ReadQuantity);
  if (auto* refused = std::get_if<UnreadableOrder>(&quantity)) {
    return std::move(*refused);
  }
  auto price = ReadNumberField(image, row, kUnitPriceColumn.column,
                               static_cast<std::size_t>(kUnitPriceColumn.width), &ReadAmount);
  if (auto* refused = std::get_if<UnreadableOrder>(&price)) {
    return std::move(*refused);
  }
  const LineItem& blank = BlankOrder().items[0];
  item.catNo.assign(image.View(row, kCatNoColumn.column, blank.catNo.size()));
  item.quantity = std::get<QuantityReading>(quantity).value;
  item.description.assign(image.View(row, kDescriptionColumn.column, blank.description.size()));
  item.unitPrice = std::get<AmountReading>(price).value;
  // The form shows an extension for a quantity above 0 only.
  const bool counted = item.quantity > 0;
  static constexpr saved_image::ValueMask kExtensionMask(kPriceMask);
  auto extension = ShownAmount(image, row, kExtensionMask,
                               counted ? item.quantity * item.unitPrice : 0.0f, counted, shown);
  if (auto* refused = std::get_if<UnreadableOrder>(&extension)) {
    return std::move(*refused);
  }
  item.extension = std::get<float>(extension);
  return std::nullopt;
}

// The comments, the two charges and the tax percentage (and its rate).
std::optional<UnreadableOrder> ReadCharges(const ImageReader& image, PurchaseOrder& order) {
  order.comments.assign(
      image.View(kCommentsField.row, kCommentsField.column, BlankOrder().comments.size()));
  struct Charge {
    const ChargeField& field;
    float PurchaseOrder::*value;
  };
  const Charge charges[] = {
      {kShippingField, &PurchaseOrder::shipping},
      {kOtherChargesField, &PurchaseOrder::otherCharges},
      {kTaxPercentField, &PurchaseOrder::taxPercent},
  };
  for (const Charge& charge : charges) {
    // The %Tax field is one cell wider than its blank once a percentage is
    // stored: its text is read as wide as the mask.
    auto amount = ReadNumberField(image, charge.field.row, charge.field.column, kChargeMask.size(),
                                  &ReadAmount);
    if (auto* refused = std::get_if<UnreadableOrder>(&amount)) {
      return std::move(*refused);
    }
    order.*charge.value = std::get<AmountReading>(amount).value;
  }
  order.taxRate = order.taxPercent / 100.0f;
  return std::nullopt;
}

// The totals worked out again, then taken as the file shows them.
std::optional<UnreadableOrder> ReadTotals(const ImageReader& image,
                                          PurchaseOrder& order,
                                          ShownAmounts& shown) {
  WorkOutTotals(order);
  // In the order of the total lines.
  std::optional<double>* const shownTotals[] = {&shown.subtotal, &shown.tax, &shown.grandTotal};
  static_assert(std::size(kTotalLines) == std::size(shownTotals));
  static const saved_image::ValueMask kMasks[] = {saved_image::ValueMask(kTotalLines[0].mask),
                                                  saved_image::ValueMask(kTotalLines[1].mask),
                                                  saved_image::ValueMask(kTotalLines[2].mask)};
  static_assert(std::size(kTotalLines) == std::size(kMasks));
  for (std::size_t index = 0; index < std::size(kTotalLines); ++index) {
    const TotalLine& line = kTotalLines[index];
    // The form shows a total above 0 only.
    auto total = ShownAmount(image, line.row, kMasks[index], order.*line.value,
                             order.*line.value > 0, *shownTotals[index]);
    if (auto* refused = std::get_if<UnreadableOrder>(&total)) {
      return std::move(*refused);
    }
    order.*line.value = std::get<float>(total);
  }
  return std::nullopt;
}

}  // namespace

namespace saved_image {

// Shaped for speed: every value
// cell of every order is compared. An amount of the usual kind (not negative,
// rounded by one double, its fixed text within the mask) is laid out here on
// the stack as the mask lays it out (the decimals, the point, the whole
// digits or "0"); any other is made by the mask's own formatting.
bool ShowsAsTheFormWrites(std::string_view cells, const ValueMask& mask, float worked) {
  const int integerPositions = mask.integerPositions;
  const int decimals = mask.decimals;
  const bool point = mask.point;
  const auto width = static_cast<std::size_t>(integerPositions + (point ? 1 + decimals : 0));
  const std::optional<std::int64_t> scaled =
      worked >= 0 ? screen::QuickScaledHalfUp(worked, decimals) : std::nullopt;
  if (scaled && width <= cells.size()) {
    char text[32];
    char* const end = text + sizeof text;
    char* at = end;
    std::int64_t left = *scaled;
    for (int decimal = 0; decimal < decimals; ++decimal, left /= 10) {
      *--at = static_cast<char>('0' + left % 10);
    }
    if (point) {
      *--at = '.';
    }
    if (left == 0 && integerPositions >= 1) {
      *--at = '0';
    }
    for (; left > 0 && at > text; left /= 10) {
      *--at = static_cast<char>('0' + left % 10);
    }
    const auto length = static_cast<std::size_t>(end - at);
    if (length <= width && left == 0) {
      const std::size_t blanks = cells.size() - length;
      return cells.substr(blanks) == std::string_view(at, length) &&
             saved_image::AllBlanks(cells.substr(0, blanks));
    }
  }
  const std::string formText =
      screen::PrintedTextInCells(mask.text, worked, static_cast<int>(cells.size()));
  const std::size_t blanks = cells.size() - formText.size();
  return cells.substr(blanks) == formText && saved_image::AllBlanks(cells.substr(0, blanks));
}

}  // namespace saved_image

// Every field is written; texts into the room they have (an order read before).
std::optional<UnreadableOrder> ReadOrderValues(std::string_view bytes,
                                               PurchaseOrder& order,
                                               ShownAmounts& shown) {
  if (auto wrong = saved_image::CheckImage(bytes)) {
    return wrong;
  }
  const ImageReader image(bytes);
  if (auto refused = ReadHeader(image, order)) {
    return refused;
  }
  for (int number = 1; number <= kLineItemCount; ++number) {
    const auto index = static_cast<std::size_t>(number - 1);
    if (auto refused = ReadItem(image, number, order.items[index], shown.extensions[index])) {
      return refused;
    }
  }
  if (auto refused = ReadCharges(image, order)) {
    return refused;
  }
  return ReadTotals(image, order, shown);
}

std::optional<UnreadableOrder> ReadOrderValues(std::string_view bytes, PurchaseOrder& order) {
  ShownAmounts shown;
  return ReadOrderValues(bytes, order, shown);
}

std::variant<PurchaseOrder, UnreadableOrder> ReadOrderValues(std::string_view bytes) {
  PurchaseOrder order;
  if (auto refused = ReadOrderValues(bytes, order)) {
    return std::move(*refused);
  }
  return order;
}

}  // namespace lw::app
