#include "platform/safe_text.h"

#include <algorithm>

#include "platform/utf8.h"

namespace lw::platform {
namespace {

bool IsControl(char32_t character) {
  return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

}  // namespace

std::string SafeText(std::string_view text) {
  // Printable ASCII is safe as it is: such a text (as most file names are:
  // the batch modes name every file of a folder) is copied whole.
  if (std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; })) {
    return std::string(text);
  }
  std::string safe;
  safe.reserve(text.size());
  while (!text.empty()) {
    const DecodedCharacter decoded = DecodeUtf8(text);
    if (decoded.kind == DecodedCharacter::Kind::kCharacter && !IsControl(decoded.character)) {
      safe.append(text.substr(0, decoded.length));
    } else {
      safe += '?';  // a control character, or bytes that are no character
    }
    text.remove_prefix(decoded.length);
  }
  return safe;
}

}  // namespace lw::platform
