/*
 * Reads the characters of screen cells from the text buffer into a string, and swaps one character
 * for another within a string; the length the string already has decides how many cells are read.
 */
#include "store/screen_text.h"

#include <algorithm>

namespace lw::store {

void ReadScreenText(screen::TextScreen& screen,
                    const std::int16_t& row,
                    const std::int16_t& column,
                    std::string& text) {
  const int columns = screen.Video().GetVideoMode().columns;
  const int firstRow = row & 0xFF;
  // Page 0, even when another page is shown.
  std::uint32_t offset = static_cast<std::uint32_t>(((firstRow - 1) * columns + (column - 1)) * 2);
  if (text.empty()) {
    return;
  }
  for (char& character : text) {
    character = static_cast<char>(screen.ReadByte(offset));
    // A cell is two bytes; this skips its attribute.
    offset += 2;
  }
}

void ReplaceChar(std::string& text, const std::string& find, const std::string& replacement) {
  if (text.empty() || find.empty() || replacement.empty()) {
    return;
  }
  std::replace(text.begin(), text.end(), find.front(), replacement.front());
}

}  // namespace lw::store
