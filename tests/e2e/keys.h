#pragma once
// The bytes a terminal sends for the keys the order form uses.

#include <string_view>

namespace lw::e2e::keys {

inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kTab = "\t";
inline constexpr std::string_view kBackspace = "\x7f";
inline constexpr std::string_view kAltC =
    "\x1b"
    "c";
inline constexpr std::string_view kAltR =
    "\x1b"
    "r";
inline constexpr std::string_view kInsert = "\x1b[2~";
inline constexpr std::string_view kDelete = "\x1b[3~";
// Cursor keys in the terminal's normal mode; PtyTerminal::SendKey gives
// the form of the mode the program has set.
inline constexpr std::string_view kLeft = "\x1b[D";
inline constexpr std::string_view kRight = "\x1b[C";
inline constexpr std::string_view kUp = "\x1b[A";
inline constexpr std::string_view kDown = "\x1b[B";
inline constexpr std::string_view kF1 = "\x1bOP";
inline constexpr std::string_view kF2 = "\x1bOQ";
inline constexpr std::string_view kF4 = "\x1bOS";

}  // namespace lw::e2e::keys
