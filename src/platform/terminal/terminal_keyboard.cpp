#include "platform/terminal/terminal_keyboard.h"

#include <cstdlib>

namespace lw::platform {

TerminalKeyboard::TerminalKeyboard(TerminfoTerminal& terminal, const EmulatedVideo& video)
    : terminal_(terminal),
      video_(video),
      decoder_(terminal.Keys(), terminal.Text(), EscDelayFrom(std::getenv("ESCDELAY"))) {}

KeyPress TerminalKeyboard::ReadKey() {
  while (next_ == decoded_.size()) {
    terminal_.Show(video_);
    // While bytes are held (an Esc, say), the wait lasts until they are decided.
    const std::string bytes = terminal_.Read(decoder_.Deadline());
    const auto now = InputDecoder::Clock::now();
    decoded_.clear();
    next_ = 0;
    if (bytes.empty()) {
      decoder_.Expire(now, decoded_);
    } else {
      decoder_.Feed(bytes, now, decoded_);
    }
    if (!terminal_.Fits()) {
      decoded_.clear();
    }
  }
  return decoded_[next_++];
}

}  // namespace lw::platform
