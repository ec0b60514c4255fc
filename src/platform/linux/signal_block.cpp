/*
 * Blocks a set of signals in the calling thread from construction to destruction. The destructor
 * can first discard those raised meanwhile, then restores the earlier mask.
 */
#include "platform/linux/signal_block.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

namespace lw::platform {
namespace {

sigset_t SetOf(std::initializer_list<int> signalNumbers) {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signalNumber : signalNumbers) {
    sigaddset(&signals, signalNumber);
  }
  return signals;
}

}  // namespace

SignalBlock::SignalBlock(std::initializer_list<int> signalNumbers, Raised raised)
    : SignalBlock(SetOf(signalNumbers), raised) {}

SignalBlock::SignalBlock(const sigset_t& signals, Raised raised)
    : signals_(signals), raised_(raised) {
  sigemptyset(&wasPending_);
  // Noted before blocking, so that the destructor leaves alone a signal that was already waiting.
  sigpending(&wasPending_);
  pthread_sigmask(SIG_BLOCK, &signals_, &previousMask_);
}

SignalBlock::~SignalBlock() {
  if (raised_ == Raised::kDiscarded) {
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
      if (sigismember(&signals_, signalNumber) == 1 && sigismember(&pending, signalNumber) == 1 &&
          sigismember(&wasPending_, signalNumber) != 1) {
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signalNumber);
        const timespec noWait{0, 0};
        // Takes the pending signal without waiting for one.
        while (sigtimedwait(&only, nullptr, &noWait) < 0 && errno == EINTR) {
        }
      }
    }
  }
  // Unblocking before the discarding would deliver the signals. Restoring the whole mask keeps
  // signals blocked that an outer block holds.
  pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

}  // namespace lw::platform
