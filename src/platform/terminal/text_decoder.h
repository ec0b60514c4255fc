#pragma once
// Typed and pasted text as the locale's character set has it: UTF-8 under a
// UTF-8 locale and under the C locale (whose ASCII a UTF-8 terminal extends),
// any other character set (Latin-1 and the like) through iconv. One
// character at a time, so that a byte that is no character costs only
// itself.

#include <memory>
#include <string_view>

#include "platform/utf8.h"

namespace lw::platform {

class TextDecoder {
 public:
  // UTF-8.
  TextDecoder() = default;
  // For the character set `codeset` as nl_langinfo(CODESET) names it. A
  // character set that iconv does not know is taken as UTF-8.
  static TextDecoder ForCodeset(std::string_view codeset);

  // The character at the start of `bytes` (at least one byte).
  // An incomplete character's `length` is that of the bytes so far.
  DecodedCharacter Decode(std::string_view bytes) const;

 private:
  struct Converter;
  std::shared_ptr<Converter> converter_;  // none for UTF-8
};

}  // namespace lw::platform
