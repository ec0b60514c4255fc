#include "screen/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>

namespace lw::screen {
namespace {

constexpr int kShownDigits = 7;
// Beyond this distance from the point a value is shown in exponent form.
constexpr int kFixedFormReach = 7;

// The exponent of a typed number stops growing here: far beyond the range of
// a double, and small enough that no sum with a digit count can overflow.
constexpr long long kExponentLimit = 1'000'000;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Reads a typed text character by character, past every blank.
class TypedText {
 public:
  explicit TypedText(std::string_view text) : text_(text) {}

  // The next character as a capital, or '\0' at the end.
  char Peek() {
    while (at_ < text_.size() && IsBlank(text_[at_])) {
      ++at_;
    }
    if (at_ == text_.size()) {
      return '\0';
    }
    const char c = text_[at_];
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  void Take() { ++at_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// An unsigned integer of 128 bits (a GNU extension, which gcc and clang have).
__extension__ typedef unsigned __int128 Unsigned128;

// 5^0 to 5^44: with a mantissa of 24 bits below 2^128.
constexpr std::array<Unsigned128, 45> kPowersOfFive = [] {
  std::array<Unsigned128, 45> powers{};
  powers[0] = 1;
  for (std::size_t power = 1; power < powers.size(); ++power) {
    powers[power] = powers[power - 1] * 5;
  }
  return powers;
}();

// The decimal digits of `whole` (below 10^38), from the first that is not 0;
// how many.
int DecimalDigits(Unsigned128 whole, std::array<char, 48>& text) {
  constexpr std::uint64_t kTenToTheNineteenth = 10'000'000'000'000'000'000ULL;
  const auto high = static_cast<std::uint64_t>(whole / kTenToTheNineteenth);
  const auto low = static_cast<std::uint64_t>(whole - Unsigned128{high} * kTenToTheNineteenth);
  char* end = text.data();
  if (high != 0) {
    end = std::to_chars(end, text.data() + text.size(), high).ptr;
    // The low part with its leading zeros: nineteen digits.
    std::uint64_t rest = low;
    for (int index = 18; index >= 0; --index) {
      end[index] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
    end += 19;
  } else {
    end = std::to_chars(end, text.data() + text.size(), low).ptr;
  }
  return static_cast<int>(end - text.data());
}

// The digits rounded, half to even, by the `rest` that follows them.
void RoundHalfToEven(std::string_view rest, SignificantDigits& result) {
  const bool moreThanHalf =
      rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string_view::npos);
  const bool half = rest[0] == '5' && !moreThanHalf;
  const bool odd = (result.digits[SignificantDigits::kCount - 1] - '0') % 2 == 1;
  if (!moreThanHalf && !(half && odd)) {
    return;
  }
  int index = SignificantDigits::kCount - 1;
  for (; index >= 0 && result.digits[static_cast<std::size_t>(index)] == '9'; --index) {
    result.digits[static_cast<std::size_t>(index)] = '0';
  }
  if (index < 0) {
    result.digits[0] = '1';
    ++result.firstPower;
  } else {
    ++result.digits[static_cast<std::size_t>(index)];
  }
}

// The sixteen digits of a magnitude that a single holds exactly (every
// amount the form keeps), from its exact decimal expansion in a 128-bit
// integer: the same digits as the general conversion, rounded half to even
// as it rounds them, and far quicker (the batch modes write every amount of
// every saved order). Nothing for any other magnitude.
std::optional<SignificantDigits> SixteenDigitsOfASingle(double magnitude) {
  if (!(magnitude > 0) || !std::isfinite(magnitude) ||
      static_cast<double>(static_cast<float>(magnitude)) != magnitude) {
    return std::nullopt;
  }
  int binaryExponent = 0;
  const double fraction = std::frexp(magnitude, &binaryExponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 24));  // exact
  const int shift = binaryExponent - 24;  // magnitude = mantissa * 2^shift
  // magnitude = whole * 10^decimalExponent
  Unsigned128 whole = mantissa;
  int decimalExponent = 0;
  if (shift > 96) {
    return std::nullopt;  // the part above 10^19 would not fit 64 bits
  }
  if (shift >= 0) {
    whole <<= shift;
  } else {
    if (-shift >= static_cast<int>(kPowersOfFive.size())) {
      return std::nullopt;  // the smallest singles take the general way
    }
    whole *= kPowersOfFive[static_cast<std::size_t>(-shift)];
    decimalExponent = shift;
  }
  std::array<char, 48> text{};
  const int count = DecimalDigits(whole, text);
  SignificantDigits result{};
  result.firstPower = count - 1 + decimalExponent;
  for (int index = 0; index < SignificantDigits::kCount; ++index) {
    result.digits[static_cast<std::size_t>(index)] =
        index < count ? text[static_cast<std::size_t>(index)] : '0';
  }
  if (count > SignificantDigits::kCount) {
    RoundHalfToEven(std::string_view(text.data() + SignificantDigits::kCount,
                                     static_cast<std::size_t>(count - SignificantDigits::kCount)),
                    result);
  }
  return result;
}

}  // namespace

SignificantDigits SixteenSignificantDigits(double magnitude) {
  if (const std::optional<SignificantDigits> quick = SixteenDigitsOfASingle(magnitude)) {
    return *quick;
  }
  // d.ddddddddddddddde+XXX at most
  std::array<char, 32> text{};
  const auto written = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                     std::chars_format::scientific, SignificantDigits::kCount - 1);
  SignificantDigits result{};
  result.digits[0] = text[0];
  for (int i = 1; i < SignificantDigits::kCount; ++i) {
    result.digits[static_cast<std::size_t>(i)] = text[static_cast<std::size_t>(i + 1)];
  }
  const char* exponent = text.data() + SignificantDigits::kCount + 2;  // past the 'e'
  if (*exponent == '+') {
    ++exponent;  // from_chars takes a '-' but no '+'
  }
  std::from_chars(exponent, written.ptr, result.firstPower);
  return result;
}

std::string NumberToText(std::int16_t value) {
  const int wide = value;  // -32768 has no 16-bit magnitude
  std::string text(1, wide < 0 ? '-' : ' ');
  text += std::to_string(wide < 0 ? -wide : wide);
  return text;
}

std::string NumberToText(float value) {
  if (value == 0) {
    return " 0";
  }
  if (std::isnan(value)) {
    return " NAN";
  }
  std::string text(1, std::signbit(value) ? '-' : ' ');
  if (std::isinf(value)) {
    return text + "INF";
  }

  const SignificantDigits sixteen = SixteenSignificantDigits(std::fabs(static_cast<double>(value)));
  std::array<char, kShownDigits> digits{};
  for (std::size_t i = 0; i < digits.size(); ++i) {
    digits[i] = sixteen.digits[i];
  }
  int point = sixteen.firstPower + 1;  // digits before the point
  if (sixteen.digits[kShownDigits] >= '5') {
    int i = kShownDigits - 1;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
      digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++digits[static_cast<std::size_t>(i)];
    } else {
      digits[0] = '1';  // all others are '0' already and drop below
      ++point;
    }
  }
  int count = kShownDigits;
  while (count > 1 && digits[static_cast<std::size_t>(count - 1)] == '0') {
    --count;
  }
  const std::string_view shown(digits.data(), static_cast<std::size_t>(count));

