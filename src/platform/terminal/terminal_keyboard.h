#pragma once
// The keyboard of the PC over a terminal. Every wait for a key first shows
// the display as it stands, so the screen is always up to date when the
// program waits; keys typed while the terminal is too small are dropped.

#include <deque>

#include "platform/emulated_video.h"
#include "platform/keyboard.h"
#include "platform/terminal/input_decoder.h"
#include "platform/terminal/terminfo_terminal.h"

namespace lw::platform {

class TerminalKeyboard final : public Keyboard {
 public:
  TerminalKeyboard(TerminfoTerminal& terminal, const EmulatedVideo& video)
      : terminal_(terminal), video_(video), decoder_(terminal.Keys(), terminal.Text()) {}

  KeyPress ReadKey() override;

 private:
  TerminfoTerminal& terminal_;
  const EmulatedVideo& video_;
  InputDecoder decoder_;
  std::vector<KeyPress> keys_;    // decoded from the last input
  std::deque<KeyPress> decoded_;  // keys decoded but not yet read
};

}  // namespace lw::platform
