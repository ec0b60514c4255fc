#pragma once
// How a PC colour attribute is shown on a terminal: its colours in the
// terminal's (ANSI) numbering, as terminfo's setaf and setab take them, and
// the video attributes (bold, blink, underline, reverse).
// Pure functions of the attribute byte and what the terminal can show.

#include <cstdint>

namespace lw::platform {

enum class ColourDepth {
  kDirect,      // any colour by its red, green and blue: the PC's own colours
  kOf256,       // 256 colours: the nearest of those that themes leave alone
  kSixteen,     // 16 colours: the PC's colours one for one, as the theme has them
  kEight,       // 8 colours: bright foregrounds as bold
  kMonochrome,  // no colours: shown as a monochrome display shows them
};

// Bits of CellStyle::flags.
inline constexpr unsigned kStyleBold = 1;
inline constexpr unsigned kStyleBlink = 2;
inline constexpr unsigned kStyleUnderline = 4;
inline constexpr unsigned kStyleReverse = 8;
inline constexpr unsigned kStyleInvisible = 16;  // the cell is drawn as a blank

struct CellStyle {
  // Terminal palette (ANSI) colour numbers, 0 to 15, whatever the depth
  // (the colour strings turn them into RGB or 256-colour values); -1 on a
  // terminal without colours.
  short foreground = -1;
  short background = -1;
  unsigned flags = 0;
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

CellStyle StyleForAttr(std::uint8_t attr, ColourDepth depth);

}  // namespace lw::platform
