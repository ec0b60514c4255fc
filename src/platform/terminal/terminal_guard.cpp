#include "platform/terminal/terminal_guard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

namespace lw::platform {
namespace {

// The one piece of state outside an object: a signal handler is given
// nothing but the signal's number, so what it needs must be reachable from
// a static. It points at the armed guard's record, or is null.
std::atomic<RestoreRecord*> armedRecord{nullptr};

// How long a handler waits, in all, for a terminal that takes no output.
constexpr int kRestoreWaitMs = 150;

long MonotonicMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Waits until `fd` takes output or the deadline passes; false on the deadline.
bool WaitForRoom(int fd, long deadline) {
  for (;;) {
    const long left = deadline - MonotonicMs();
    if (left <= 0) {
      return false;
    }
    pollfd room{fd, POLLOUT, 0};
    const int ready = ::poll(&room, 1, static_cast<int>(left));
    if (ready > 0) {
      return (room.revents & POLLOUT) != 0;
    }
    if (ready == 0 || errno != EINTR) {
      return false;
    }
  }
}

// Async-signal-safe. On the non-blocking descriptor every write takes what
// fits; on a blocking one, a single byte once there is room never blocks.
void SendWithin(const RestoreRecord& record) {
  const bool quick = record.quickOutputFd >= 0;
  const int fd = quick ? record.quickOutputFd : record.outputFd;
  const long deadline = MonotonicMs() + kRestoreWaitMs;
  const char* bytes = record.bytes.data();
  std::size_t left = record.bytes.size();
  bool mayWrite = quick;
  while (left > 0) {
    if (!mayWrite && !WaitForRoom(fd, deadline)) {
      return;  // the terminal takes nothing: the rest is given up
    }
    const ssize_t written = ::write(fd, bytes, quick ? left : 1);
    if (written > 0) {
      bytes += written;
      left -= static_cast<std::size_t>(written);
      mayWrite = quick;
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && errno == EAGAIN) {
      mayWrite = false;
    } else {
      return;  // nothing more can be done from here
    }
  }
}

// Async-signal-safe: write(), poll(), clock_gettime() and tcsetattr() only.
void RestoreFromRecord() {
  const RestoreRecord* record = armedRecord.exchange(nullptr);
  if (record != nullptr) {
    SendWithin(*record);
    ::tcsetattr(record->inputFd, TCSANOW, &record->modes);
  }
}

void OnEndingSignal(int signal) {
  RestoreFromRecord();
  // SA_RESETHAND has put back the default action: the signal raised again
  // is held until the handler returns and then ends the program.
  ::raise(signal);
}

void OnContinue(int) {
  if (RestoreRecord* record = armedRecord.load()) {
    record->continued.store(true);
  }
}

void OnResize(int) {
  if (RestoreRecord* record = armedRecord.load()) {
    record->resized.store(true);
  }
}

// The terminal given back, then the stop that was asked for; the handler
// goes on when the program is continued, and SIGCONT has the display take
// the terminal again.
void OnStop(int) {
  if (const RestoreRecord* record = armedRecord.load()) {
    SendWithin(*record);
    ::tcsetattr(record->inputFd, TCSANOW, &record->modes);
  }
  ::kill(::getpid(), SIGSTOP);
}

void OnTerminate() {
  const RestoreRecord* record = armedRecord.load();
  const std::terminate_handler before = record != nullptr ? record->terminateBefore : nullptr;
  RestoreFromRecord();
  if (before != nullptr) {
    before();
  }
  std::abort();
}

// The terminal behind `fd` opened again, non-blocking and not inherited, or
// -1. A descriptor of its own: the flag on `fd` itself would be shared with
// every program that has the terminal open (the shell's included).
int OpenQuickTwin(int fd) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  const int twin = ::open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (twin >= 0 && ::isatty(twin) != 1) {
    ::close(twin);
    return -1;
  }
  return twin;
}

}  // namespace

bool TerminalGuard::Save(int inputFd, int outputFd) {
  record_.inputFd = inputFd;
  record_.outputFd = outputFd;
  if (::tcgetattr(inputFd, &record_.modes) != 0) {
    return false;
  }
  for (std::size_t i = 0; i < signals_.count; ++i) {
    ::sigaction(signals_.signals[i].number, nullptr, &savedActions_[i]);
  }
  for (std::size_t i = 0; i < kDisplaySignals.size(); ++i) {
    ::sigaction(kDisplaySignals[i], nullptr, &savedActions_[signals_.count + i]);
  }
  saved_ = true;
  return true;
}

void TerminalGuard::Arm(std::string_view restoreBytes) {
  if (armed_) {
    throw std::logic_error("the terminal guard is armed once");
  }
  record_.bytes.assign(restoreBytes);
  record_.quickOutputFd = OpenQuickTwin(record_.outputFd);
  record_.terminateBefore = std::set_terminate(OnTerminate);
  armedRecord.store(&record_);

  struct sigaction ending {};
  ending.sa_handler = OnEndingSignal;
  sigemptyset(&ending.sa_mask);
  // One restore at a time: another ending signal waits for this one's.
  for (const EndingSignal& signal : signals_) {
    sigaddset(&ending.sa_mask, signal.number);
  }
  ending.sa_flags = SA_RESETHAND;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (std::size_t i = 0; i < signals_.count; ++i) {
    if (savedActions_[i].sa_handler == SIG_IGN) {
      continue;
    }
    const EndingSignal& signal = signals_.signals[i];
    ::sigaction(signal.number, signal.use == EndingSignalUse::kIgnore ? &ignore : &ending, nullptr);
  }
  // Without SA_RESTART: a wait for input ends, and the display looks.
  struct sigaction display {};
  sigemptyset(&display.sa_mask);
  display.sa_handler = OnContinue;
  ::sigaction(SIGCONT, &display, nullptr);
  display.sa_handler = OnResize;
  ::sigaction(SIGWINCH, &display, nullptr);
  if (savedActions_[signals_.count + 2].sa_handler != SIG_IGN) {
    display.sa_handler = OnStop;
    ::sigaction(SIGTSTP, &display, nullptr);
  }
  armed_ = true;
}

void TerminalGuard::Release() {
  if (!saved_) {
    return;
  }
  saved_ = false;
  ::tcsetattr(record_.inputFd, TCSADRAIN, &record_.modes);
  if (armed_) {
    armed_ = false;
    RestoreRecord* mine = &record_;
    armedRecord.compare_exchange_strong(mine, nullptr);
    std::set_terminate(record_.terminateBefore);
    if (record_.quickOutputFd >= 0) {
      ::close(record_.quickOutputFd);
      record_.quickOutputFd = -1;
    }
  }
  for (std::size_t i = 0; i < signals_.count; ++i) {
    ::sigaction(signals_.signals[i].number, &savedActions_[i], nullptr);
  }
  for (std::size_t i = 0; i < kDisplaySignals.size(); ++i) {
    ::sigaction(kDisplaySignals[i], &savedActions_[signals_.count + i], nullptr);
  }
}

}  // namespace lw::platform
