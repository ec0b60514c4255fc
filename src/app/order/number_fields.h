#pragma once
// Reading a number field of the form back after it was accepted, with the
// choices the form makes for values its fields cannot hold.

#include <cstdint>
#include <string_view>

namespace lw::app {

enum class FieldReading {
  Value,       // the text holds a number the field can store
  KeepStored,  // the field still shows the overflow mark: the stored value stays
  Refused,     // a number the field cannot store: the field is edited again
};

struct QuantityReading {
  FieldReading reading;
  std::int16_t value;
};

struct AmountReading {
  FieldReading reading;
  float value;  // the number read, rounded to a single
  // Before rounding: Esc keeps a price or percentage whose text reads above 0,
  // even one so small that it rounds to 0.
  bool positive;
};

// Amounts (prices, charges, percentages) are kept below this magnitude, so
// that no extension, sum or tax worked out from them can overflow a single.
inline constexpr double kLargestAmount = 1e15;

QuantityReading ReadQuantity(std::string_view text);
AmountReading ReadAmount(std::string_view text);

}  // namespace lw::app
