#pragma once
// Typed and pasted text as the locale's character set has it: UTF-8 under a
// UTF-8 locale and under the C locale (whose ASCII a UTF-8 terminal extends),
// any other character set (Latin-1 and the like) through iconv. One
// character at a time, so that a byte that is no character costs only
// itself.

#include <cstddef>
#include <memory>
#include <string_view>

namespace lw::platform {

class TextDecoder {
 public:
  // UTF-8.
  TextDecoder() = default;
  // For the character set `codeset` as nl_langinfo(CODESET) names it. A
  // character set that iconv does not know is taken as UTF-8.
  static TextDecoder ForCodeset(std::string_view codeset);

  struct Result {
    enum class Kind {
      kCharacter,   // `character`, from the first `length` bytes
      kInvalid,     // the first byte is no character, nor the start of one
      kIncomplete,  // the bytes so far begin a character: more are to come
    };
    Kind kind = Kind::kInvalid;
    std::size_t length = 1;
    char32_t character = 0;
  };
  // The character at the start of `bytes` (at least one byte).
  Result Decode(std::string_view bytes) const;

  // True for UTF-8: bytes below 128 are always ASCII, never part of another
  // character.
  bool IsUtf8() const { return converter_ == nullptr; }

 private:
  struct Converter;
  std::shared_ptr<Converter> converter_;  // none for UTF-8
};

}  // namespace lw::platform
