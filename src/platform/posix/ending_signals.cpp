#include "platform/posix/ending_signals.h"

namespace lw::platform {
namespace {

// Ending by default: terminate (TERM, HUP, INT, USR1, USR2, ALRM, VTALRM,
// PROF, IO, and on Linux PWR and STKFLT) or dump core (QUIT, SEGV, BUS, FPE,
// ILL, ABRT, XFSZ, XCPU, SYS, TRAP). SIGXFSZ comes from a write past the file
// size limit (`ulimit -f`), which the file layer holds off around its writes
// to see the error instead; sent from outside, it ends the program as it
// would any.
constexpr std::array kSentRestoreThenEnd = {
    SIGTERM,   SIGHUP,  SIGINT,    SIGQUIT, SIGUSR1, SIGUSR2,
    SIGALRM,   SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr std::array kRaisedRestoreThenEnd = {SIGSEGV, SIGBUS,  SIGFPE, SIGILL,
                                              SIGABRT, SIGXFSZ, SIGSYS, SIGTRAP};
constexpr std::array kRaisedIgnored = {SIGPIPE};

}  // namespace

EndingSignalList EndingSignals() {
  EndingSignalList list;
  const auto add = [&](int number, EndingSignalUse use, EndingSignalCause cause) {
    if (list.count < list.signals.size()) {
      list.signals[list.count++] = {number, use, cause};
    }
  };
  for (const int number : kSentRestoreThenEnd) {
    add(number, EndingSignalUse::kRestoreThenEnd, EndingSignalCause::kFromOutside);
  }
  for (const int number : kRaisedRestoreThenEnd) {
    add(number, EndingSignalUse::kRestoreThenEnd, EndingSignalCause::kOwnDoing);
  }
  for (const int number : kRaisedIgnored) {
    add(number, EndingSignalUse::kIgnore, EndingSignalCause::kOwnDoing);
  }
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) {
    add(number, EndingSignalUse::kRestoreThenEnd, EndingSignalCause::kFromOutside);
  }
  return list;
}

sigset_t EndingSignalsFromOutside() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const EndingSignal& signal : EndingSignals()) {
    if (signal.cause == EndingSignalCause::kFromOutside) {
      sigaddset(&signals, signal.number);
    }
  }
  return signals;
}

}  // namespace lw::platform
