#include "app/value_texts.h"

#include <bit>

#include "screen/picture_mask.h"

namespace lw::app {

std::string_view ValueTexts::TextFor(int row, std::string_view mask, float value, int cells) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  Shown& shown = rows_[static_cast<std::size_t>(row - 1) % rows_.size()];
  if (!shown.made || shown.valueBits != bits || shown.cells != cells || shown.mask != mask) {
    shown.text = screen::PrintedTextInCells(mask, value, cells);
    shown.mask = mask;
    shown.valueBits = bits;
    shown.cells = cells;
    shown.made = true;
  }
  return shown.text;
}

}  // namespace lw::app
