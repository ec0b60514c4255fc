#pragma once
// The PC keyboard's keys as the BIOS keyboard service reports them: the
// character code and the scan code of each key the terminal can send.

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

namespace lw::platform::pc_keys {

inline constexpr KeyPress kEnter{13, 0x1C};
inline constexpr KeyPress kEsc{27, 0x01};
inline constexpr KeyPress kTab{9, 0x0F};
inline constexpr KeyPress kBackspace{8, 0x0E};

// Keys with character code 0, told apart by the scan code alone.
constexpr KeyPress Extended(std::uint8_t scanCode) {
  return {0, scanCode};
}
inline constexpr KeyPress kShiftTab = Extended(15);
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

// The key that types the ASCII code `character` (0 to 127) on the US
// keyboard, with that key's scan code: letters, digits and punctuation,
// Ctrl with a letter (1 to 26), and the control keys. Both 8 and 127, which
// terminals send for Backspace, give Backspace.
KeyPress KeyForAscii(std::uint8_t character);

// Alt held with the key that types `character`: Alt with a letter (either
// case) or with a key of the top row (1 to 0, minus, equals). Nothing for
// other keys, which the BIOS keyboard service does not report with Alt.
std::optional<KeyPress> AltKeyFor(char32_t character);

// Alt held with an extended key: Alt-F1 to Alt-F10 for F1 to F10.
std::optional<KeyPress> AltKeyFor(KeyPress extendedKey);

}  // namespace lw::platform::pc_keys
