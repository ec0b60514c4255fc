#pragma once
// Text in code page 437 as plain ASCII, for names that other programs show
// without knowing their encoding (a spooler's job title, which a PDF reader
// shows as Latin-1): each accented letter as its letter, each other
// character outside ASCII as "?".

#include <string>
#include <string_view>

namespace lw::platform {

// "CAF\x90" (CAFÉ) gives "CAFE", "\xE1" (ß) "ss", "\xCD" (a frame line) "?".
std::string FoldToAscii(std::string_view cp437Text);

}  // namespace lw::platform
