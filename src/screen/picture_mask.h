#pragma once
// Numbers laid into picture masks such as "####.##": as a text exactly as wide
// as the mask for an editable field, or written on the screen for a value that
// is only shown.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "screen/text_screen.h"

namespace lw::screen {

// Lays a number text (as NumberToText makes it) into a picture mask:
//   "+"     first: the sign is always shown ("+" for zero and positive values);
//   "$$"    a "$" in front of the digits (1 integer position);
//   "**"    free positions on the left show "*" (2 integer positions), may be
//           followed by "$" for the "$" in front of the digits;
//   then "#" (an integer position, or a decimal place after the "."), "."
//   (the result has a point) and "," (an integer position; with exactly one
//   "," in the mask the integer digits are grouped by thousands).
// The text is rounded half up to the mask's decimals. A result that needs more
// cells than the mask shows "%" in the first cell and the last characters of
// the number in the others.
//
// The result is always as wide as the mask and lives in this object's buffer
// until the next call: copy it at once. An invalid mask (empty, longer than
// kLargestMask, or holding anything outside the grammar) gives an empty view.
// An empty number text is laid out as zero; a text that is not a number (a
// digit position holding anything but a digit, such as " INF") gives "%" and
// the fill character in the other cells.
class MaskFormatter {
 public:
  // The longest mask accepted: one screen row.
  static constexpr std::size_t kLargestMask = 80;

  std::string_view FormatWithMask(std::string_view numberText, std::string_view mask);

 private:
  std::array<char, kLargestMask> buffer_{};
};

// Writes `value` through a mask of "#" integer positions, then "." and "#"
// decimal places, from the cursor in the screen's text colour, right-aligned in
// the mask's width. The value's 16 significant digits are rounded half up to
// the mask's decimals. A value needing one to four positions more than the
// integer positions is written in full behind a "%"; one needing five or more
// as "%" and an exponent form (123456789 through "####.##" writes
// "% 123.46E+06"). A character that would stand right of column 80 goes to
// column 1 of the next row. Then the line is ended: the cursor goes to column 1
// of the row below the last character written.
//
// Other mask characters count for nothing; a mask without "." writes no point.
// Characters that would fall below row 25 are not written, and the cursor
// stays on row 25 at the bottom of the screen (the screen never scrolls).
// Infinities and NaN write "%" followed by their NumberToText.
void PrintWithMask(TextScreen& screen, std::string_view mask, float value);

// PrintWithMask kept inside the last `cells` cells (at least 10) of the
// cursor's row, so that nothing reaches the next row: the characters
// PrintWithMask writes, when there are at most `cells` of them, end at column
// 80. A value that needs more is written as "%" and PrintWithMask's exponent
// form with as many digits as the cells hold, the value rounded half up to
// cells - 7 significant digits: in 10 cells 1234567 is "% 1.23E+06" and
// -1234567 "%-1.23E+06". The cells left of the value are not written. The line
// is ended as PrintWithMask ends it. Returns the number of cells written.
int PrintWithMaskInCells(TextScreen& screen, std::string_view mask, float value, int cells);

// The characters PrintWithMaskInCells writes, the last of them at column 80.
std::string PrintedTextInCells(std::string_view mask, float value, int cells);

}  // namespace lw::screen
