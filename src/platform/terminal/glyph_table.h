#pragma once
// The bytes that show each code page 437 character on the terminal: its
// glyph in UTF-8 where the locale is UTF-8 and the glyph takes one cell,
// otherwise its ASCII look-alike.

#include <array>
#include <cstdint>
#include <string_view>

namespace lw::platform {

class GlyphTable {
 public:
  // With `utf8`, the glyphs in UTF-8 (their widths as the current locale
  // has them); without, every glyph an ASCII look-alike.
  explicit GlyphTable(bool utf8);

  std::string_view Of(std::uint8_t code) const {
    const Glyph& glyph = glyphs_[code];
    return {glyph.bytes.data(), glyph.length};
  }

 private:
  struct Glyph {
    std::array<char, 4> bytes{};
    std::uint8_t length = 0;
  };
  std::array<Glyph, 256> glyphs_{};
};

}  // namespace lw::platform
