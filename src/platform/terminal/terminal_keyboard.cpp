#include "platform/terminal/terminal_keyboard.h"

#include <cstdlib>

#include "platform/pc_keys.h"
#include "platform/program_end.h"

namespace lw::platform {
namespace {

constexpr std::uint8_t kCtrlC = 3;

}  // namespace

TerminalKeyboard::TerminalKeyboard(TerminfoTerminal& terminal, EmulatedVideo& video)
    : terminal_(terminal),
      video_(video),
      decoder_(terminal.Keys(), terminal.Text(), EscDelayFrom(std::getenv("ESCDELAY"))) {}

KeyPress TerminalKeyboard::ReadKey() {
  if (next_ != decoded_.size()) {
    return decoded_[next_++];
  }
  for (;;) {
    terminal_.Show(video_);
    if (decoder_.Holds()) {
      // Bytes are held (an Esc, say): the wait lasts until they are decided.
      if (DecodeInput(terminal_.Read(decoder_.Deadline()))) {
        return decoded_[next_++];
      }
      continue;
    }
    const std::string_view bytes = terminal_.Read(std::nullopt);
    if (InputDecoder::IsKeyAlone(bytes) && terminal_.Fits()) {
      return keys::KeyForAscii(static_cast<std::uint8_t>(bytes[0]));
    }
    if (DecodeInput(bytes)) {
      return decoded_[next_++];
    }
  }
}

bool TerminalKeyboard::DecodeInput(std::string_view bytes) {
  decoded_.clear();
  next_ = 0;
  if (bytes.empty()) {
    decoder_.Expire(InputDecoder::Clock::now(), decoded_);
  } else {
    decoder_.Feed(bytes, decoded_);
  }
  if (!terminal_.Fits()) {
    // The notice shows: its keys end the program, every other is dropped.
    for (const KeyPress key : decoded_) {
      if (key.charCode == 'q' || key.charCode == 'Q' || key.charCode == kCtrlC) {
        throw ProgramExit{0};
      }
    }
    decoded_.clear();
  }
  return !decoded_.empty();
}

void TerminalKeyboard::DropTypedKeys() {
  terminal_.Show(video_);
  decoded_.clear();
  next_ = 0;
  std::vector<KeyPress> dropped;
  // A deadline already passed: only what has arrived.
  for (std::string_view bytes; !(bytes = terminal_.Read(InputDecoder::Clock::now())).empty();) {
    decoder_.Feed(bytes, InputDecoder::Clock::now(), dropped);
  }
}

}  // namespace lw::platform
