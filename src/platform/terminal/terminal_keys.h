#pragma once
// Which key code ncurses gives each PC key on this terminal.
//
// The keys are found by their terminfo names, never by ncurses's numbers,
// which differ from one terminal type to the next for the modified keys.
// Sequences that terminals send but the terminal's entry lacks (modified
// function keys under screen, Home and End as tmux sends them, rxvt's
// control keys, cursor keys in either cursor mode) are taught to ncurses
// with key codes of our own.

#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/key_decoder.h"

namespace lw::platform {

// What the key table needs of ncurses and the terminal's entry.
class TerminfoKeys {
 public:
  virtual ~TerminfoKeys() = default;
  // The string capability `capName`, or nothing when the entry lacks it.
  virtual std::optional<std::string> String(std::string_view capName) = 0;
  // The key code that ncurses gives `sequence`: 0 when it knows none, -1
  // when the sequence is the beginning of a longer one it knows.
  virtual int CodeOf(std::string_view sequence) = 0;
  // Teaches ncurses to give `code` for `sequence`; with code 0, to forget it.
  virtual void Define(std::string_view sequence, int code) = 0;
};

// Key codes of our own start here, well above those ncurses hands out for
// the terminal's extended key names.
inline constexpr int kOwnKeyCodeBase = 0x1000;

// Learns the terminal's keys (and teaches ncurses the missing sequences).
KeyCodeMap LearnTerminalKeys(TerminfoKeys& terminal);

}  // namespace lw::platform
