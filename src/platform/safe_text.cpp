#include "platform/safe_text.h"

#include <cstdint>

namespace lw::platform {
namespace {

// The length of the well-formed UTF-8 character at the start of `text` and
// the character, or a length of 0 where there is none (a stray continuation
// byte, a lead byte without its continuation, an overlong form, a surrogate,
// beyond U+10FFFF).
struct Decoded {
  std::size_t length = 0;
  char32_t character = 0;
};

Decoded DecodeStrictly(std::string_view text) {
  const auto lead = static_cast<std::uint8_t>(text[0]);
  if (lead < 0x80) {
    return {1, lead};
  }
  std::size_t length = 0;
  char32_t character = 0;
  char32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    character = lead & 0x1F;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    character = lead & 0x0F;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    character = lead & 0x07;
    smallest = 0x10000;
  } else {
    return {};
  }
  if (text.size() < length) {
    return {};
  }
  for (std::size_t next = 1; next < length; ++next) {
    const auto byte = static_cast<std::uint8_t>(text[next]);
    if ((byte & 0xC0) != 0x80) {
      return {};
    }
    character = (character << 6) | (byte & 0x3F);
  }
  if (character < smallest || character > 0x10FFFF ||
      (character >= 0xD800 && character <= 0xDFFF)) {
    return {};
  }
  return {length, character};
}

bool IsControl(char32_t character) {
  return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

}  // namespace

std::string SafeText(std::string_view text) {
  std::string safe;
  safe.reserve(text.size());
  while (!text.empty()) {
    const Decoded decoded = DecodeStrictly(text);
    if (decoded.length == 0 || IsControl(decoded.character)) {
      safe += '?';
      text.remove_prefix(decoded.length == 0 ? 1 : decoded.length);
      continue;
    }
    safe.append(text.substr(0, decoded.length));
    text.remove_prefix(decoded.length);
  }
  return safe;
}

}  // namespace lw::platform
