#pragma once
// Numbers as the form shows them and reads them back: the display text of a
// quantity or an amount, and the number in a field's typed text.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lw::screen {

// The display text of a quantity: a sign position ("-" or a blank), then the
// digits, always in fixed form (5 gives " 5", -45 gives "-45").
std::string NumberToText(std::int16_t value);

// The display text of an amount: a sign position, then the value rounded to 7
// significant digits, without leading "0" before the point or trailing zeros
// after it (" .5", " 12.5"), and in exponent form (" 1.234568E+07", " 1E-08")
// when the digits would stand too far from the point. Zero gives " 0".
// Values the form never stores: infinities give " INF" or "-INF", NaN " NAN".
std::string NumberToText(float value);

// The number at the start of a field's text. Blanks, tabs, carriage returns and
// line feeds are skipped wherever they stand; then an optional sign, digits
// with at most one ".", and an optional exponent ("E" or "D" in either case,
// an optional sign, digits). The first character that fits none of these ends
// the number, a "%" included: "12%" reads 12 and "%567" reads 0 (what a field
// showing the overflow mark means is for the form to decide). A text without
// digits reads 0. A number beyond the range of a double reads as +-infinity,
// one too small for it as 0; the caller decides what to do with those.
double TextToNumber(std::string_view text);

// The first 16 significant decimal digits of a finite magnitude greater than
// 0, correctly rounded from its exact binary value, and the power of ten of
// the first digit: 1234.565f gives "1234564941406250" and 3. Both the display
// text and the printed values round from these digits, each in its own way.
struct SignificantDigits {
  static constexpr int kCount = 16;
  std::array<char, kCount> digits;
  int firstPower;
};
SignificantDigits SixteenSignificantDigits(double magnitude);

// The exponent of a number in exponent form, as the display text and the
// printed values both write it: "E", its sign and at least two digits
// ("E+07", "E-08", "E+123").
void AppendExponent(std::string& text, int exponent);

}  // namespace lw::screen
