#include "screen/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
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

}  // namespace

SignificantDigits SixteenSignificantDigits(double magnitude) {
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

// The value of `digits` (at least one, the first not 0) times ten to the
// power `power`, correctly rounded to a double.
double DigitsTimesPowerOfTen(const std::string& digits, long long power, bool negative) {
  // Up to 15 digits and a power of ten of at most 22 either way are both
  // exact in a double, so that one multiplication or division rounds the
  // value correctly, as the standard conversion would (and far quicker: the
  // batch modes read every number of every saved order).
  if (digits.size() <= 15 && power >= -22 && power <= 22) {
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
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

}  // namespace

double TextToNumber(std::string_view text) {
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
