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

// The scan code of each ASCII character's key (0: none), built from the
// rows once, so that a typed character is looked up rather than searched for.
constexpr std::array<std::uint8_t, 128> kScanCodeOfCharacter = [] {
  std::array<std::uint8_t, 128> table{};
  for (const KeyRow& row : kKeyRows) {
    for (const std::string_view keys : {row.plain, row.shifted}) {
      for (std::size_t at = 0; at < keys.size(); ++at) {
        std::uint8_t& code = table[static_cast<std::size_t>(keys[at])];
        if (code == 0) {
          code = static_cast<std::uint8_t>(row.firstScanCode + at);
        }
      }
    }
  }
  return table;
}();

constexpr std::optional<std::uint8_t> ScanCodeOf(char character) {
  const auto index = static_cast<unsigned char>(character);
  if (index >= kScanCodeOfCharacter.size() || kScanCodeOfCharacter[index] == 0) {
    return std::nullopt;
  }
  return kScanCodeOfCharacter[index];
}

constexpr std::uint8_t ScanCodeOfControl(std::uint8_t code) {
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

constexpr KeyPress AsciiKeyOf(std::uint8_t character) {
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

}  // namespace

namespace detail {
constexpr std::array<KeyPress, 128> kAsciiKeys = [] {
  std::array<KeyPress, 128> table{};
  for (std::size_t code = 0; code < table.size(); ++code) {
    table[code] = AsciiKeyOf(static_cast<std::uint8_t>(code));
  }
  return table;
}();
}  // namespace detail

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
