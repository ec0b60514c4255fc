#include "platform/ascii_folding.h"

#include <array>
#include <cstdint>

namespace lw::platform {
namespace {

// The letters of code page 437 from 80h to A7h, and ß at E1h, without their
// accents; nullptr for what is not a letter.
constexpr std::array<const char*, 40> kLettersFrom80 = {
    "C",     "u",     "e",     "a",  "a",  "a", "a", "c", "e", "e", "e", "i", "i", "i",
    "A",     "A",     "E",     "ae", "AE", "o", "o", "o", "u", "u", "y", "O", "U", nullptr,
    nullptr, nullptr, nullptr, "f",  "a",  "i", "o", "u", "n", "N", "a", "o"};
constexpr std::uint8_t kSharpS = 0xE1;

}  // namespace

std::string FoldToAscii(std::string_view cp437Text) {
  std::string ascii;
  for (const char c : cp437Text) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code >= 0x20 && code < 0x7F) {
      ascii.push_back(c);
    } else if (code >= 0x80 && code - 0x80u < kLettersFrom80.size() &&
               kLettersFrom80[code - 0x80u] != nullptr) {
      ascii += kLettersFrom80[code - 0x80u];
    } else if (code == kSharpS) {
      ascii += "ss";
    } else {
      ascii.push_back('?');
    }
  }
  return ascii;
}

}  // namespace lw::platform
