// The one list of ending signals, and the part of it a save holds off.

#include "platform/posix/ending_signals.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <set>

namespace lw::platform {
namespace {

// The held set is checked in both directions: a listed signal must be in it exactly when its cause
// is from outside.
TEST(EndingSignalsTest, ASaveHoldsOffWhatIsSentAndNeverWhatTheProgramRaisesItself) {
  std::set<int> listed;
  const sigset_t held = EndingSignalsFromOutside();
  for (const EndingSignal& signal : EndingSignals()) {
    EXPECT_TRUE(listed.insert(signal.number).second) << "listed twice: " << signal.number;
    EXPECT_EQ(sigismember(&held, signal.number) == 1,
              signal.cause == EndingSignalCause::kFromOutside)
        << signal.number;
  }
  struct Case {
    int number;
    bool held;
  };
  // Named signals guard against a list and a set that agree but lack entries, since the loop above
  // would pass for an empty list.
  for (const Case& c :
       {Case{SIGTERM, true}, Case{SIGHUP, true}, Case{SIGINT, true}, Case{SIGQUIT, true},
        Case{SIGXCPU, true}, Case{SIGRTMIN, true}, Case{SIGRTMAX, true}, Case{SIGSEGV, false},
        Case{SIGABRT, false}, Case{SIGXFSZ, false}, Case{SIGPIPE, false}}) {
    EXPECT_TRUE(listed.contains(c.number)) << c.number;
    EXPECT_EQ(sigismember(&held, c.number) == 1, c.held) << c.number;
  }
  // SIGKILL and SIGSTOP can be neither caught nor blocked; the others here do not end a process by
  // default.
  for (const int kept : {SIGTSTP, SIGCONT, SIGWINCH, SIGCHLD, SIGKILL, SIGSTOP}) {
    EXPECT_FALSE(listed.contains(kept)) << kept;
    EXPECT_NE(sigismember(&held, kept), 1) << kept;
  }
}

}  // namespace
}  // namespace lw::platform
