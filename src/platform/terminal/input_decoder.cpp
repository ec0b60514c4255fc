#include "platform/terminal/input_decoder.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/cp437.h"
#include "platform/pc_keys.h"

namespace lw::platform {
namespace {

constexpr char kEsc = '\x1b';
// What the terminal sends around a paste while bracketed paste is on.
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";
// A control sequence that has not ended after this many bytes is no key:
// it is dropped to its end.
constexpr std::size_t kLongestControlSequence = 32;
// More than anyone waits for an Esc: a larger ESCDELAY is taken for a slip.
constexpr std::chrono::milliseconds kLongestEscDelay{60'000};

bool IsParameterByte(char byte) {
  return byte >= 0x30 && byte <= 0x3F;
}
bool IsIntermediateByte(char byte) {
  return byte >= 0x20 && byte <= 0x2F;
}
bool IsFinalByte(char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

// How far the control sequence (Esc [) or single shift sequence (Esc O) at
// the start of `bytes` goes.
struct SequenceEnd {
  enum class Kind {
    kWhole,     // ended by its final byte
    kCut,       // a byte that cannot belong to it comes before its end
    kOpen,      // every byte so far belongs to it: more may come
    kOverlong,  // longer than any key's sequence, and not yet ended
  };
  Kind kind;
  std::size_t length;  // of what belongs to it so far
};

SequenceEnd FindSequenceEnd(std::string_view bytes) {
  using Kind = SequenceEnd::Kind;
  const std::size_t most = std::min(bytes.size(), kLongestControlSequence);
  std::size_t end = 2;
  while (end < most && IsParameterByte(bytes[end])) {
    ++end;
  }
  const std::string_view parameters = bytes.substr(2, end - 2);
  // rxvt's Shift keys (Esc [ 7 $ for Shift-Home) end in "$", which is an
  // intermediate byte: without this, the key typed next would be taken for
  // their final byte. Their "$" counts toward the longest sequence, as any
  // byte does: past it, the sequence is overlong however the bytes were read.
  if (bytes[1] == '[' && end < most && bytes[end] == '$' && !parameters.empty() &&
      parameters.find_first_not_of("0123456789") == std::string_view::npos) {
    return {Kind::kWhole, end + 1};
  }
  while (end < most && IsIntermediateByte(bytes[end])) {
    ++end;
  }
  if (end == kLongestControlSequence) {
    return {Kind::kOverlong, end};
  }
  if (end == bytes.size()) {
    return {Kind::kOpen, end};
  }
  if (IsFinalByte(bytes[end])) {
    return {Kind::kWhole, end + 1};
  }
  return {Kind::kCut, end};
}

// The key that types `character`: ASCII as the US keyboard types it, beyond
// ASCII the code page 437 code (the codes below 32 stay control keys, never
// reached by a typed glyph); nothing for a character code page 437 lacks,
// the C1 controls among them.
std::optional<KeyPress> KeyForCharacter(char32_t character) {
  if (character < 128) {
    return keys::KeyForAscii(static_cast<std::uint8_t>(character));
  }
  const auto code = Cp437FromUnicode(character);
  if (!code || *code < 32) {
    return std::nullopt;
  }
  return KeyPress{*code, 0};
}

void Report(std::optional<KeyPress> key, std::vector<KeyPress>& keys) {
  if (key) {
    keys.push_back(*key);
  }
}

}  // namespace

std::chrono::milliseconds EscDelayFrom(const char* value) {
  if (value == nullptr) {
    return InputDecoder::kEscDelay;
  }
  const char* end = value + std::strlen(value);
  long milliseconds = -1;
  const auto [stop, error] = std::from_chars(value, end, milliseconds);
  if (value == end || error != std::errc() || stop != end || milliseconds < 0 ||
      milliseconds > kLongestEscDelay.count()) {
    return InputDecoder::kEscDelay;
  }
  return std::chrono::milliseconds(milliseconds);
}

InputDecoder::InputDecoder(KeySequences sequences,
                           TextDecoder text,
                           std::chrono::milliseconds escDelay)
    : sequences_(std::move(sequences)),
      text_(std::move(text)),
      escDelay_(escDelay),
      characterDelay_(std::max(kCharacterDelay, escDelay)) {
  for (const auto& [sequence, key] : sequences_) {
    longestSequence_ = std::max(longestSequence_, sequence.size());
  }
}

void InputDecoder::Feed(std::string_view bytes,
                        Clock::time_point now,
                        std::vector<KeyPress>& keys) {
  FeedAt(bytes, now, keys);
}

void InputDecoder::FeedAt(std::string_view bytes,
                          std::optional<Clock::time_point> now,
                          std::vector<KeyPress>& keys) {
  const Expired expired{escDelay_.count() == 0, false};
  if (!Holds()) {
    // Decoded where they are: only what they leave undecided is kept.
    const std::size_t used = DecodeBytes(bytes, expired, keys);
    if (used < bytes.size() || Holds()) {
      pending_.assign(bytes.substr(used));
      lastArrival_ = now ? *now : Clock::now();
    }
    return;
  }
  const Clock::time_point arrival = now ? *now : Clock::now();
  Expire(arrival, keys);
  pending_ += bytes;
  lastArrival_ = arrival;
  Decode(expired, keys);
}

void InputDecoder::Expire(Clock::time_point now, std::vector<KeyPress>& keys) {
  if (!Holds()) {
    return;
  }
  const Expired expired{now >= lastArrival_ + escDelay_, now >= lastArrival_ + characterDelay_};
  if (expired.esc) {
    droppingSequence_ = false;  // what comes later is no part of it
    Decode(expired, keys);
  }
  if (expired.character) {
    // A paste whose end mark has not come a second after its last byte (a
    // mark lost on a slow line) ends here: Esc and the function keys must
    // not stay text for good.
    pasting_ = false;
  }
}

std::chrono::milliseconds InputDecoder::DelayForPending() const {
  // In a paste an Esc begins no key, only the paste's end, whose bytes may
  // be parted as a character's are.
  return !pasting_ && !pending_.empty() && pending_[0] == kEsc ? escDelay_ : characterDelay_;
}

InputDecoder::Clock::time_point InputDecoder::HeldDeadline() const {
  if (!pending_.empty() || pasting_) {
    return lastArrival_ + DelayForPending();
  }
  return lastArrival_ + escDelay_;  // the rest of an overlong control sequence
}

void InputDecoder::Decode(Expired expired, std::vector<KeyPress>& keys) {
  pending_.erase(0, DecodeBytes(pending_, expired, keys));
}

std::size_t InputDecoder::DecodeBytes(std::string_view bytes,
                                      Expired expired,
                                      std::vector<KeyPress>& keys) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (droppingSequence_) {
      // The rest of an overlong control sequence, up to its final byte.
      const std::string_view rest = bytes.substr(at);
      const auto stop = std::find_if_not(rest.begin(), rest.end(), [](char byte) {
        return IsParameterByte(byte) || IsIntermediateByte(byte);
      });
      at += static_cast<std::size_t>(stop - rest.begin());
      if (stop != rest.end()) {
        droppingSequence_ = false;
        at += IsFinalByte(*stop) ? 1 : 0;
      }
      continue;
    }
    if (!pasting_) {
      // Typed ASCII, the usual input, a key a byte.
      for (; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte >= 0x80 || byte == kEsc) {
          break;
        }
        keys.push_back(keys::KeyForAscii(byte));
      }
      if (at == bytes.size()) {
        break;
      }
    }
    const std::size_t used = Step(bytes.substr(at), expired, keys);
    if (used == 0) {
      break;
    }
    at += used;
  }
  return at;
}

