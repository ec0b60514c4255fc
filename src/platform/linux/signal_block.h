#pragma once
// Holds one signal off for the life of the object, so that a write that
// would raise it (SIGPIPE on a closed pipe, SIGXFSZ past the file size
// limit) fails with an error instead; a signal raised meanwhile is
// discarded when the object ends.

#include <signal.h>

namespace lw::platform {

class SignalBlock {
 public:
  explicit SignalBlock(int signalNumber);
  ~SignalBlock();
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  int signal_;
  bool wasPending_ = false;
  sigset_t previousMask_{};
};

}  // namespace lw::platform
