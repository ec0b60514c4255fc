#pragma once
// The keyboard as the BIOS keyboard service reports it: one character code
// and one PC scan code per key.

#include <cstdint>

namespace lw::platform {

struct KeyPress {
  std::uint8_t charCode = 0;
  std::uint8_t scanCode = 0;
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Blocks until a key arrives. May throw InputExhausted (program_end.h).
  virtual KeyPress ReadKey() = 0;
};

}  // namespace lw::platform
