#pragma once
// Holds signals off for the life of the object. A write that would raise
// SIGPIPE or SIGXFSZ fails with an error instead, and such a signal raised
// meanwhile is discarded when the object ends. The signals that end the
// process from outside (SIGTERM, SIGHUP, SIGINT and the like) are held over
// the few steps that must not be cut short, such as a new file's rename, and
// delivered once the object ends.

#include <signal.h>

#include <initializer_list>

namespace lw::platform {

class SignalBlock {
 public:
  enum class Raised : bool { kDiscarded, kDelivered };

  explicit SignalBlock(int signalNumber) : SignalBlock({signalNumber}, Raised::kDiscarded) {}
  SignalBlock(std::initializer_list<int> signalNumbers, Raised raised);
  SignalBlock(const sigset_t& signals, Raised raised);
  ~SignalBlock();
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t signals_{};
  sigset_t wasPending_{};
  sigset_t previousMask_{};
  Raised raised_;
};

}  // namespace lw::platform
