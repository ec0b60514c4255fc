#include "platform/terminal/key_decoder.h"

#include "platform/cp437.h"
#include "platform/terminal/pc_key_codes.h"

namespace lw::platform {
namespace {

constexpr int kEscCharacter = 27;

bool IsEsc(TerminalInput input) {
  return input.kind == TerminalInput::Kind::kCharacter && input.value == kEscCharacter;
}

}  // namespace

std::vector<KeyPress> KeyDecoder::Feed(TerminalInput input) {
  std::vector<KeyPress> keys;
  const bool heldEsc = holdsEsc_;
  holdsEsc_ = IsEsc(input);
  if (heldEsc) {
    if (const auto alt = WithAlt(input)) {
      keys.push_back(*alt);
      return keys;
    }
    // A lone Esc; an Esc behind it waits in turn.
    keys.push_back(pc_keys::kEsc);
  }
  if (!holdsEsc_) {
    if (const auto key = Plain(input)) {
      keys.push_back(*key);
    }
  }
  return keys;
}

std::optional<KeyPress> KeyDecoder::Plain(TerminalInput input) const {
  switch (input.kind) {
    case TerminalInput::Kind::kNothingQueued:
      return std::nullopt;
    case TerminalInput::Kind::kKeyCode: {
      const auto found = keyCodes_.find(input.value);
      if (found == keyCodes_.end()) {
        return std::nullopt;
      }
      return found->second;
    }
    case TerminalInput::Kind::kCharacter:
      break;
  }
  if (input.value < 0) {
    return std::nullopt;
  }
  if (input.value < 128) {
    return pc_keys::KeyForAscii(static_cast<std::uint8_t>(input.value));
  }
  // A character typed beyond ASCII arrives as its code page 437 code; the
  // codes below 32 stay control keys, never reached by a typed glyph.
  const auto code = Cp437FromUnicode(static_cast<char32_t>(input.value));
  if (!code || *code < 32) {
    return std::nullopt;
  }
  return KeyPress{*code, 0};
}

std::optional<KeyPress> KeyDecoder::WithAlt(TerminalInput input) const {
  if (input.kind == TerminalInput::Kind::kNothingQueued || IsEsc(input)) {
    return std::nullopt;
  }
  if (input.kind == TerminalInput::Kind::kCharacter) {
    return pc_keys::AltKeyFor(static_cast<char32_t>(input.value));
  }
  // Some terminals send Alt with a function key as Esc before the key.
  const auto key = Plain(input);
  if (!key) {
    return std::nullopt;
  }
  return pc_keys::AltKeyFor(*key);
}

}  // namespace lw::platform
