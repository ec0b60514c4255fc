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
  // Drops the keys typed so far and not yet read, once the screen shows
  // what the program wrote: they were typed before the user could see it.
  virtual void DropTypedKeys() {}
};

}  // namespace lw::platform
