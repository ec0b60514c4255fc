// FormatWithMask: a number text laid into an editable field's picture mask.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "screen/half_up_rounding.h"
#include "screen/picture_mask.h"

namespace lw::screen {
namespace {

struct MaskLayout {
  bool plus = false;
  bool dollar = false;
  char fill = ' ';
  int integerPositions = 0;
  int commas = 0;
  bool point = false;
  int decimals = 0;
};

std::optional<MaskLayout> ParseMask(std::string_view mask) {
  if (mask.empty() || mask.size() > MaskFormatter::kLargestMask) {
    return std::nullopt;
  }
  MaskLayout layout;
  std::size_t at = 0;
  if (mask[at] == '+') {
    layout.plus = true;
    if (++at == mask.size()) {
      return std::nullopt;
    }
  }
  if (mask.substr(at, 2) == "$$") {
    layout.dollar = true;
    layout.integerPositions = 1;
    at += 2;
  }
  if (mask.substr(at, 2) == "**") {
    layout.fill = '*';
    layout.integerPositions = 2;
    at += 2;
    if (at < mask.size() && mask[at] == '$') {
      layout.dollar = true;
      ++at;
    }
  }
  for (; at < mask.size(); ++at) {
    switch (mask[at]) {
      case '#':
        ++(layout.point ? layout.decimals : layout.integerPositions);
        break;
      case ',':
        ++layout.integerPositions;
        ++layout.commas;
        break;
      case '.':
        layout.point = true;
        break;
      default:
        return std::nullopt;
    }
  }
  return layout;
}

// The digits of a number text. Positions count in `long long`, so that no
// text length or exponent can overflow them.
class NumberDigits {
 public:
  static constexpr std::size_t kCapacity = 32;  // NumberToText makes at most 7

  explicit NumberDigits(std::string_view text) { Parse(text); }

  bool IsNumber() const { return isNumber_; }
  bool Negative() const { return negative_; }
  // How many digits the value has in front of its point.
  long long IntegerDigits() const { return std::max(0LL, integerCount_ + exponent_); }
  // The digit that stands for 10 to the power `power`.
  int DigitAt(long long power) const {
    const long long index = integerCount_ - 1 + exponent_ - power;
    return index >= 0 && index < static_cast<long long>(stored_)
               ? digits_[static_cast<std::size_t>(index)]
               : 0;
  }

 private:
  void Parse(std::string_view text) {
    if (text.empty()) {
      return;  // laid out as zero
    }
    negative_ = text[0] == '-';
    bool point = false;
    std::size_t at = 1;
    for (; at < text.size(); ++at) {
      const char c = text[at];
      if (c == '.') {
        point = true;
        integerCount_ = count_;  // the last "." marks the point
      } else if (c == 'E' || c == 'D') {
        ParseExponent(text.substr(at + 1));
        return;
      } else if (c >= '0' && c <= '9') {
        if (stored_ < kCapacity) {
          digits_[stored_++] = static_cast<std::uint8_t>(c - '0');
        }
        ++count_;  // digits beyond the capacity still count, as zeros
        if (!point) {
          integerCount_ = count_;
        }
      } else {
        isNumber_ = false;
        return;
      }
    }
  }

  void ParseExponent(std::string_view text) {
    if (text.empty()) {
      return;
    }
    const bool negative = text[0] == '-';
    // Normally two digits; more are read as well, up to a bound far beyond
    // any single or double.
    constexpr long long kLimit = 999;
    for (char c : text.substr(1)) {
      if (c < '0' || c > '9') {
        isNumber_ = false;
        return;
      }
      exponent_ = std::min(exponent_ * 10 + (c - '0'), kLimit);
    }
    if (negative) {
      exponent_ = -exponent_;
    }
  }

  std::array<std::uint8_t, kCapacity> digits_{};
  std::size_t stored_ = 0;
  long long count_ = 0;
  long long integerCount_ = 0;
  long long exponent_ = 0;
  bool negative_ = false;
  bool isNumber_ = true;
};

// Fills a buffer from its right end; what does not fit is counted as overflow.
class RightToLeftWriter {
 public:
  RightToLeftWriter(char* buffer, std::size_t width) : buffer_(buffer), free_(width) {}
  void Put(char c) {
    if (free_ > 0) {
      buffer_[--free_] = c;
    } else {
      overflow_ = true;
    }
  }
  bool Overflow() const { return overflow_; }
  std::size_t Free() const { return free_; }

 private:
  char* buffer_;
  std::size_t free_;
  bool overflow_ = false;
};

}  // namespace

std::string_view MaskFormatter::FormatWithMask(std::string_view numberText, std::string_view mask) {
  const std::optional<MaskLayout> layout = ParseMask(mask);
  if (!layout) {
    return {};
  }
  const std::size_t width = mask.size();
  const NumberDigits number(numberText);
  if (!number.IsNumber()) {
    buffer_[0] = '%';
    std::fill(buffer_.begin() + 1, buffer_.begin() + static_cast<std::ptrdiff_t>(width),
              layout->fill);
    return {buffer_.data(), width};
  }

  RightToLeftWriter out(buffer_.data(), width);
  const int decimals = layout->decimals;
  HalfUpRounding rounding(number.DigitAt(-(decimals + 1)));
  for (int power = -decimals; power < 0; ++power) {
    out.Put(rounding.Next(number.DigitAt(power)));
  }
  if (layout->point) {
    out.Put('.');
  }
  const bool grouping = layout->commas == 1;
  const long long integerDigits = number.IntegerDigits();
  // Digits that no longer fit change nothing that is shown.
  for (long long power = 0; power < integerDigits && !out.Overflow(); ++power) {
    if (grouping && power > 0 && power % 3 == 0) {
      out.Put(',');
    }
    out.Put(rounding.Next(number.DigitAt(power)));
  }
  if (rounding.Carries()) {
    out.Put('1');
  } else if (integerDigits == 0 && layout->integerPositions > 0) {
    out.Put('0');
  }
  if (layout->dollar) {
    out.Put('$');
  }
  if (number.Negative()) {
    out.Put('-');
  } else if (layout->plus) {
    out.Put('+');
  }

  if (out.Overflow()) {
    buffer_[0] = '%';
  } else {
    std::fill(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(out.Free()),
              layout->fill);
  }
  return {buffer_.data(), width};
}

}  // namespace lw::screen
