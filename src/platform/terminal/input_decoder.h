#pragma once
// Turns the bytes the terminal sends into PC keys: a pure function of the
// bytes and the time they arrived.
//
// Sequences that begin with Esc are looked up in the terminal's key table.
// One that the table does not hold is dropped whole, by the grammar of
// control sequences (Esc [ or Esc O, parameter bytes, intermediate bytes, a
// final byte; rxvt's Shift keys end in "$"): it is a key the PC lacks, and
// none of its bytes is typed. An Esc with a character behind it is Alt with
// that character: reported where the PC has that Alt key (Alt with a
// letter, the top row, F1 to F10), dropped where it has none, as the PC
// would. Two Escs are two Escs. Where the bytes so far could still become a
// longer sequence, the decoder waits, at most the Esc delay after the last
// byte came; then an Esc alone is the Esc key.
//
// Text is decoded by the locale's character set; a character code page 437
// has is its code, one it lacks is dropped, and so is a byte that is no
// character, alone, whatever comes after it. The rest of a character is
// waited for longer than the rest of an Esc sequence: a slow line parts a
// character's bytes, while a person never types a key within a second of
// the lead byte of another.
//
// A bracketed paste (the terminal sends it between Esc [ 200 ~ and
// Esc [ 201 ~) is text only: an Esc or a control sequence in it is dropped
// and never acts as a key, each line end (CR, LF or CR LF) is Enter, so
// that pasted lines fill fields in turn, and every other control character
// is dropped. A paste whose end mark does not come within a second of its
// last byte ends there.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/pc_keys.h"
#include "platform/terminal/key_sequences.h"
#include "platform/terminal/text_decoder.h"

namespace lw::platform {

class InputDecoder {
 public:
  using Clock = std::chrono::steady_clock;
  // Long enough for the rest of a sequence sent at once to arrive, short
  // enough that a lone Esc is taken without a noticeable wait. A slow link
  // is given more with ESCDELAY.
  static constexpr std::chrono::milliseconds kEscDelay{25};
  // How long the rest of a character (and of a paste's own sequences) is
  // waited for; at least the Esc delay.
  static constexpr std::chrono::milliseconds kCharacterDelay{1000};

  InputDecoder(KeySequences sequences,
               TextDecoder text = {},
               std::chrono::milliseconds escDelay = kEscDelay);

  // The bytes that arrived at `now`: the keys they complete are appended to
  // `keys`. What was held from before is decided first if its delay ran out
  // before these bytes came.
  void Feed(std::string_view bytes, Clock::time_point now, std::vector<KeyPress>& keys);
  // The bytes that arrived just now: the clock is read only where the time
  // counts, when bytes were held before or are held after. A key typed
  // alone, the usual input, is told here at once.
  void Feed(std::string_view bytes, std::vector<KeyPress>& keys) {
    if (!Holds() && IsKeyAlone(bytes)) {
      keys.push_back(keys::KeyForAscii(static_cast<std::uint8_t>(bytes[0])));
      return;
    }
    FeedAt(bytes, std::nullopt, keys);
  }
  // True where `bytes` are a key typed alone: one ASCII byte, no Esc to
  // begin a sequence. While nothing is held, Feed() reports just its key
  // (KeyForAscii) and holds nothing after it.
  static bool IsKeyAlone(std::string_view bytes) {
    return bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) < 0x80 && bytes[0] != '\x1b';
  }
  // Time has passed without bytes: what is held is decided once its delay
  // after the last byte has run out.
  void Expire(Clock::time_point now, std::vector<KeyPress>& keys);
  // When what is held is to be decided, if anything is held.
  std::optional<Clock::time_point> Deadline() const {
    if (!Holds()) {
      return std::nullopt;
    }
    return HeldDeadline();
  }
  // Bytes are held, a paste is under way, or an overlong control sequence
  // is being dropped.
  bool Holds() const { return !pending_.empty() || pasting_ || droppingSequence_; }
  // Between the beginning and the end of a bracketed paste.
  bool Pasting() const { return pasting_; }

 private:
  // Which waits have run out for what is held now.
  struct Expired {
    bool esc = false;
    bool character = false;
  };
  std::chrono::milliseconds DelayForPending() const;
  Clock::time_point HeldDeadline() const;
  // Feed() at `now`, or at the clock's time when there is none.
  void FeedAt(std::string_view bytes,
              std::optional<Clock::time_point> now,
              std::vector<KeyPress>& keys);
  // Decodes what is held.
  void Decode(Expired expired, std::vector<KeyPress>& keys);
  // Decodes `bytes` (what is held, or new bytes while nothing is); returns
  // how many were decided.
  std::size_t DecodeBytes(std::string_view bytes, Expired expired, std::vector<KeyPress>& keys);
  // The bytes that the step at the start of `bytes` takes (0: it needs more).
  std::size_t Step(std::string_view bytes, Expired expired, std::vector<KeyPress>& keys);
  std::size_t StepEsc(std::string_view bytes, bool final, std::vector<KeyPress>& keys);
  std::size_t StepText(std::string_view bytes, bool final, std::vector<KeyPress>& keys) const;
  std::size_t StepAlt(std::string_view bytes, bool final, std::vector<KeyPress>& keys) const;
  std::size_t StepPaste(std::string_view bytes, bool final, std::vector<KeyPress>& keys);
  std::size_t StepPastedText(std::string_view bytes, bool final, std::vector<KeyPress>& keys);
  // The bytes of the control sequence that `bytes` begins with, dropped
  // (0: it needs more); an overlong one is dropped to its end.
  std::size_t DropSequence(std::string_view bytes, bool final);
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
  std::chrono::milliseconds characterDelay_;
  std::string pending_;
  Clock::time_point lastArrival_{};
  bool pasting_ = false;
  bool pastedCarriageReturn_ = false;  // the paste's last byte: an LF after it is no second Enter
  bool droppingSequence_ = false;      // the rest of an overlong control sequence goes too
};

// The Esc delay that the ESCDELAY setting (milliseconds, as curses programs
// read it) asks for: `value` is its text, or null when it is not set.
// Anything but a number of milliseconds up to a minute gives the default.
std::chrono::milliseconds EscDelayFrom(const char* value);

}  // namespace lw::platform
