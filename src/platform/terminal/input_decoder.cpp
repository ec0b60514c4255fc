#include "platform/terminal/input_decoder.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/pc_keys.h"

namespace lw::platform {
namespace {

constexpr char kEsc = '\x1b';
// A control sequence that has not ended after this many bytes is no key:
// they are dropped.
constexpr std::size_t kLongestControlSequence = 32;

bool IsFinalByte(char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

// The key that types `character`: ASCII as the US keyboard types it, beyond
// ASCII the code page 437 code (the codes below 32 stay control keys, never
// reached by a typed glyph); nothing for a character code page 437 lacks.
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

InputDecoder::InputDecoder(KeySequences sequences,
                           TextDecoder text,
                           std::chrono::milliseconds escDelay)
    : sequences_(std::move(sequences)), text_(std::move(text)), escDelay_(escDelay) {
  for (const auto& [sequence, key] : sequences_) {
    longestSequence_ = std::max(longestSequence_, sequence.size());
  }
}

void InputDecoder::Feed(std::string_view bytes,
                        Clock::time_point now,
                        std::vector<KeyPress>& keys) {
  Expire(now, keys);
  pending_ += bytes;
  lastArrival_ = now;
  Decode(false, keys);
}

void InputDecoder::Expire(Clock::time_point now, std::vector<KeyPress>& keys) {
  if (!pending_.empty() && now >= lastArrival_ + escDelay_) {
    Decode(true, keys);
  }
}

std::optional<InputDecoder::Clock::time_point> InputDecoder::Deadline() const {
  if (pending_.empty()) {
    return std::nullopt;
  }
  return lastArrival_ + escDelay_;
}

void InputDecoder::Decode(bool final, std::vector<KeyPress>& keys) {
  const std::string_view bytes = pending_;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t used = Step(bytes.substr(at), final, keys);
    if (used == 0) {
      break;
    }
    at += used;
  }
  pending_.erase(0, at);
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
                               bool final,
                               std::vector<KeyPress>& keys) const {
  const char first = bytes[0];
  if (first == kEsc) {
    return StepEsc(bytes, final, keys);
  }
  if (static_cast<unsigned char>(first) < 0x80) {
    keys.push_back(keys::KeyForAscii(static_cast<std::uint8_t>(first)));
    return 1;
  }
  return StepText(bytes, final, keys);
}

std::size_t InputDecoder::StepText(std::string_view bytes,
                                   bool final,
                                   std::vector<KeyPress>& keys) const {
  const TextDecoder::Result text = text_.Decode(bytes);
  switch (text.kind) {
    case TextDecoder::Result::Kind::kCharacter:
      Report(KeyForCharacter(text.character), keys);
      return text.length;
    case TextDecoder::Result::Kind::kIncomplete:
      return final ? 1 : 0;  // cut short: the first byte goes, the rest is looked at again
    case TextDecoder::Result::Kind::kInvalid:
      break;
  }
  return 1;
}

std::size_t InputDecoder::StepEsc(std::string_view bytes,
                                  bool final,
                                  std::vector<KeyPress>& keys) const {
  if (bytes.size() == 1) {
    if (!final) {
      return 0;
    }
    keys.push_back(keys::kEsc);
    return 1;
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
  if (second == '[') {
    // A control sequence: parameters, intermediates, a final byte.
    std::size_t end = 2;
    const std::size_t most = std::min(bytes.size(), kLongestControlSequence);
    while (end < most && bytes[end] >= 0x30 && bytes[end] <= 0x3F) {
      ++end;
    }
    while (end < most && bytes[end] >= 0x20 && bytes[end] <= 0x2F) {
      ++end;
    }
    if (end == kLongestControlSequence) {
      return end;
    }
    if (end == bytes.size()) {
      return final ? 2 : 0;  // cut short: Alt-[, which the PC lacks
    }
    return IsFinalByte(bytes[end]) ? end + 1 : 2;
  }
  if (second == 'O') {
    // A single shift sequence: one byte more.
    if (bytes.size() == 2) {
      if (!final) {
        return 0;
      }
    } else if (IsFinalByte(bytes[2])) {
      return 3;
    }
    Report(keys::AltKeyFor(U'O'), keys);
    return 2;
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
  const TextDecoder::Result text = text_.Decode(rest);
  switch (text.kind) {
    case TextDecoder::Result::Kind::kCharacter:
      // Alt with a character beyond ASCII: no PC key.
      return 1 + text.length;
    case TextDecoder::Result::Kind::kIncomplete:
      if (!final) {
        return 0;
      }
      break;
    case TextDecoder::Result::Kind::kInvalid:
      break;
  }
  // The Esc alone; the byte after it is dropped by itself.
  keys.push_back(keys::kEsc);
  return 1;
}

}  // namespace lw::platform
