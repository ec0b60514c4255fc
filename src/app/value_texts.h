#pragma once
// The texts of the values last shown in the value column, row by row. The
// totals are shown again after every price, cleared item and charge, mostly
// unchanged: a text, and the cells it is laid in, are made again only where
// the value, the mask or the colour differs.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/screen_size.h"
#include "screen/text_screen.h"

namespace lw::app {

class ValueTexts {
 public:
  // PrintedTextInCells(mask, value, cells) for a value shown on `row` (from
  // 1); the text lives until the next call for the same row.
  std::string_view TextFor(int row, std::string_view mask, float value, int cells);

  // The last `cells` cells of `row` (at most a row of them) showing the
  // value: blanks in black on black, then TextFor's text in `colour`; and
  // how many of them are blanks. The cells live until the next call for the
  // same row.
  struct LaidValue {
    std::span<const screen::TextScreen::Cell> cells;
    std::size_t blanks = 0;
  };
  LaidValue CellsFor(int row, std::string_view mask, float value, int cells, screen::Attr colour);

 private:
  struct Shown {
    bool made = false;
    std::string mask;
    std::uint32_t valueBits = 0;  // the value's own bits: -0 and each NaN apart
    int cells = 0;
    std::string text;
    // The text laid into cells, and in which colour; stale when the text is made again.
    bool laid = false;
    screen::Attr colour = 0;
    std::array<screen::TextScreen::Cell, platform::kScreenColumns> laidCells;
  };
  Shown& Kept(int row, std::string_view mask, float value, int cells);

  std::array<Shown, platform::kScreenRows> rows_;
};

}  // namespace lw::app
