/*
 * Plays the keyboard and printer of a PC for tests. Keys and checks queued beforehand are handed
 * out as the program asks for keys, and printed bytes are collected until a chosen count makes the
 * printer fail.
 */
#include "platform/headless/headless_pc.h"

#include "platform/program_end.h"

namespace lw::platform {

KeyPress ScriptedKeyboard::ReadKey() {
  if (!typedAhead_.empty()) {
    const KeyPress key = typedAhead_.front();
    typedAhead_.pop_front();
    ++keysRead_;
    return key;
  }
  for (;;) {
    if (keys_.empty()) {
      throw InputExhausted{};
    }
    // Taken off the queue before it runs, so a check can itself push further steps.
    Step next = std::move(keys_.front());
    keys_.pop_front();
    if (next.check) {
      next.check();
      continue;
    }
    ++keysRead_;
    return next.key;
  }
}

void ScriptedKeyboard::DropTypedKeys() {
  // Scripted keys stay queued; only those typed ahead are lost.
  keysDropped_ += typedAhead_.size();
  typedAhead_.clear();
}

void ScriptedKeyboard::Type(std::string_view text) {
  for (char c : text) {
    const auto code = static_cast<std::uint8_t>(c);
    switch (code) {
      case 13:
        Push(keys::kEnter);
        break;
      case 27:
        Push(keys::kEsc);
        break;
      case 9:
        Push(keys::kTab);
        break;
      case 8:
        Push(keys::kBackspace);
        break;
      default:
        Push({code, 0});
    }
  }
}

std::uint8_t CapturingPrinter::PrintCharacter(std::uint16_t, std::uint8_t character) {
  // With acceptCount 3 the fourth byte fails and is not kept; failed_ then holds until the
  // printout ends.
  if (received.size() >= acceptCount) {
    failed_ = true;
    return failingStatus;
  }
  received.push_back(static_cast<char>(character));
  return readyStatus;
}

void CapturingPrinter::EndOfPrintout(std::uint16_t) {
  // Runs before the outcome is settled, so it can still set failNextPrintout for this printout.
  if (whileAnswering) {
    whileAnswering();
  }
  ++printouts;
  lastFailure_ = failed_ || failNextPrintout ? failureReason : std::string();
  failed_ = false;
  failNextPrintout = false;
}

HeadlessPc::HeadlessPc(AdapterFacts facts)
    : video(facts), pc_{video, keyboard, printer, noFiles_, console} {}

HeadlessPc::HeadlessPc(DosFileSystem& files, AdapterFacts facts)
    : video(facts), pc_{video, keyboard, printer, files, console} {}

}  // namespace lw::platform
