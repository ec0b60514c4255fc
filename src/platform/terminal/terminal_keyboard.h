#pragma once
// The keyboard of the PC over a terminal. Every wait for a key first shows
// the display as it stands, so the screen is always up to date when the
// program waits. While the terminal is too small, Q and Ctrl-C end the
// program (ProgramExit) and other keys are dropped. ESCDELAY (milliseconds)
// sets how long an Esc waits for the rest of a sequence, as in curses
// programs.

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/emulated_video.h"
#include "platform/keyboard.h"
#include "platform/terminal/input_decoder.h"
#include "platform/terminal/terminfo_terminal.h"

namespace lw::platform {

class TerminalKeyboard final : public Keyboard {
 public:
  TerminalKeyboard(TerminfoTerminal& terminal, EmulatedVideo& video);

  KeyPress ReadKey() override;
  // The bytes the terminal has sent so far go through the decoder, so that
  // a sequence whose rest is still to come stays whole, and their keys are
  // dropped.
  void DropTypedKeys() override;

 private:
  TerminfoTerminal& terminal_;
  EmulatedVideo& video_;
  InputDecoder decoder_;
  // The keys decoded from the last input, read from `next_` on; refilled
  // only once all are read, so that a key costs no allocation.
  std::vector<KeyPress> decoded_;
  std::size_t next_ = 0;

  // Decodes input other than a key typed alone (or the end of a wait) into
  // `decoded_`, from its start; false when it gives no key to read.
  // Apart from ReadKey, whose usual way then keeps a small frame.
  [[gnu::noinline]] bool DecodeInput(std::string_view bytes);
};

}  // namespace lw::platform
