/*
 * Keeps the last printed value of a form row, so that showing it again costs no new formatting.
 * The work is kept in two stages: the text depends on mask, value and width, the screen cells on
 * that text and the colour. The cells handed out are a view into the kept entry, to be used before
 * the entry is made again.
 */
#include "app/value_texts.h"

#include <algorithm>
#include <bit>

#include "screen/cell_lanes.h"
#include "screen/picture_mask.h"

namespace lw::app {

ValueTexts::Shown& ValueTexts::Kept(int row, std::string_view mask, float value, int cells) {
  // Compared as bits, a NaN matches itself and is not formatted anew each time, while 0.0 and -0.0
  // count as different.
  const auto bits = std::bit_cast<std::uint32_t>(value);
  // Row 1 takes the first entry. Rows that share an entry still get the right text, since all that
  // shapes it is compared.
  Shown& shown = rows_[static_cast<std::size_t>(row - 1) % rows_.size()];
  if (!shown.made || shown.valueBits != bits || shown.cells != cells || shown.mask != mask) {
    shown.text = screen::PrintedTextInCells(mask, value, cells);
    shown.mask = mask;
    shown.valueBits = bits;
    shown.cells = cells;
    shown.made = true;
    shown.laid = false;
  }
  return shown;
}

std::string_view ValueTexts::TextFor(int row, std::string_view mask, float value, int cells) {
  return Kept(row, mask, value, cells).text;
}

ValueTexts::LaidValue ValueTexts::CellsFor(int row,
                                           std::string_view mask,
                                           float value,
                                           int cells,
                                           screen::Attr colour) {
  Shown& shown = Kept(row, mask, value, std::min(cells, platform::kScreenColumns));
  const auto count = static_cast<std::size_t>(shown.cells);
  // PrintedTextInCells never gives more characters than the cells.
  const std::size_t blanks = count - std::min(shown.text.size(), count);
  // With 10 cells and a text of 6, cells 0 to 3 become black blanks and 4 to 9 hold the text. A
  // new colour alone lays the cells again without formatting.
  if (!shown.laid || shown.colour != colour) {
    std::fill_n(shown.laidCells.begin(), blanks, screen::TextScreen::Cell{' ', 0});
    screen::LayCells(
        std::span(reinterpret_cast<const std::uint8_t*>(shown.text.data()), count - blanks), colour,
        shown.laidCells.data() + blanks);
    shown.colour = colour;
    shown.laid = true;
  }
  return {std::span(shown.laidCells.data(), count), blanks};
}

}  // namespace lw::app
