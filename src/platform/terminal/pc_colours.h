#pragma once
// The one table of the PC's 16 colours: each colour's number in the
// terminal's (ANSI) palette, as terminfo's setaf and setab count them, and
// its own red, green and blue as the PC's text mode shows it. From the RGB
// value come the nearest colour of the 256-colour set (indices 16 to 255,
// which terminal themes leave alone) and the direct-colour sequences.

#include <array>
#include <cstdint>
#include <string>

namespace lw::platform {

struct PcColour {
  // The terminal palette's number: the PC counts blue, green, red in its low
  // bits, the terminal red, green, blue; both count brightness as 8.
  short ansi;
  std::uint32_t rgb;  // 0xRRGGBB
};

// Indexed by the PC's colour number, 0 to 15.
inline constexpr std::array<PcColour, 16> kPcColours{{
    {0, 0x000000},   // black
    {4, 0x0000AA},   // blue
    {2, 0x00AA00},   // green
    {6, 0x00AAAA},   // cyan
    {1, 0xAA0000},   // red
    {5, 0xAA00AA},   // magenta
    {3, 0xAA5500},   // brown
    {7, 0xAAAAAA},   // light grey
    {8, 0x555555},   // dark grey
    {12, 0x5555FF},  // light blue
    {10, 0x55FF55},  // light green
    {14, 0x55FFFF},  // light cyan
    {9, 0xFF5555},   // light red
    {13, 0xFF55FF},  // light magenta
    {11, 0xFFFF55},  // yellow
    {15, 0xFFFFFF},  // white
}};

// The terminal palette's number of PC colour `pcColour` (0 to 15).
inline short AnsiColour(int pcColour) {
  return kPcColours[static_cast<std::size_t>(pcColour & 15)].ansi;
}

// The PC's number of terminal palette colour `ansi` (0 to 15), for the
// terminals whose colour strings count as the PC does (setf, setb).
short PcColourOfAnsi(short ansi);

// The index (16 to 255) of the 256-colour set's colour nearest to `rgb`:
// the 6 x 6 x 6 cube from 16 and the grey ramp from 232, as xterm and the
// terminals after it define them.
int NearestOf256(std::uint32_t rgb);

// The direct-colour sequence (SGR 38 or 48 with 2 and the red, green and
// blue) of `rgb`.
std::string DirectColourSequence(bool foreground, std::uint32_t rgb);

}  // namespace lw::platform
