#pragma once
// The signals whose default action ends the process (or dumps its core), and
// what the program does with each while it holds the terminal. The signals of
// job control and those that are ignored by default (SIGTSTP, SIGTTIN,
// SIGTTOU, SIGCONT, SIGWINCH, SIGCHLD, SIGURG) are not among them: they keep
// their usual meaning. SIGKILL and SIGSTOP cannot be caught, and the C
// library keeps the two signals below SIGRTMIN for its threads.

#include <signal.h>

#include <array>
#include <cstddef>

namespace lw::platform {

enum class EndingSignalUse {
  // The terminal is given back, then the signal does what it would have done.
  kRestoreThenEnd,
  // Set to be ignored for the whole run: every write of the program checks
  // what it wrote, so a reader that has gone (a broken pipe) is an error that
  // the writer reports, never the end of the program.
  kIgnore,
};

enum class EndingSignalCause {
  // Sent by another process or the terminal: held off over the steps of a
  // save that must not be cut short.
  kFromOutside,
  // Raised by the program's own doing (a fault, a write past the file size
  // limit or into a broken pipe): holding it off would only hide it.
  kOwnDoing,
};

struct EndingSignal {
  int number = 0;
  EndingSignalUse use = EndingSignalUse::kRestoreThenEnd;
  EndingSignalCause cause = EndingSignalCause::kFromOutside;
};

struct EndingSignalList {
  static constexpr std::size_t kCapacity = 64;
  std::array<EndingSignal, kCapacity> signals{};
  std::size_t count = 0;

  const EndingSignal* begin() const { return signals.data(); }
  const EndingSignal* end() const { return signals.data() + count; }
};

// Every such signal of this system, the real-time ones included (their
// range is known only at run time).
EndingSignalList EndingSignals();

// Of them, those sent by another process or the terminal, as a set: the
// signals a save holds off over the steps that must not be cut short. Those
// the program raises by its own doing are left out, since holding them off
// would only hide them.
sigset_t EndingSignalsFromOutside();

}  // namespace lw::platform
