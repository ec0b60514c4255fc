#pragma once
// Turns what the terminal delivers (characters, and the key codes of the
// sequences ncurses recognised) into PC keys.
//
// An Esc is held until the next input says what it was: a character queued
// at once behind it is Alt with that character (terminals send Alt-x as Esc
// x); "nothing queued" makes it a lone Esc. A key queued behind it that the
// PC knows no Alt form of stays two keys, Esc and that key, so that nothing
// typed quickly after Esc is lost (tmux holds an Esc for half a second and
// sends it together with the next key). The Esc timeout itself is the
// reader's: it feeds NothingQueued once no further input has arrived.

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/keyboard.h"

namespace lw::platform {

struct TerminalInput {
  enum class Kind { kCharacter, kKeyCode, kNothingQueued };
  Kind kind = Kind::kNothingQueued;
  int value = 0;  // the Unicode character or the ncurses key code

  static TerminalInput Character(char32_t character) {
    return {Kind::kCharacter, static_cast<int>(character)};
  }
  static TerminalInput KeyCode(int code) { return {Kind::kKeyCode, code}; }
  static TerminalInput NothingQueued() { return {}; }
};

// The PC key of each ncurses key code this terminal can deliver.
using KeyCodeMap = std::map<int, KeyPress>;

class KeyDecoder {
 public:
  explicit KeyDecoder(KeyCodeMap keyCodes) : keyCodes_(std::move(keyCodes)) {}

  // The keys that `input` completes, in order: none, one, or an Esc and
  // the key behind it. Input that no PC key stands for (a character without
  // a code page 437 code, an unknown key code) gives none.
  std::vector<KeyPress> Feed(TerminalInput input);

  // True while an Esc waits for the next input to decide what it was.
  bool HoldsEsc() const { return holdsEsc_; }

 private:
  std::optional<KeyPress> Plain(TerminalInput input) const;
  std::optional<KeyPress> WithAlt(TerminalInput input) const;

  KeyCodeMap keyCodes_;
  bool holdsEsc_ = false;
};

}  // namespace lw::platform
