#pragma once
// What the end of the program needs of the console besides the screen and keyboard.

#include <chrono>

namespace lw::platform {

class Console {
 public:
  virtual ~Console() = default;
  // True when standard input or output does not go to the terminal.
  virtual bool IsRedirected() const = 0;
  virtual void Pause(std::chrono::milliseconds duration) = 0;
};

}  // namespace lw::platform
