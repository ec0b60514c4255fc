#include "platform/terminal/terminal_guard.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace lw::platform {
namespace {

// The one piece of state outside an object: a signal handler can reach
// nothing else. It points at the armed guard's record, or is null.
std::atomic<const RestoreRecord*> armedRecord{nullptr};
std::atomic<std::terminate_handler> terminateBefore{nullptr};

void WriteAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, bytes, length);
    if (written <= 0) {
      return;  // nothing more can be done from here
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

// Async-signal-safe: write() and tcsetattr() only.
void RestoreFromRecord() {
  const RestoreRecord* record = armedRecord.exchange(nullptr);
  if (record != nullptr) {
    WriteAll(record->outputFd, record->bytes.data(), record->length);
    ::tcsetattr(record->inputFd, TCSANOW, &record->modes);
  }
}

void OnSignal(int signal) {
  RestoreFromRecord();
  // SA_RESETHAND has put back the default action: the signal raised again
  // is held until the handler returns and then ends the program.
  ::raise(signal);
}

void OnTerminate() {
  RestoreFromRecord();
  std::terminate_handler before = terminateBefore.load();
  if (before != nullptr) {
    before();
  }
  std::abort();
}

}  // namespace

bool TerminalGuard::Save(int inputFd, int outputFd) {
  record_.inputFd = inputFd;
  record_.outputFd = outputFd;
  if (::tcgetattr(inputFd, &record_.modes) != 0) {
    return false;
  }
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    ::sigaction(kSignals[i], nullptr, &savedActions_[i]);
  }
  saved_ = true;
  return true;
}

void TerminalGuard::Arm(std::string_view restoreBytes) {
  record_.length = std::min(restoreBytes.size(), record_.bytes.size());
  std::copy_n(restoreBytes.data(), record_.length, record_.bytes.data());
  armedRecord.store(&record_);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (int signal : kSignals) {
    ::sigaction(signal, &action, nullptr);
  }
  savedTerminate_ = std::set_terminate(OnTerminate);
  terminateBefore.store(savedTerminate_);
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
    const RestoreRecord* mine = &record_;
    armedRecord.compare_exchange_strong(mine, nullptr);
    std::set_terminate(savedTerminate_);
  }
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    ::sigaction(kSignals[i], &savedActions_[i], nullptr);
  }
}

}  // namespace lw::platform
