#include "platform/terminal/cell_style.h"

#include "platform/terminal/pc_colours.h"

namespace lw::platform {
namespace {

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

CellStyle StyleForAttr(std::uint8_t attr, ColourDepth depth) {
  if (depth == ColourDepth::kMonochrome) {
    return MonochromeStyle(attr);
  }
  CellStyle style;
  const int foreground = attr & 0x0F;
  style.background = AnsiColour((attr >> 4) & 0x07);
  if (depth != ColourDepth::kEight) {
    style.foreground = AnsiColour(foreground);
  } else {
    style.foreground = AnsiColour(foreground & 7);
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
