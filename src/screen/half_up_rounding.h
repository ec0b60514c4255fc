#pragma once
// Rounding half up, the rule of both picture mask operations (FormatWithMask
// and PrintWithMask).

#include <cmath>
#include <cstdint>
#include <optional>

namespace lw::screen {

// Rounding half up, one digit at a time from the right: the first digit left
// out decides the carry into the last one kept, and each digit passes its
// carry on to the next one to the left.
class HalfUpRounding {
 public:
  explicit HalfUpRounding(int firstDigitLeftOut) : carry_(firstDigitLeftOut >= 5 ? 1 : 0) {}
  // The character that stands for `digit` once the carry from the right is added.
  char Next(int digit) {
    const int sum = digit + carry_;
    carry_ = sum / 10;
    return static_cast<char>('0' + sum % 10);
  }
  // A carry out of the leftmost digit: a new leading 1.
  bool Carries() const { return carry_ != 0; }

 private:
  int carry_;
};

// A single's magnitude times 10^decimals rounded half up as the masks round
// it (from its sixteen significant digits), where one double gives it
// exactly: a magnitude below a million (times 10^decimals it is exact in a
// double) with at most three decimals, not within a millionth of a half
// (nearer, the sixteenth digit could decide; an exact half has fewer than
// sixteen digits and goes up). Nothing otherwise: then the digits decide one
// by one. Far quicker than the digits for the amounts every order shows.
inline std::optional<std::int64_t> QuickScaledHalfUp(float magnitude, int decimals) {
  constexpr double kPowersOfTen[] = {1, 10, 100, 1000};
  if (!(magnitude >= 0 && magnitude < 1e6f) || decimals < 0 || decimals > 3) {
    return std::nullopt;
  }
  const double scaled = static_cast<double>(magnitude) * kPowersOfTen[decimals];
  const double fraction = scaled - std::floor(scaled);
  if (fraction != 0.5 && std::fabs(fraction - 0.5) < 1e-6) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(std::floor(scaled + 0.5));
}

}  // namespace lw::screen
