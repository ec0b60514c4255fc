#include "platform/terminal/terminal_keyboard.h"

namespace lw::platform {

KeyPress TerminalKeyboard::ReadKey() {
  for (;;) {
    // While an Esc is held, only input already queued behind it counts.
    const bool wait = !decoder_.HoldsEsc();
    if (wait) {
      terminal_.Show(video_);
    }
    const auto input = terminal_.Read(wait);
    if (!input || !terminal_.Fits()) {
      continue;
    }
    if (const auto key = decoder_.Feed(*input)) {
      return *key;
    }
  }
}

}  // namespace lw::platform
