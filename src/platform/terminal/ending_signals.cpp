#include "platform/terminal/ending_signals.h"

#include <csignal>

namespace lw::platform {
namespace {

// Ending by default: terminate (TERM, HUP, INT, USR1, USR2, ALRM, VTALRM,
// PROF, IO, PWR, STKFLT) or dump core (QUIT, SEGV, BUS, FPE, ILL, ABRT, XFSZ,
// XCPU, SYS, TRAP). SIGXFSZ comes from a write past the file size limit
// (`ulimit -f`), which the file layer holds off around its writes to see the
// error instead; sent from outside, it ends the program as it would any.
constexpr std::array kRestoreThenEnd = {SIGTERM, SIGHUP,  SIGINT,   SIGQUIT, SIGSEGV,   SIGBUS,
                                        SIGFPE,  SIGILL,  SIGABRT,  SIGXFSZ, SIGUSR1,   SIGUSR2,
                                        SIGALRM, SIGXCPU, SIGSYS,   SIGTRAP, SIGVTALRM, SIGPROF,
                                        SIGIO,   SIGPWR,  SIGSTKFLT};

constexpr std::array kIgnored = {SIGPIPE};

}  // namespace

EndingSignalList EndingSignals() {
  EndingSignalList list;
  const auto add = [&](int number, EndingSignalUse use) {
    if (list.count < list.signals.size()) {
      list.signals[list.count++] = {number, use};
    }
  };
  for (const int number : kRestoreThenEnd) {
    add(number, EndingSignalUse::kRestoreThenEnd);
  }
  for (const int number : kIgnored) {
    add(number, EndingSignalUse::kIgnore);
  }
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) {
    add(number, EndingSignalUse::kRestoreThenEnd);
  }
  return list;
}

}  // namespace lw::platform