InputDecoder::Match InputDecoder::Lookup(std::string_view bytes) const {
  Match match;
  auto next = sequences_.lower_bound(bytes);
  if (next != sequences_.end() && next->first == bytes) {
    ++next;  // a longer sequence with the same beginning comes after it
  }
  match.couldGrow = next != sequences_.end() && next->first.size() > bytes.size() &&
                    std::string_view(next->first).starts_with(bytes);
  for (std::size_t length = std::min(bytes.size(), longestSequence_); length >= 2; --length) {
    const auto found = sequences_.find(bytes.substr(0, length));
    if (found != sequences_.end()) {
      match.length = length;
      match.key = found->second;
      break;
    }
  }
  return match;
}

std::size_t InputDecoder::Step(std::string_view bytes,
                               Expired expired,
                               std::vector<KeyPress>& keys) {
  const char first = bytes[0];
  if (pasting_) {
    return StepPaste(bytes, expired.character, keys);
  }
  if (first == kEsc) {
    return StepEsc(bytes, expired.esc, keys);
  }
  if (static_cast<unsigned char>(first) < 0x80) {
    keys.push_back(keys::KeyForAscii(static_cast<std::uint8_t>(first)));
    return 1;
  }
  return StepText(bytes, expired.character, keys);
}

std::size_t InputDecoder::StepText(std::string_view bytes,
                                   bool final,
                                   std::vector<KeyPress>& keys) const {
  const DecodedCharacter text = text_.Decode(bytes);
  switch (text.kind) {
    case DecodedCharacter::Kind::kCharacter:
      Report(KeyForCharacter(text.character), keys);
      return text.length;
    case DecodedCharacter::Kind::kIncomplete:
      return final ? 1 : 0;  // cut short: the first byte goes, the rest is looked at again
    case DecodedCharacter::Kind::kInvalid:
      break;
  }
  return 1;  // what follows the bad byte is looked at on its own
}

