#include "platform/terminal/terminal_keyboard.h"

namespace lw::platform {

KeyPress TerminalKeyboard::ReadKey() {
  while (decoded_.empty()) {
    terminal_.Show(video_);
    // While bytes are held (an Esc, say), the wait lasts until they are decided.
    const std::string bytes = terminal_.Read(decoder_.Deadline());
    const auto now = InputDecoder::Clock::now();
    keys_.clear();
    if (bytes.empty()) {
      decoder_.Expire(now, keys_);
    } else {
      decoder_.Feed(bytes, now, keys_);
    }
    if (terminal_.Fits()) {
      decoded_.insert(decoded_.end(), keys_.begin(), keys_.end());
    }
  }
  const KeyPress key = decoded_.front();
  decoded_.pop_front();
  return key;
}

}  // namespace lw::platform
