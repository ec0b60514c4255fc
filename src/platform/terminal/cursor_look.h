#pragma once
// How the BIOS cursor shape is shown on a terminal.

#include <cstdint>

namespace lw::platform {

enum class CursorLook { kHidden, kUnderline, kBlock };

// A start line with bit 5 set hides the cursor; a shape from line 0 is the
// insert mode's full block; any other (overtype's lines 6-7 or 12-13) an
// underline.
constexpr CursorLook CursorLookFor(std::uint8_t startLine) {
  if ((startLine & 0x20) != 0) {
    return CursorLook::kHidden;
  }
  return startLine == 0 ? CursorLook::kBlock : CursorLook::kUnderline;
}

// The parameter of the cursor style sequence (DECSCUSR) for a look: steady
// underline, steady block; 0 gives back the terminal's own.
constexpr int CursorStyleParameter(CursorLook look) {
  switch (look) {
    case CursorLook::kUnderline:
      return 4;
    case CursorLook::kBlock:
      return 2;
    case CursorLook::kHidden:
      break;
  }
  return 0;
}

}  // namespace lw::platform
