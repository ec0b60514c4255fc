#include "platform/terminal/glyph_table.h"

#include <cwchar>
#include <string>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace lw::platform {

GlyphTable::GlyphTable(bool utf8) {
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    const char32_t character = Cp437ToUnicode(byte);
    std::string bytes;
    // A glyph that would not take exactly one cell would push the row out of place.
    if (utf8 && ::wcwidth(static_cast<wchar_t>(character)) == 1) {
      AppendUtf8(bytes, character);
    } else {
      bytes.push_back(Cp437AsciiLookalike(byte));
    }
    Glyph& glyph = glyphs_[static_cast<std::size_t>(code)];
    glyph.length = static_cast<std::uint8_t>(bytes.size());
    bytes.copy(glyph.bytes.data(), bytes.size());
  }
}

}  // namespace lw::platform