std::size_t InputDecoder::DropSequence(std::string_view bytes, bool final) {
  const SequenceEnd end = FindSequenceEnd(bytes);
  switch (end.kind) {
    case SequenceEnd::Kind::kOpen:
      return final ? end.length : 0;
    case SequenceEnd::Kind::kOverlong:
      droppingSequence_ = true;
      return end.length;
    case SequenceEnd::Kind::kWhole:
    case SequenceEnd::Kind::kCut:
      break;
  }
  return end.length;
}

std::size_t InputDecoder::StepEsc(std::string_view bytes, bool final, std::vector<KeyPress>& keys) {
  if (bytes.size() == 1) {
    if (!final) {
      return 0;
    }
    keys.push_back(keys::kEsc);
    return 1;
  }
  if (bytes.starts_with(kPasteStart)) {
    pasting_ = true;
    pastedCarriageReturn_ = false;
    return kPasteStart.size();
  }
  const Match match = Lookup(bytes);
  if (match.couldGrow && !final) {
    return 0;
  }
  if (match.length != 0) {
    keys.push_back(match.key);
    return match.length;
  }
  const char second = bytes[1];
  if (second == '[' || second == 'O') {
    const SequenceEnd end = FindSequenceEnd(bytes);
    const bool nothingBehind = end.length == 2 && (end.kind == SequenceEnd::Kind::kCut ||
                                                   (end.kind == SequenceEnd::Kind::kOpen && final));
    if (second == 'O' && nothingBehind) {
      Report(keys::AltKeyFor(U'O'), keys);  // Alt-O, not the start of a sequence
      return 2;
    }
    return DropSequence(bytes, final);
  }
  if (second == kEsc) {
    // Alt with a key that sends a sequence (rxvt's Alt-F1 is Esc, then F1's
    // sequence); or two Escs.
    const Match alt = Lookup(bytes.substr(1));
    if (alt.couldGrow && !final) {
      return 0;
    }
    if (alt.length != 0) {
      Report(keys::AltKeyFor(alt.key), keys);
      return 1 + alt.length;
    }
    keys.push_back(keys::kEsc);
    return 1;
  }
  return StepAlt(bytes, final, keys);
}

std::size_t InputDecoder::StepAlt(std::string_view bytes,
                                  bool final,
                                  std::vector<KeyPress>& keys) const {
  const std::string_view rest = bytes.substr(1);
  if (static_cast<unsigned char>(rest[0]) < 0x80) {
    Report(keys::AltKeyFor(static_cast<char32_t>(rest[0])), keys);
    return 2;
  }
  const DecodedCharacter text = text_.Decode(rest);
  switch (text.kind) {
    case DecodedCharacter::Kind::kCharacter:
      // Alt with a character beyond ASCII: no PC key.
      return 1 + text.length;
    case DecodedCharacter::Kind::kIncomplete:
      if (!final) {
        return 0;
      }
      break;
    case DecodedCharacter::Kind::kInvalid:
      break;
  }
  // The Esc alone; the byte after it is dropped by itself.
  keys.push_back(keys::kEsc);
  return 1;
}

std::size_t InputDecoder::StepPaste(std::string_view bytes,
                                    bool final,
                                    std::vector<KeyPress>& keys) {
  const char first = bytes[0];
  if (first == '\r' || first == '\n') {
    // A line end, CR LF being one: the next line goes to the next field.
    if (first == '\r' || !pastedCarriageReturn_) {
      keys.push_back(keys::kEnter);
    }
    pastedCarriageReturn_ = first == '\r';
    return 1;
  }
  const std::size_t used = StepPastedText(bytes, final, keys);
  if (used != 0) {
    pastedCarriageReturn_ = false;
  }
  return used;
}

std::size_t InputDecoder::StepPastedText(std::string_view bytes,
                                         bool final,
                                         std::vector<KeyPress>& keys) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first == kEsc) {
    if (bytes.starts_with(kPasteEnd)) {
      pasting_ = false;
      return kPasteEnd.size();
    }
    if (kPasteEnd.starts_with(bytes)) {
      return final ? bytes.size() : 0;
    }
    // Pasted, an Esc is no key: a control sequence goes whole, an Esc
    // before anything else goes alone.
    return bytes[1] == '[' || bytes[1] == 'O' ? DropSequence(bytes, final) : 1;
  }
  if (first < 0x20 || first == 0x7F) {
    return 1;  // a control character
  }
  if (first < 0x80) {
    keys.push_back(keys::KeyForAscii(first));
    return 1;
  }
  return StepText(bytes, final, keys);
}

}  // namespace lw::platform
