#pragma once
// The console's part at the end of the program over a terminal.

#include <chrono>
#include <thread>

#include "platform/console.h"
#include "platform/emulated_video.h"
#include "platform/terminal/terminfo_terminal.h"

namespace lw::platform {

class TerminalConsole final : public Console {
 public:
  TerminalConsole(TerminfoTerminal& terminal, EmulatedVideo& video, bool redirected)
      : terminal_(terminal), video_(video), redirected_(redirected) {}

  bool IsRedirected() const override { return redirected_; }
  // The screen is shown first, so that what the pause is for can be read.
  void Pause(std::chrono::milliseconds duration) override {
    terminal_.Show(video_);
    std::this_thread::sleep_for(duration);
  }

 private:
  TerminfoTerminal& terminal_;
  EmulatedVideo& video_;
  bool redirected_;
};

}  // namespace lw::platform
