#pragma once
// Text written the way the console's character output writes it: from the
// cursor, wrapping at the end of a row, scrolling the whole screen up at the
// bottom. Only the end of the program uses it, for its last message.

#include <string_view>

#include "screen/text_screen.h"

namespace lw::screen {

// Writes `text` in the screen's text colour; "\r" and "\n" move the cursor.
void WriteTeletype(TextScreen& screen, std::string_view text);

}  // namespace lw::screen