  const int lastDigitPower = point - count;
  if (lastDigitPower < -kFixedFormReach || lastDigitPower > kFixedFormReach ||
      point > kFixedFormReach) {
    text += shown[0];
    if (count > 1) {
      text += '.';
      text += shown.substr(1);
    }
    AppendExponent(text, point - 1);
  } else if (point > 0) {
    if (count <= point) {
      text += shown;
      text.append(static_cast<std::size_t>(point - count), '0');
    } else {
      text += shown.substr(0, static_cast<std::size_t>(point));
      text += '.';
      text += shown.substr(static_cast<std::size_t>(point));
    }
  } else {
    text += '.';
    text.append(static_cast<std::size_t>(-point), '0');
    text += shown;
  }
  return text;
}

namespace {

// A sign, taken when there is one; true for a minus.
bool TakeSign(TypedText& typed) {
  const bool negative = typed.Peek() == '-';
  if (typed.Peek() == '+' || negative) {
    typed.Take();
  }
  return negative;
}

// The mantissa as typed: its digits without leading zeros, and the power of
// ten of its last digit (minus the digits after the point).
struct Mantissa {
  std::string digits;
  long long scale = 0;
  bool anyDigit = false;  // a digit was typed, zeros included
};

Mantissa TakeMantissa(TypedText& typed) {
  Mantissa mantissa;
  bool point = false;
  for (char c = typed.Peek();; c = typed.Peek()) {
    if (IsDigit(c)) {
      mantissa.anyDigit = true;
      if (!mantissa.digits.empty() || c != '0') {
        mantissa.digits += c;
      }
      if (point) {
        --mantissa.scale;
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    typed.Take();
  }
  return mantissa;
}

// The exponent after an E or a D, when there is one (0 without), its size
// held at the limit.
long long TakeExponent(TypedText& typed) {
  if (typed.Peek() != 'E' && typed.Peek() != 'D') {
    return 0;
  }
  typed.Take();
  const bool negative = TakeSign(typed);
  long long exponent = 0;
  while (IsDigit(typed.Peek())) {
    exponent = std::min(exponent * 10 + (typed.Peek() - '0'), kExponentLimit);
    typed.Take();
  }
  return negative ? -exponent : exponent;
}

// The powers of ten that a double holds exactly.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The value of `digits` (at least one, the first not 0) times ten to the
// power `power`, correctly rounded to a double.
double DigitsTimesPowerOfTen(const std::string& digits, long long power, bool negative) {
  // Up to 15 digits and a power of ten of at most 22 either way are both
  // exact in a double, so that one multiplication or division rounds the
  // value correctly, as the standard conversion would (and far quicker: the
  // batch modes read every number of every saved order).
  if (digits.size() <= 15 && power >= -22 && power <= 22) {
    double mantissa = 0;
    for (const char digit : digits) {
      mantissa = mantissa * 10 + (digit - '0');
    }
    const double scaled =
        power < 0 ? mantissa / kPowersOfTen[-power] : mantissa * kPowersOfTen[power];
    return negative ? -scaled : scaled;
  }
  // The standard conversion rounds correctly however many digits there are.
  std::string decimal = negative ? "-" : "";
  decimal += digits;
  decimal += 'e';
  decimal += std::to_string(power);
  double value = 0.0;
  const auto [end, error] = std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    const long long firstDigitPower = static_cast<long long>(digits.size()) - 1 + power;
    if (firstDigitPower < 0) {
      return 0.0;
    }
    const double infinity = std::numeric_limits<double>::infinity();
    return negative ? -infinity : infinity;
  }
  return value;
}

// A plain decimal, as most fields hold it ("12", "2.50", blanks around it),
// of at most 15 digits, read in one pass: the same one operation on the same
// exact integer and power of ten as DigitsTimesPowerOfTen, so the same value
// (the batch modes read every number of every saved order). Nothing for any
// other text, which the general reading takes.
std::optional<double> PlainDecimal(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view plain = text.substr(first, text.find_last_not_of(' ') - first + 1);
  double mantissa = 0;
  int digits = 0;
  int decimals = 0;
  bool point = false;
  for (const char c : plain) {
    if (IsDigit(c)) {
      mantissa = mantissa * 10 + (c - '0');
      ++digits;
      decimals += point ? 1 : 0;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0 || digits > 15) {
    return std::nullopt;
  }
  return decimals == 0 ? mantissa : mantissa / kPowersOfTen[decimals];
}

}  // namespace

double TextToNumber(std::string_view text) {
  if (const std::optional<double> plain = PlainDecimal(text)) {
    return *plain;
  }
  TypedText typed(text);
  const bool negative = TakeSign(typed);
  const Mantissa mantissa = TakeMantissa(typed);
  if (!mantissa.anyDigit) {
    return 0.0;
  }
  const long long exponent = TakeExponent(typed);
  if (mantissa.digits.empty()) {
    return 0.0;  // only zeros were typed
  }
  return DigitsTimesPowerOfTen(mantissa.digits, mantissa.scale + exponent, negative);
}

void AppendExponent(std::string& text, int exponent) {
  text += 'E';
  text += exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) {
    text += '0';
  }
  text += std::to_string(magnitude);
}

}  // namespace lw::screen
