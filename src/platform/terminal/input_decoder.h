#pragma once
// Turns the bytes the terminal sends into PC keys: a pure function of the
// bytes and the time they arrived.
//
// Sequences that begin with Esc are looked up in the terminal's key table;
// one that the table does not hold but that is complete (a control sequence
// or SS3 sequence of a key the PC lacks) is dropped whole. An Esc with a
// character behind it is Alt with that character: reported where the PC has
// that Alt key (Alt with a letter, the top row, F1 to F10), dropped where it
// has none, as the PC would. Two Escs are two Escs. Where the bytes so far
// could still become a longer sequence, the decoder waits, at most the Esc
// delay after the last byte came; then an Esc alone is the Esc key.
//
// Text is decoded by the locale's character set; a character code page 437
// has is its code, one it lacks is dropped, and so is a byte that is no
// character, alone, whatever comes after it.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/terminal/key_sequences.h"
#include "platform/terminal/text_decoder.h"

namespace lw::platform {

class InputDecoder {
 public:
  using Clock = std::chrono::steady_clock;
  // Long enough for the rest of a sequence sent at once to arrive, short
  // enough that a lone Esc is taken without a noticeable wait.
  static constexpr std::chrono::milliseconds kEscDelay{25};

  InputDecoder(KeySequences sequences,
               TextDecoder text = {},
               std::chrono::milliseconds escDelay = kEscDelay);

  // The bytes that arrived at `now`: the keys they complete are appended to
  // `keys`. What was held from before is decided first if its delay ran out
  // before these bytes came.
  void Feed(std::string_view bytes, Clock::time_point now, std::vector<KeyPress>& keys);
  // Time has passed without bytes: what is held is decided once the delay
  // after the last byte has run out.
  void Expire(Clock::time_point now, std::vector<KeyPress>& keys);
  // When the held bytes are to be decided, if any are held.
  std::optional<Clock::time_point> Deadline() const;
  bool Holds() const { return !pending_.empty(); }

 private:
  // Decodes what is held; with `final`, nothing more belongs to it.
  void Decode(bool final, std::vector<KeyPress>& keys);
  // The bytes that the step at the start of `bytes` takes (0: it needs more).
  std::size_t Step(std::string_view bytes, bool final, std::vector<KeyPress>& keys) const;
  std::size_t StepEsc(std::string_view bytes, bool final, std::vector<KeyPress>& keys) const;
  std::size_t StepText(std::string_view bytes, bool final, std::vector<KeyPress>& keys) const;
  std::size_t StepAlt(std::string_view bytes, bool final, std::vector<KeyPress>& keys) const;
  // The key of the longest table sequence that `bytes` begins with, and its
  // length; and whether `bytes` is the beginning of a longer sequence.
  struct Match {
    std::size_t length = 0;
    KeyPress key;
    bool couldGrow = false;
  };
  Match Lookup(std::string_view bytes) const;

  KeySequences sequences_;
  std::size_t longestSequence_ = 0;
  TextDecoder text_;
  std::chrono::milliseconds escDelay_;
  std::string pending_;
  Clock::time_point lastArrival_{};
};

}  // namespace lw::platform
