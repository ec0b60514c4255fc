#pragma once
// Reading characters back from the text screen, and replacing characters in
// a string. Strings are the caller's variables, rewritten in place without a
// change of length.

#include <cstdint>
#include <string>

#include "screen/text_screen.h"

namespace lw::store {

// Fills `text` with the characters of consecutive cells of display page 0,
// from (row, column) on; a row's last column is followed by column 1 of the
// next row. Only the low byte of `row` counts. Cells past the last one of
// the screen are read from the text buffer as it lies behind it.
void ReadScreenText(screen::TextScreen& screen,
                    const std::int16_t& row,
                    const std::int16_t& column,
                    std::string& text);

// Replaces in `text` every character equal to the first of `find` by the
// first of `replacement`; nothing happens when any of the three is empty.
void ReplaceChar(std::string& text, const std::string& find, const std::string& replacement);

}  // namespace lw::store
