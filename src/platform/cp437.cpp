/*
 * Converts text between code page 437, where each character is one byte, and Unicode, and gives an
 * ASCII substitute for each code. One constant table, indexed by the code, serves both directions:
 * going to Unicode is a direct lookup, coming back is a search through it. The string functions
 * work a character at a time on top of these two, leaving the UTF-8 encoding and decoding to the
 * helpers of utf8.h. Nothing here changes after start-up, so calls need no order.
 */
#include "platform/cp437.h"

#include <algorithm>
#include <array>

#include "platform/utf8.h"

namespace lw::platform {
namespace {

// One code's two renderings. Sixteen bits are enough because no glyph of the code page lies above
// U+FFFF. The substitute is a single character, so replacing a glyph by it keeps a text's length
// and its columns.
struct Glyph {
  char16_t unicode;
  char ascii;  // a look-alike where the glyph cannot be shown
};

// In code order, 00h to FFh.
constexpr std::array<Glyph, 256> kGlyphs{{
    {0x0020, ' '}, {0x263A, 'o'}, {0x263B, 'o'},  {0x2665, '+'},  {0x2666, '+'}, {0x2663, '+'},
    {0x2660, '+'}, {0x2022, '*'}, {0x25D8, '#'},  {0x25CB, 'o'},  {0x25D9, '#'}, {0x2642, '+'},
    {0x2640, '+'}, {0x266A, '+'}, {0x266B, '+'},  {0x263C, '*'},  {0x25BA, '>'}, {0x25C4, '<'},
    {0x2195, '|'}, {0x203C, '!'}, {0x00B6, 'P'},  {0x00A7, 'S'},  {0x25AC, '#'}, {0x21A8, '|'},
    {0x2191, '^'}, {0x2193, 'v'}, {0x2192, '>'},  {0x2190, '<'},  {0x221F, '+'}, {0x2194, '-'},
    {0x25B2, '^'}, {0x25BC, 'v'}, {0x0020, ' '},  {0x0021, '!'},  {0x0022, '"'}, {0x0023, '#'},
    {0x0024, '$'}, {0x0025, '%'}, {0x0026, '&'},  {0x0027, '\''}, {0x0028, '('}, {0x0029, ')'},
    {0x002A, '*'}, {0x002B, '+'}, {0x002C, ','},  {0x002D, '-'},  {0x002E, '.'}, {0x002F, '/'},
    {0x0030, '0'}, {0x0031, '1'}, {0x0032, '2'},  {0x0033, '3'},  {0x0034, '4'}, {0x0035, '5'},
    {0x0036, '6'}, {0x0037, '7'}, {0x0038, '8'},  {0x0039, '9'},  {0x003A, ':'}, {0x003B, ';'},
    {0x003C, '<'}, {0x003D, '='}, {0x003E, '>'},  {0x003F, '?'},  {0x0040, '@'}, {0x0041, 'A'},
    {0x0042, 'B'}, {0x0043, 'C'}, {0x0044, 'D'},  {0x0045, 'E'},  {0x0046, 'F'}, {0x0047, 'G'},
    {0x0048, 'H'}, {0x0049, 'I'}, {0x004A, 'J'},  {0x004B, 'K'},  {0x004C, 'L'}, {0x004D, 'M'},
    {0x004E, 'N'}, {0x004F, 'O'}, {0x0050, 'P'},  {0x0051, 'Q'},  {0x0052, 'R'}, {0x0053, 'S'},
    {0x0054, 'T'}, {0x0055, 'U'}, {0x0056, 'V'},  {0x0057, 'W'},  {0x0058, 'X'}, {0x0059, 'Y'},
    {0x005A, 'Z'}, {0x005B, '['}, {0x005C, '\\'}, {0x005D, ']'},  {0x005E, '^'}, {0x005F, '_'},
    {0x0060, '`'}, {0x0061, 'a'}, {0x0062, 'b'},  {0x0063, 'c'},  {0x0064, 'd'}, {0x0065, 'e'},
    {0x0066, 'f'}, {0x0067, 'g'}, {0x0068, 'h'},  {0x0069, 'i'},  {0x006A, 'j'}, {0x006B, 'k'},
    {0x006C, 'l'}, {0x006D, 'm'}, {0x006E, 'n'},  {0x006F, 'o'},  {0x0070, 'p'}, {0x0071, 'q'},
    {0x0072, 'r'}, {0x0073, 's'}, {0x0074, 't'},  {0x0075, 'u'},  {0x0076, 'v'}, {0x0077, 'w'},
    {0x0078, 'x'}, {0x0079, 'y'}, {0x007A, 'z'},  {0x007B, '{'},  {0x007C, '|'}, {0x007D, '}'},
    {0x007E, '~'}, {0x2302, '#'}, {0x00C7, 'C'},  {0x00FC, 'u'},  {0x00E9, 'e'}, {0x00E2, 'a'},
    {0x00E4, 'a'}, {0x00E0, 'a'}, {0x00E5, 'a'},  {0x00E7, 'c'},  {0x00EA, 'e'}, {0x00EB, 'e'},
    {0x00E8, 'e'}, {0x00EF, 'i'}, {0x00EE, 'i'},  {0x00EC, 'i'},  {0x00C4, 'A'}, {0x00C5, 'A'},
    {0x00C9, 'E'}, {0x00E6, 'e'}, {0x00C6, 'E'},  {0x00F4, 'o'},  {0x00F6, 'o'}, {0x00F2, 'o'},
    {0x00FB, 'u'}, {0x00F9, 'u'}, {0x00FF, 'y'},  {0x00D6, 'O'},  {0x00DC, 'U'}, {0x00A2, 'c'},
    {0x00A3, 'L'}, {0x00A5, 'Y'}, {0x20A7, 'P'},  {0x0192, 'f'},  {0x00E1, 'a'}, {0x00ED, 'i'},
    {0x00F3, 'o'}, {0x00FA, 'u'}, {0x00F1, 'n'},  {0x00D1, 'N'},  {0x00AA, 'a'}, {0x00BA, 'o'},
    {0x00BF, '?'}, {0x2310, '-'}, {0x00AC, '-'},  {0x00BD, '%'},  {0x00BC, '%'}, {0x00A1, '!'},
    {0x00AB, '<'}, {0x00BB, '>'}, {0x2591, '#'},  {0x2592, '#'},  {0x2593, '#'}, {0x2502, '|'},
    {0x2524, '+'}, {0x2561, '+'}, {0x2562, '+'},  {0x2556, '+'},  {0x2555, '+'}, {0x2563, '+'},
    {0x2551, '|'}, {0x2557, '+'}, {0x255D, '+'},  {0x255C, '+'},  {0x255B, '+'}, {0x2510, '+'},
    {0x2514, '+'}, {0x2534, '+'}, {0x252C, '+'},  {0x251C, '+'},  {0x2500, '-'}, {0x253C, '+'},
    {0x255E, '+'}, {0x255F, '+'}, {0x255A, '+'},  {0x2554, '+'},  {0x2569, '+'}, {0x2566, '+'},
    {0x2560, '+'}, {0x2550, '='}, {0x256C, '+'},  {0x2567, '+'},  {0x2568, '+'}, {0x2564, '+'},
    {0x2565, '+'}, {0x2559, '+'}, {0x2558, '+'},  {0x2552, '+'},  {0x2553, '+'}, {0x256B, '+'},
    {0x256A, '+'}, {0x2518, '+'}, {0x250C, '+'},  {0x2588, '#'},  {0x2584, '#'}, {0x258C, '#'},
    {0x2590, '#'}, {0x2580, '#'}, {0x03B1, 'a'},  {0x00DF, 's'},  {0x0393, 'G'}, {0x03C0, 'n'},
    {0x03A3, 'E'}, {0x03C3, 'o'}, {0x00B5, 'u'},  {0x03C4, 't'},  {0x03A6, 'O'}, {0x0398, 'O'},
    {0x03A9, 'O'}, {0x03B4, 'd'}, {0x221E, '8'},  {0x03C6, 'o'},  {0x03B5, 'e'}, {0x2229, 'n'},
    {0x2261, '='}, {0x00B1, '+'}, {0x2265, '>'},  {0x2264, '<'},  {0x2320, '|'}, {0x2321, '|'},
    {0x00F7, '/'}, {0x2248, '~'}, {0x00B0, 'o'},  {0x2219, '.'},  {0x00B7, '.'}, {0x221A, 'v'},
    {0x207F, 'n'}, {0x00B2, '2'}, {0x25A0, '#'},  {0x00A0, ' '},
}};

}  // namespace

// A code's position in the table is its value, and the table has 256 entries, so no code can fall
// outside it. Codes below 20h give their pictures, not control characters: 01h gives U+263A.
char32_t Cp437ToUnicode(std::uint8_t code) {
  return kGlyphs[code].unicode;
}

// Searches the table in code order, so U+00E9 is found at 82h. Control characters such as U+000A
// are not in the table, which holds pictures at those codes, and give nothing, as does a character
// above U+FFFF.
std::optional<std::uint8_t> Cp437FromUnicode(char32_t character) {
  // Code 0 shares the blank's glyph; the blank itself is 32.
  for (unsigned code = 1; code < kGlyphs.size(); ++code) {
    if (kGlyphs[code].unicode == character) {
      return static_cast<std::uint8_t>(code);
    }
  }
  return std::nullopt;
}

// Gives exactly one printable character for every code, so E1h (ß) becomes "s" here, where
// FoldToAscii lengthens it to "ss".
char Cp437AsciiLookalike(std::uint8_t code) {
  return kGlyphs[code].ascii;
}

std::string Cp437ToUtf8(std::string_view cp437Text) {
  // The printable ASCII codes are their own glyphs: a text of only those (as
  // most are: the batch modes turn every text of every order through here)
  // is copied whole, and the rest from the first other code on.
  const auto printable = [](char c) { return c >= 0x20 && c <= 0x7E; };
  // The test holds whether char is signed or not: a byte from 80h up is either negative, and below
  // 20h, or above 7Eh.
  const auto other = std::find_if_not(cp437Text.begin(), cp437Text.end(), printable);
  std::string out(cp437Text.begin(), other);
  if (other == cp437Text.end()) {
    return out;
  }
  // A glyph outside ASCII takes two or three bytes in UTF-8, so the result outgrows the input. The
  // eight spare bytes cover a few such glyphs, and the string grows by itself beyond that.
  // "CAF\x90" reserves 12 and ends as 5 bytes: "CAF", then C3h 89h.
  out.reserve(cp437Text.size() + 8);
  for (auto c = other; c != cp437Text.end(); ++c) {
    if (printable(*c)) {
      out.push_back(*c);
    } else {
      AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(*c)));
    }
  }
  return out;
}

// Gives one byte for each character decoded, so "CAFÉ", five bytes of UTF-8, becomes four. Code 0
// does not survive a round trip: it goes out as a blank and comes back as 20h.
std::string Cp437FromUtf8(std::string_view utf8Text) {
  std::string out;
  for (const char32_t character : CharactersFromUtf8(utf8Text)) {
    // Tested before the search, which finds no control character and would leave a "?" for each; a
    // tab or a line's end becomes one blank instead. The result can still hold bytes below 20h,
    // since U+263A gives 01h.
    if (character < 0x20 || character == 0x7F) {
      out.push_back(' ');
    } else if (const auto code = Cp437FromUnicode(character)) {
      out.push_back(static_cast<char>(*code));
    } else {
      out.push_back('?');  // a bad part of the text is U+FFFD, which code page 437 lacks
    }
  }
  return out;
}

}  // namespace lw::platform
