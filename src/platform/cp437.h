#pragma once
// Code page 437, the PC's character set, and its Unicode characters: one
// table for the screen, the keyboard and the names of files. Every code has
// a glyph, the control codes 0 to 31 and 127 included (16 is a right-pointing
// triangle, never a control byte).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lw::platform {

// The Unicode character that code `code` shows. Code 0 shows as a blank.
char32_t Cp437ToUnicode(std::uint8_t code);

// The code page 437 code that shows `character`, or nothing where code page
// 437 has no such character. The blank is 32, never 0.
std::optional<std::uint8_t> Cp437FromUnicode(char32_t character);

// A plain ASCII character that looks like code `code`, for a display that
// cannot show the glyph: frames as "-", "=", "|" and "+", blocks as "#",
// triangles as ">" and "<", accented letters without their accents.
char Cp437AsciiLookalike(std::uint8_t code);

// The text in UTF-8, each byte a code page 437 code.
std::string Cp437ToUtf8(std::string_view cp437Text);

// A UTF-8 text (a message of another program) as code page 437 codes to be
// shown: a character that code page 437 lacks, or a part that is not UTF-8,
// becomes "?"; control characters become blanks.
std::string Cp437FromUtf8(std::string_view utf8Text);

}  // namespace lw::platform
