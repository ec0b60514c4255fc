#include "platform/pc_keys.h"

#include <array>
#include <string_view>

namespace lw::platform::keys {
namespace {

// The rows of the US keyboard: each character with the scan code of its key,
// unshifted and shifted. A row's keys have consecutive scan codes.
struct KeyRow {
  std::uint8_t firstScanCode;
  std::string_view plain;
  std::string_view shifted;
};
constexpr std::array<KeyRow, 5> kKeyRows{{
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    {0x39, " ", " "},
}};

std::optional<std::uint8_t> ScanCodeOf(char character) {
  for (const KeyRow& row : kKeyRows) {
    for (std::string_view keys : {row.plain, row.shifted}) {
      if (const auto at = keys.find(character); at != std::string_view::npos) {
        return static_cast<std::uint8_t>(row.firstScanCode + at);
      }
    }
  }
  return std::nullopt;
}

std::uint8_t ScanCodeOfControl(std::uint8_t code) {
  switch (code) {
    case 0:
      return 0x03;  // Ctrl-2
    case 28:
      return 0x2B;  // Ctrl-backslash
    case 29:
      return 0x1B;  // Ctrl-]
    case 30:
      return 0x07;  // Ctrl-6
    case 31:
      return 0x0C;  // Ctrl-minus
    default:        // Ctrl with a letter
      return ScanCodeOf(static_cast<char>('a' + code - 1)).value_or(0);
  }
}

// Alt with the top row gives scan codes of its own, 120 onwards.
constexpr std::string_view kAltTopRow = "1234567890-=";
constexpr std::uint8_t kAltTopRowFirstScanCode = 120;

}  // namespace

KeyPress KeyForAscii(std::uint8_t character) {
  switch (character) {
    case 8:
    case 127:
      return kBackspace;
    case 9:
      return kTab;
    case 13:
      return kEnter;
    case 27:
      return kEsc;
    default:
      break;
  }
  if (character < 32) {
    return {character, ScanCodeOfControl(character)};
  }
  return {character, ScanCodeOf(static_cast<char>(character)).value_or(0)};
}

std::optional<KeyPress> AltKeyFor(char32_t character) {
  if (character >= 'A' && character <= 'Z') {
    character += 'a' - 'A';
  }
  if (character >= 'a' && character <= 'z') {
    return Extended(*ScanCodeOf(static_cast<char>(character)));
  }
  if (character < 128) {
    if (const auto at = kAltTopRow.find(static_cast<char>(character));
        at != std::string_view::npos) {
      return Extended(static_cast<std::uint8_t>(kAltTopRowFirstScanCode + at));
    }
  }
  return std::nullopt;
}

std::optional<KeyPress> AltKeyFor(KeyPress extendedKey) {
  for (int n = 1; n <= 10; ++n) {
    if (extendedKey == F(n)) {
      return AltF(n);
    }
  }
  return std::nullopt;
}

}  // namespace lw::platform::keys
