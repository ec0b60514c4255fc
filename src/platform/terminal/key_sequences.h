#pragma once
// The byte sequences of this terminal's keys, each with the PC key it
// stands for.
//
// The keys are found by their terminfo names; the sequences that terminals
// send but the terminal's entry lacks (modified function keys under screen,
// Home and End as tmux sends them, rxvt's control keys, cursor keys in
// either cursor mode, the Linux console's function keys) come from the
// tables here, so that every one of them arrives on every terminal type.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace lw::platform {

// What the key table needs of the terminal's entry.
class TerminfoKeyStrings {
 public:
  virtual ~TerminfoKeyStrings() = default;
  // The string capability `capName`, or nothing when the entry lacks it.
  virtual std::optional<std::string> String(std::string_view capName) = 0;
};

// Each sequence (all begin with Esc) and its key.
using KeySequences = std::map<std::string, KeyPress, std::less<>>;

KeySequences LearnKeySequences(TerminfoKeyStrings& terminal);

}  // namespace lw::platform
