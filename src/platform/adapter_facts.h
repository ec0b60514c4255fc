#pragma once
// The facts about the display adapter that the BIOS and the ports answer
// with. A real terminal has none of them, so the emulated PC is given a set.

#include <cstdint>

#include "platform/video_hardware.h"

namespace lw::platform {

struct AdapterFacts {
  std::uint8_t crtcBaseByte = 0xD4;    // B4h: monochrome CRTC at 3B4h
  bool herculesStatusToggles = false;  // bit 7 of 3BAh changes on a Hercules card
  DisplayCombination displayCombination{0x1A, 0x08};
  EgaInformation egaInformation{0, 0x03, 0x09};
  std::uint16_t pageSize = 4096;
  std::uint8_t rowsMinusOne = kScreenRows - 1;
  std::uint8_t columns = kScreenColumns;

  // What a platform without these facts reports: a colour VGA.
  static AdapterFacts ColourVga() { return {}; }
  // A monochrome display adapter: no VGA or EGA, no Hercules card.
  static AdapterFacts MonochromeAdapter() {
    AdapterFacts facts;
    facts.crtcBaseByte = 0xB4;
    facts.displayCombination = {0, 0};
    facts.egaInformation = {0, 0x10, 0};
    return facts;
  }
};

}  // namespace lw::platform
