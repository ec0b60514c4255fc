#pragma once
// The PC keyboard's keys as the BIOS keyboard service reports them (a
// character code and a scan code), and the exit keys with which the field
// editor reports the key that ended an edit. Every layer names a key or an
// exit key from here.

#include <array>
#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

namespace lw::platform {
namespace keys {

inline constexpr KeyPress kEnter{13, 0x1C};
inline constexpr KeyPress kEsc{27, 0x01};
inline constexpr KeyPress kTab{9, 0x0F};
inline constexpr KeyPress kBackspace{8, 0x0E};

// Keys with character code 0, told apart by the scan code alone.
constexpr KeyPress Extended(std::uint8_t scanCode) {
  return {0, scanCode};
}
inline constexpr KeyPress kCtrlBreak = Extended(0);
inline constexpr KeyPress kShiftTab = Extended(15);
inline constexpr KeyPress kAltR = Extended(19);
inline constexpr KeyPress kAltC = Extended(46);
inline constexpr KeyPress kHome = Extended(71);
inline constexpr KeyPress kUp = Extended(72);
inline constexpr KeyPress kPgUp = Extended(73);
inline constexpr KeyPress kLeft = Extended(75);
inline constexpr KeyPress kRight = Extended(77);
inline constexpr KeyPress kEnd = Extended(79);
inline constexpr KeyPress kDown = Extended(80);
inline constexpr KeyPress kPgDn = Extended(81);
inline constexpr KeyPress kIns = Extended(82);
inline constexpr KeyPress kDel = Extended(83);
inline constexpr KeyPress kCtrlLeft = Extended(115);
inline constexpr KeyPress kCtrlRight = Extended(116);
inline constexpr KeyPress kCtrlEnd = Extended(117);
inline constexpr KeyPress kCtrlPgDn = Extended(118);
inline constexpr KeyPress kCtrlHome = Extended(119);
inline constexpr KeyPress kCtrlPgUp = Extended(132);

// Function keys 1 to 10, plain and with Shift, Ctrl or Alt.
constexpr KeyPress F(int n) {
  return Extended(static_cast<std::uint8_t>(58 + n));
}
constexpr KeyPress ShiftF(int n) {
  return Extended(static_cast<std::uint8_t>(83 + n));
}
constexpr KeyPress CtrlF(int n) {
  return Extended(static_cast<std::uint8_t>(93 + n));
}
constexpr KeyPress AltF(int n) {
  return Extended(static_cast<std::uint8_t>(103 + n));
}
inline constexpr KeyPress kF1 = F(1);
inline constexpr KeyPress kF2 = F(2);
inline constexpr KeyPress kF3 = F(3);
inline constexpr KeyPress kF4 = F(4);

// Ctrl with a letter: character codes 1 to 26, scan code left out.
constexpr KeyPress Ctrl(char letter) {
  return {static_cast<std::uint8_t>(letter & 0x1F), 0};
}

namespace detail {
// KeyForAscii's answer for every ASCII code, worked out once from the rows.
extern const std::array<KeyPress, 128> kAsciiKeys;
}  // namespace detail

// The key that types the ASCII code `character` (0 to 127) on the US
// keyboard, with that key's scan code: letters, digits and punctuation,
// Ctrl with a letter (1 to 26), and the control keys. Both 8 and 127, which
// terminals send for Backspace, give Backspace. A code above 127 has no key:
// it comes with scan code 0.
inline KeyPress KeyForAscii(std::uint8_t character) {
  return character < detail::kAsciiKeys.size() ? detail::kAsciiKeys[character]
                                               : KeyPress{character, 0};
}

// Alt held with the key that types `character`: Alt with a letter (either
// case) or with a key of the top row (1 to 0, minus, equals). Nothing for
// other keys, which the BIOS keyboard service does not report with Alt.
std::optional<KeyPress> AltKeyFor(char32_t character);

// Alt held with an extended key: Alt-F1 to Alt-F10 for F1 to F10.
std::optional<KeyPress> AltKeyFor(KeyPress extendedKey);

}  // namespace keys

// The exit key of a key that ends an edit: a control key's character code,
// or minus the scan code of an extended key (0 for Ctrl-Break).
constexpr std::int16_t ExitKeyOf(KeyPress key) {
  return key.charCode != 0 ? static_cast<std::int16_t>(key.charCode)
                           : static_cast<std::int16_t>(-key.scanCode);
}

// The exit keys the order form acts on, and the two the editor gives when
// the cursor leaves the field.
namespace exit_keys {
inline constexpr std::int16_t kEnter = ExitKeyOf(keys::kEnter);  // 13
inline constexpr std::int16_t kEsc = ExitKeyOf(keys::kEsc);      // 27
inline constexpr std::int16_t kF1 = ExitKeyOf(keys::kF1);        // -59: back to the date
inline constexpr std::int16_t kF2 = ExitKeyOf(keys::kF2);        // -60: back to the first item
inline constexpr std::int16_t kF4 = ExitKeyOf(keys::kF4);        // -62: save
inline constexpr std::int16_t kLeft = ExitKeyOf(keys::kLeft);    // -75: left of the first cell
inline constexpr std::int16_t kRight = ExitKeyOf(keys::kRight);  // -77: right of the last cell
}  // namespace exit_keys

}  // namespace lw::platform
