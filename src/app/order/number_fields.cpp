#include "app/order/number_fields.h"

#include <cmath>

#include "screen/number_text.h"

namespace lw::app {
namespace {

// A field whose value did not fit its mask shows "%" in its first cell. When
// the user accepts it without overtyping that cell, the text no longer says
// what the value is, so the stored value is kept rather than read as garbage.
bool ShowsOverflowMark(std::string_view text) {
  return !text.empty() && text.front() == '%';
}

}  // namespace

QuantityReading ReadQuantity(std::string_view text) {
  if (ShowsOverflowMark(text)) {
    return {FieldReading::KeepStored, 0};
  }
  const double typed = screen::TextToNumber(text);
  if (!std::isfinite(typed)) {
    return {FieldReading::Refused, 0};
  }
  // The default rounding mode takes a half to the even neighbour: 2.5 is 2, 3.5 is 4.
  const double rounded = std::nearbyint(typed);
  // A quantity is a 16-bit integer; one beyond it (4E4, say) is not taken.
  if (rounded < -32768.0 || rounded > 32767.0) {
    return {FieldReading::Refused, 0};
  }
  return {FieldReading::Value, static_cast<std::int16_t>(rounded)};
}

AmountReading ReadAmount(std::string_view text) {
  if (ShowsOverflowMark(text)) {
    return {FieldReading::KeepStored, 0, false};
  }
  const double typed = screen::TextToNumber(text);
  if (!std::isfinite(typed) || std::fabs(typed) >= kLargestAmount) {
    return {FieldReading::Refused, 0, false};
  }
  return {FieldReading::Value, static_cast<float>(typed), typed > 0};
}

}  // namespace lw::app
