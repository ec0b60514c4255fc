#include "batch/amount_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "screen/half_up_rounding.h"
#include "screen/number_text.h"

namespace lw::batch {
namespace {

// The amount rounded half up to two places from its 16 significant digits.
std::string AmountFromDigits(double amount) {
  constexpr int kDecimals = 2;
  const double magnitude = std::fabs(amount);
  // The digits from the units (or the first digit) down to the hundredths.
  std::string digits;
  int roundingDigit = 0;
  if (magnitude != 0) {
    const screen::SignificantDigits sixteen = screen::SixteenSignificantDigits(magnitude);
    auto digitAt = [&](int power) {
      const int index = sixteen.firstPower - power;
      return index >= 0 && index < screen::SignificantDigits::kCount
                 ? sixteen.digits[static_cast<std::size_t>(index)] - '0'
                 : 0;
    };
    for (int power = std::max(sixteen.firstPower, 0); power >= -kDecimals; --power) {
      digits += static_cast<char>('0' + digitAt(power));
    }
    roundingDigit = digitAt(-kDecimals - 1);
  } else {
    digits = std::string(1 + kDecimals, '0');
  }
  screen::HalfUpRounding rounding(roundingDigit);
  for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
    *digit = rounding.Next(*digit - '0');
  }
  if (rounding.Carries()) {
    digits.insert(digits.begin(), '1');
  }
  const std::size_t integerDigits = digits.size() - kDecimals;
  std::string text = digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
  // Zero has no sign, however small the amount that rounds to it.
  if (amount < 0 && digits.find_first_not_of('0') != std::string::npos) {
    text.insert(text.begin(), '-');
  }
  return text;
}

}  // namespace

void AppendAmountText(std::string& out, float amount) {
  if (!std::isfinite(amount)) {
    out += screen::NumberToText(amount).substr(amount < 0 ? 0 : 1);
    return;
  }
  constexpr int kDecimals = 2;
  if (auto hundredths = screen::QuickScaledHalfUp(std::fabs(amount), kDecimals)) {
    // Written from the right: the cents, the point, the units (at least "0"), the sign.
    char text[24];
    char* const end = text + sizeof text;
    char* at = end;
    std::int64_t left = *hundredths;
    for (int digit = 0; digit < kDecimals + 1 || left > 0; ++digit) {
      if (digit == kDecimals) {
        *--at = '.';
      }
      *--at = static_cast<char>('0' + left % 10);
      left /= 10;
    }
    // Zero has no sign, however small the amount that rounds to it.
    if (amount < 0 && *hundredths != 0) {
      *--at = '-';
    }
    out.append(at, end);
    return;
  }
  out += AmountFromDigits(amount);
}

void AppendAmountText(std::string& out, float worked, const std::optional<double>& shown) {
  if (shown) {
    out += AmountFromDigits(*shown);
  } else {
    AppendAmountText(out, worked);
  }
}

std::string AmountText(float amount) {
  std::string text;
  AppendAmountText(text, amount);
  return text;
}

std::string AmountText(float worked, const std::optional<double>& shown) {
  return shown ? AmountFromDigits(*shown) : AmountText(worked);
}

std::string PercentText(float percent) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, percent == 0 ? 0.0f : percent,
                                    std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

}  // namespace lw::batch
