#pragma once
// Text from outside the program (a file's name, an argument, the
// environment, another program's words) made safe to show on a terminal or
// to write into a message: a terminal obeys control characters, so none of
// them may pass. A cell's bytes are made safe by showing their code page 437
// glyphs instead (Cp437ToUtf8 in cp437.h): every code has one.

#include <string>
#include <string_view>

namespace lw::platform {

// The text with every control character shown as "?": C0 (0 to 31), DEL
// and C1 (U+0080 to U+009F), which an 8-bit terminal obeys as raw bytes
// 0x80 to 0x9F; and every byte that is not part of a well-formed UTF-8
// character (so no raw 0x80 to 0x9F either). Other characters stay as they are.
std::string SafeText(std::string_view text);

}  // namespace lw::platform
