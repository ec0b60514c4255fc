#include "platform/linux/signal_block.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

namespace lw::platform {

SignalBlock::SignalBlock(int signalNumber) : signal_(signalNumber) {
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  wasPending_ = sigismember(&pending, signal_) == 1;
  sigset_t block;
  sigemptyset(&block);
  sigaddset(&block, signal_);
  pthread_sigmask(SIG_BLOCK, &block, &previousMask_);
}

SignalBlock::~SignalBlock() {
  if (!wasPending_) {
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    if (sigismember(&pending, signal_) == 1) {
      sigset_t only;
      sigemptyset(&only);
      sigaddset(&only, signal_);
      const timespec noWait{0, 0};
      while (sigtimedwait(&only, nullptr, &noWait) < 0 && errno == EINTR) {
      }
    }
  }
  pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

}  // namespace lw::platform
