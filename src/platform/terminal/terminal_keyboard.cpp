#include "platform/terminal/terminal_keyboard.h"

namespace lw::platform {

KeyPress TerminalKeyboard::ReadKey() {
  while (decoded_.empty()) {
    // While an Esc is held, only input already queued behind it counts.
    const bool wait = !decoder_.HoldsEsc();
    if (wait) {
      terminal_.Show(video_);
    }
    const auto input = terminal_.Read(wait);
    if (!input || !terminal_.Fits()) {
      continue;
    }
    for (const KeyPress key : decoder_.Feed(*input)) {
      decoded_.push_back(key);
    }
  }
  const KeyPress key = decoded_.front();
  decoded_.pop_front();
  return key;
}

}  // namespace lw::platform
