// PrintWithMask: a value written on the screen through a mask of "#", "."
// and "#", rounded half up from its 16 significant digits.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "screen/half_up_rounding.h"
#include "screen/number_text.h"
#include "screen/picture_mask.h"

namespace lw::screen {
namespace {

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

// FixedText from the value already scaled and rounded (QuickScaledHalfUp).
std::string QuickFixedText(std::int64_t scaled, bool negative, const PrintLayout& layout) {
  // Written from the right: the decimals, the point, the whole digits, the sign.
  char text[32];
  char* const end = text + sizeof text;
  char* at = end;
  for (int decimal = 0; decimal < layout.decimals; ++decimal) {
    *--at = static_cast<char>('0' + scaled % 10);
    scaled /= 10;
  }
  if (layout.point) {
    *--at = '.';
  }
  if (scaled > 0) {
    for (; scaled > 0; scaled /= 10) {
      *--at = static_cast<char>('0' + scaled % 10);
    }
  } else if (layout.integerPositions - (negative ? 1 : 0) >= 1) {
    *--at = '0';
  }
  if (negative) {
    *--at = '-';
  }
  return std::string(at, end);
}

std::string PrintedText(std::string_view mask, float value) {
  if (!std::isfinite(value)) {
    return "%" + NumberToText(value);
  }
  const PrintLayout layout = ParsePrintMask(mask);
  const bool negative = value < 0;
  const std::optional<std::int64_t> quick = QuickScaledHalfUp(std::fabs(value), layout.decimals);
  const ValueDigits digits(quick ? 0.0 : std::fabs(static_cast<double>(value)));
  std::string fixed =
      quick ? QuickFixedText(*quick, negative, layout) : FixedText(digits, negative, layout);
  const auto width = static_cast<std::size_t>(layout.Width());
  if (fixed.size() <= width) {
    fixed.insert(0, width - fixed.size(), ' ');  // in place: the reader prints every amount
    return fixed;
  }
  constexpr std::size_t kMostExtraPositions = 4;
  if (fixed.size() - width <= kMostExtraPositions) {
    return "%" + fixed;
  }
  return ExponentText(ValueDigits(std::fabs(static_cast<double>(value))), negative, layout);
}

// Writes `text` from (row, column) in the screen's text colour and ends the line.
void WritePrinted(TextScreen& screen, std::string_view text, int row, int column) {
  const Attr colour = screen.TextColour();
  int lastRow = row;
  // In runs of cells rather than through PrintColored: the text colour is
  // written as it is, even when it has KeepAttr's value. A run ends at the
  // row's end; nothing is written below the last row.
  std::array<TextScreen::Cell, kScreenColumns> cells;
  std::size_t count = 0;
  const auto writeRun = [&] {
    if (count > 0 && lastRow <= kScreenRows) {
      screen.WriteCells(screen.CellOffset(lastRow, column - static_cast<int>(count)),
                        std::span(cells.data(), count));
    }
    count = 0;
  };
  for (char c : text) {
    if (column > kScreenColumns) {
      writeRun();
      column = 1;
      ++row;
    }
    lastRow = row;
    cells[count++] = {static_cast<std::uint8_t>(c), colour};
    ++column;
  }
  writeRun();
  screen.PlaceCursor(static_cast<std::int16_t>(std::min(lastRow + 1, kScreenRows)), 1);
}

}  // namespace

std::string PrintedTextInCells(std::string_view mask, float value, int cells) {
  std::string text = PrintedText(mask, value);
  if (static_cast<int>(text.size()) <= cells) {
    return text;
  }
  // "%", the sign position, one digit, "." and the exponent take 8 cells.
  const PrintLayout compact{
      .integerPositions = 2, .point = true, .decimals = std::max(cells - 8, 1)};
  return ExponentText(ValueDigits(std::fabs(static_cast<double>(value))), value < 0, compact);
}

void PrintWithMask(TextScreen& screen, std::string_view mask, float value) {
  WritePrinted(screen, PrintedText(mask, value), screen.CursorRow(), screen.CursorColumn());
}

int PrintWithMaskInCells(TextScreen& screen, std::string_view mask, float value, int cells) {
  const std::string text = PrintedTextInCells(mask, value, cells);
  const int width = static_cast<int>(text.size());
  WritePrinted(screen, text, screen.CursorRow(), kScreenColumns - width + 1);
  return width;
}

}  // namespace lw::screen
