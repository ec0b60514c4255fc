/*
 * Copies characters from the screen's text buffer into a string, a buffer of cells at a time, and
 * swaps one character for another throughout a string. The two functions share no state.
 */
#include "store/screen_text.h"

#include <algorithm>
#include <array>
#include <span>

namespace lw::store {

void ReadScreenText(screen::TextScreen& screen,
                    const std::int16_t& row,
                    const std::int16_t& column,
                    std::string& text) {
  const int columns = screen.Video().GetVideoMode().columns;
  // With 80 columns, row 2 and column 3 give ((2 - 1) * 80 + 2) * 2 = 164, since each cell takes
  // two bytes.
  const int firstRow = row & 0xFF;
  // Page 0, even when another page is shown.
  std::uint32_t offset = static_cast<std::uint32_t>(((firstRow - 1) * columns + (column - 1)) * 2);
  if (text.empty()) {
    return;
  }
  // A row of cells at a time.
  std::array<screen::TextScreen::Cell, screen::kScreenColumns> cells;
  for (std::size_t first = 0; first < text.size(); first += cells.size()) {
    // The last piece may be shorter: with room for 80 cells, 100 characters are read as 80 and
    // then 20.
    const std::size_t length = std::min(text.size() - first, cells.size());
    screen.ReadCells(offset, std::span(cells.data(), length));
    for (std::size_t i = 0; i < length; ++i) {
      text[first + i] = static_cast<char>(cells[i].character);
    }
    offset += static_cast<std::uint32_t>(length * 2);
  }
}

void ReplaceChar(std::string& text, const std::string& find, const std::string& replacement) {
  if (text.empty() || find.empty() || replacement.empty()) {
    return;
  }
  std::replace(text.begin(), text.end(), find.front(), replacement.front());
}

}  // namespace lw::store
