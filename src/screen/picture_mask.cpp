#include "screen/picture_mask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "screen/number_text.h"

namespace lw::screen {
namespace {

// ---- FormatWithMask ------------------------------------------------------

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

// ---- PrintWithMask -------------------------------------------------------

struct PrintLayout {
  int integerPositions = 0;
  bool point = false;
  int decimals = 0;
  int Width() const { return integerPositions + (point ? 1 + decimals : 0); }
};

PrintLayout ParsePrintMask(std::string_view mask) {
  PrintLayout layout;
  for (char c : mask) {
    if (c == '.') {
      layout.point = true;
    } else if (c == '#') {
      ++(layout.point ? layout.decimals : layout.integerPositions);
    }
  }
  return layout;
}

// The value's 16 significant digits, looked up by power of ten.
class ValueDigits {
 public:
  explicit ValueDigits(double magnitude) {
    if (magnitude != 0) {
      sixteen_ = SixteenSignificantDigits(magnitude);
      nonZero_ = true;
    }
  }
  // The power of ten of the first digit; below 0 for values under 1.
  int FirstPower() const { return nonZero_ ? sixteen_.firstPower : -1; }
  int DigitAt(int power) const { return DigitAtIndex(FirstPower() - power); }
  // The digit `index` places after the first (0 for the first itself).
  int DigitAtIndex(int index) const {
    return nonZero_ && index >= 0 && index < SignificantDigits::kCount
               ? sixteen_.digits[static_cast<std::size_t>(index)] - '0'
               : 0;
  }

 private:
  SignificantDigits sixteen_{};
  bool nonZero_ = false;
};

// The value rounded half up to the mask's decimals, as "-", the digits before
// the point (or "0"), "." and the decimals.
std::string FixedText(const ValueDigits& digits, bool negative, const PrintLayout& layout) {
  std::string reversed;
  HalfUpRounding rounding(digits.DigitAt(-(layout.decimals + 1)));
  for (int power = -layout.decimals; power < 0; ++power) {
    reversed += rounding.Next(digits.DigitAt(power));
  }
  if (layout.point) {
    reversed += '.';
  }
  for (int power = 0; power <= digits.FirstPower(); ++power) {
    reversed += rounding.Next(digits.DigitAt(power));
  }
  const bool hasIntegerDigits = digits.FirstPower() >= 0 || rounding.Carries();
  if (rounding.Carries()) {
    reversed += '1';
  }
  if (!hasIntegerDigits && layout.integerPositions - (negative ? 1 : 0) >= 1) {
    reversed += '0';
  }
  if (negative) {
    reversed += '-';
  }
  return {reversed.rbegin(), reversed.rend()};
}

// "%", a blank or "-", the value rounded half up to the mask's integer
// positions less one (at least one digit) plus its decimals, and the exponent.
std::string ExponentText(const ValueDigits& digits, bool negative, const PrintLayout& layout) {
  const int integerDigits = std::max(layout.integerPositions - 1, 1);
  const int significant = integerDigits + layout.decimals;
  std::string kept(static_cast<std::size_t>(significant), '0');
  HalfUpRounding rounding(digits.DigitAtIndex(significant));
  for (int index = significant - 1; index >= 0; --index) {
    kept[static_cast<std::size_t>(index)] = rounding.Next(digits.DigitAtIndex(index));
  }
  int firstPower = digits.FirstPower();
  if (rounding.Carries()) {
    kept.insert(kept.begin(), '1');
    kept.pop_back();
    ++firstPower;
  }
  std::string text = "%";
  text += negative ? '-' : ' ';
  text += kept.substr(0, static_cast<std::size_t>(integerDigits));
  if (layout.point) {
    text += '.';
    text += kept.substr(static_cast<std::size_t>(integerDigits));
  }
  AppendExponent(text, firstPower - (integerDigits - 1));
  return text;
}

std::string PrintedText(std::string_view mask, float value) {
  if (!std::isfinite(value)) {
    return "%" + NumberToText(value);
  }
  const PrintLayout layout = ParsePrintMask(mask);
  const bool negative = value < 0;
  const ValueDigits digits(std::fabs(static_cast<double>(value)));
  const std::string fixed = FixedText(digits, negative, layout);
  const auto width = static_cast<std::size_t>(layout.Width());
  if (fixed.size() <= width) {
    return std::string(width - fixed.size(), ' ') + fixed;
  }
  constexpr std::size_t kMostExtraPositions = 4;
  if (fixed.size() - width <= kMostExtraPositions) {
    return "%" + fixed;
  }
  return ExponentText(digits, negative, layout);
}

// Writes `text` from (row, column) in the screen's text colour and ends the line.
void WritePrinted(TextScreen& screen, std::string_view text, int row, int column) {
  const Attr colour = screen.TextColour();
  int lastRow = row;
  // Cell by cell rather than through PrintColored: the text colour is written
  // as it is, even when it has KeepAttr's value.
  for (char c : text) {
    if (column > kScreenColumns) {
      column = 1;
      ++row;
    }
    if (row <= kScreenRows) {
      screen.WriteCell(screen.CellOffset(row, column), static_cast<std::uint8_t>(c), colour);
    }
    lastRow = row;
    ++column;
  }
  screen.PlaceCursor(static_cast<std::int16_t>(std::min(lastRow + 1, kScreenRows)), 1);
}

// What PrintWithMask writes, or where that is wider than `cells`, its exponent
// form for a mask of one integer digit and as many decimals as fit.
std::string PrintedTextIn(std::string_view mask, float value, int cells) {
  std::string text = PrintedText(mask, value);
  if (static_cast<int>(text.size()) <= cells) {
    return text;
  }
  // "%", the sign position, one digit, "." and the exponent take 8 cells.
  const PrintLayout compact{
      .integerPositions = 2, .point = true, .decimals = std::max(cells - 8, 1)};
  return ExponentText(ValueDigits(std::fabs(static_cast<double>(value))), value < 0, compact);
}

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

void PrintWithMask(TextScreen& screen, std::string_view mask, float value) {
  WritePrinted(screen, PrintedText(mask, value), screen.CursorRow(), screen.CursorColumn());
}

int PrintWithMaskInCells(TextScreen& screen, std::string_view mask, float value, int cells) {
  const std::string text = PrintedTextIn(mask, value, cells);
  const int width = static_cast<int>(text.size());
  WritePrinted(screen, text, screen.CursorRow(), kScreenColumns - width + 1);
  return width;
}

}  // namespace lw::screen
