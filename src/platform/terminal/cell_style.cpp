#include "platform/terminal/cell_style.h"

#include <array>

namespace lw::platform {
namespace {

constexpr std::array<short, 8> kCursesOfPcColour{0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::uint8_t kIntensity = 0x08;
constexpr std::uint8_t kBlink = 0x80;

// A monochrome display knows four looks: nothing (black on black), reverse
// (black on light grey), underline (blue on black) and normal (the rest),
// each brighter with the intensity bit and blinking with the blink bit.
CellStyle MonochromeStyle(std::uint8_t attr) {
  CellStyle style;
  const std::uint8_t colours = attr & 0x77;
  if (colours == 0x00) {
    style.flags = kStyleInvisible;
    return style;
  }
  if (colours == 0x70) {
    style.flags |= kStyleReverse;
  } else if (colours == 0x01) {
    style.flags |= kStyleUnderline;
  }
  if ((attr & kIntensity) != 0) {
    style.flags |= kStyleBold;
  }
  if ((attr & kBlink) != 0) {
    style.flags |= kStyleBlink;
  }
  return style;
}

}  // namespace

short CursesColour(int pcColour) {
  return static_cast<short>(kCursesOfPcColour[pcColour & 7] + (pcColour & 8));
}

CellStyle StyleForAttr(std::uint8_t attr, ColourDepth depth) {
  if (depth == ColourDepth::kMonochrome) {
    return MonochromeStyle(attr);
  }
  CellStyle style;
  const int foreground = attr & 0x0F;
  style.background = CursesColour((attr >> 4) & 0x07);
  if (depth == ColourDepth::kSixteen) {
    style.foreground = CursesColour(foreground);
  } else {
    style.foreground = CursesColour(foreground & 7);
    if ((foreground & 8) != 0) {
      style.flags |= kStyleBold;
    }
  }
  if ((attr & kBlink) != 0) {
    style.flags |= kStyleBlink;
  }
  return style;
}

}  // namespace lw::platform
