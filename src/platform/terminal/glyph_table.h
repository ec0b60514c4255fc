#pragma once
// The bytes that show each code page 437 character on the terminal: its
// glyph in UTF-8 where the locale is UTF-8 and the glyph takes one cell,
// otherwise its ASCII look-alike.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lw::platform {

// True for the code points of ambiguous East Asian width among the code
// page 437 glyphs.
bool IsAmbiguousWidth(char32_t character);

class GlyphTable {
 public:
  // With `utf8`, the glyphs in UTF-8 (their widths as the current locale
  // has them); without, every glyph an ASCII look-alike. With
  // `ambiguousWide` (a terminal that draws the characters of ambiguous
  // width two cells wide), those characters as their look-alikes too.
  explicit GlyphTable(bool utf8, bool ambiguousWide = false);

  std::string_view Of(std::uint8_t code) const {
    const Glyph& glyph = glyphs_[code];
    return {glyph.bytes.data(), glyph.length};
  }
  // Puts the glyph's bytes at `at` and returns the place after them. `at`
  // must have room for kWidest bytes: all four are copied, whatever the
  // glyph's length, which spares a branch per cell on the screen writer's
  // run of cells.
  static constexpr std::size_t kWidest = 4;
  char* Put(std::uint8_t code, char* at) const {
    const Glyph& glyph = glyphs_[code];
    std::memcpy(at, glyph.bytes.data(), kWidest);
    return at + glyph.length;
  }

 private:
  // Eight bytes, so that a glyph is found by its code without a multiply.
  struct alignas(8) Glyph {
    std::array<char, kWidest> bytes{};
    std::uint8_t length = 0;
  };
  std::array<Glyph, 256> glyphs_{};
};

}  // namespace lw::platform
