#pragma once
// UTF-8, strictly: the one decoder of the program (typed and pasted text,
// other programs' messages, patterns on the command line) and its encoder.
// Valid means what the Unicode standard calls well-formed: no overlong form,
// no surrogate, nothing beyond U+10FFFF, no stray continuation byte.

#include <cstddef>
#include <string>
#include <string_view>

namespace lw::platform {

struct DecodedCharacter {
  enum class Kind {
    kCharacter,   // `character`, from the first `length` bytes
    kInvalid,     // the first `length` bytes are no character: a byte that
                  // cannot begin one, or a beginning cut off by a byte that
                  // cannot go on with it (the "maximal subpart")
    kIncomplete,  // all `length` bytes begin a character: more are to come
  };
  Kind kind = Kind::kInvalid;
  std::size_t length = 1;
  char32_t character = 0;
  friend bool operator==(const DecodedCharacter&, const DecodedCharacter&) = default;
};

// The character at the start of `bytes` (at least one byte).
DecodedCharacter DecodeUtf8(std::string_view bytes);

// The characters of a whole text; each bad part, and a character cut off at
// the end, is one U+FFFD.
inline constexpr char32_t kReplacementCharacter = U'\uFFFD';
std::u32string CharactersFromUtf8(std::string_view text);
// How many characters CharactersFromUtf8 finds in `text`.
std::size_t CountUtf8Characters(std::string_view text);

// Appends `character` in UTF-8.
void AppendUtf8(std::string& out, char32_t character);

}  // namespace lw::platform
