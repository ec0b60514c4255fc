/*
 * Fills a table once, at construction, with the bytes that each of the 256 character codes puts on
 * the terminal. Each code becomes a Unicode character, whose width decides between UTF-8 and a
 * look-alike. The widths come from wcwidth, so the locale must be set before a table is built; a
 * later change does not alter it.
 */
#include "platform/terminal/glyph_table.h"

#include <algorithm>
#include <array>
#include <cwchar>
#include <string>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace lw::platform {
namespace {

// Both ends belong to the range. The search needs the ranges sorted and apart from each other.
struct CodeRange {
  char32_t first;
  char32_t last;
};

// The code page 437 glyphs whose East Asian Width is Ambiguous (Unicode
// 14), in ranges of code points, ascending.
constexpr std::array<CodeRange, 63> kAmbiguousGlyphs{{
    {0x00A1, 0x00A1}, {0x00A7, 0x00A7}, {0x00AA, 0x00AA}, {0x00B0, 0x00B2}, {0x00B6, 0x00B7},
    {0x00BA, 0x00BA}, {0x00BC, 0x00BD}, {0x00BF, 0x00BF}, {0x00C6, 0x00C6}, {0x00DF, 0x00E1},
    {0x00E6, 0x00E6}, {0x00E8, 0x00EA}, {0x00EC, 0x00ED}, {0x00F2, 0x00F3}, {0x00F7, 0x00F7},
    {0x00F9, 0x00FA}, {0x00FC, 0x00FC}, {0x0393, 0x0393}, {0x0398, 0x0398}, {0x03A3, 0x03A3},
    {0x03A6, 0x03A6}, {0x03A9, 0x03A9}, {0x03B1, 0x03B1}, {0x03B4, 0x03B5}, {0x03C0, 0x03C0},
    {0x03C3, 0x03C4}, {0x03C6, 0x03C6}, {0x2022, 0x2022}, {0x207F, 0x207F}, {0x2190, 0x2195},
    {0x221A, 0x221A}, {0x221E, 0x221F}, {0x2229, 0x2229}, {0x2248, 0x2248}, {0x2261, 0x2261},
    {0x2264, 0x2265}, {0x2500, 0x2500}, {0x2502, 0x2502}, {0x250C, 0x250C}, {0x2510, 0x2510},
    {0x2514, 0x2514}, {0x2518, 0x2518}, {0x251C, 0x251C}, {0x2524, 0x2524}, {0x252C, 0x252C},
    {0x2534, 0x2534}, {0x253C, 0x253C}, {0x2550, 0x256C}, {0x2580, 0x2580}, {0x2584, 0x2584},
    {0x2588, 0x2588}, {0x258C, 0x258C}, {0x2592, 0x2593}, {0x25A0, 0x25A0}, {0x25B2, 0x25B2},
    {0x25BC, 0x25BC}, {0x25CB, 0x25CB}, {0x2640, 0x2640}, {0x2642, 0x2642}, {0x2660, 0x2660},
    {0x2663, 0x2663}, {0x2665, 0x2665}, {0x266A, 0x266A},
}};

}  // namespace

bool IsAmbiguousWidth(char32_t character) {
  // Finds the first range that starts beyond the character, so only the one before it can hold it:
  // 0x00B1 stops at 0x00B6 and falls within 0x00B0 to 0x00B2, while 0x00B3 is past that end. Below
  // 0x00A1 there is no range before.
  const auto after =
      std::upper_bound(kAmbiguousGlyphs.begin(), kAmbiguousGlyphs.end(), character,
                       [](char32_t c, const CodeRange& range) { return c < range.first; });
  return after != kAmbiguousGlyphs.begin() && character <= std::prev(after)->last;
}

GlyphTable::GlyphTable(bool utf8, bool ambiguousWide) {
  // An int, since a std::uint8_t would wrap at 255 and never end the loop.
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    const char32_t character = Cp437ToUnicode(byte);
    std::string bytes;
    // A glyph that would not take exactly one cell would push the row out of place.
    if (utf8 && ::wcwidth(static_cast<wchar_t>(character)) == 1 &&
        !(ambiguousWide && IsAmbiguousWidth(character))) {
      AppendUtf8(bytes, character);
    } else {
      bytes.push_back(Cp437AsciiLookalike(byte));
    }
    Glyph& glyph = glyphs_[static_cast<std::size_t>(code)];
    glyph.length = static_cast<std::uint8_t>(bytes.size());
    // Copies no terminating null: the length alone marks the end.
    bytes.copy(glyph.bytes.data(), bytes.size());
  }
}

}  // namespace lw::platform
