#pragma once
// A pseudo-terminal pair for the terminal layer's tests: the program's side
// (the slave) is handed to ncurses, the test plays the terminal on the other
// side (the master), typing bytes and collecting everything written.

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace lw::platform::testing {

class PseudoTerminal {
 public:
  explicit PseudoTerminal(int rows = 25, int columns = 80) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
      std::abort();
    }
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave_ < 0) {
      std::abort();
    }
    Resize(rows, columns);
    reader_ = std::thread([this] { Collect(); });
  }
  ~PseudoTerminal() {
    CloseSlave();
    reader_.join();
    ::close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int Slave() const { return slave_; }
  void Resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ::ioctl(master_, TIOCSWINSZ, &size);
  }
  void Type(std::string_view bytes) {
    if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      std::abort();
    }
  }
  // Everything the program has written so far.
  std::string Output() {
    std::lock_guard lock(mutex_);
    return output_;
  }
  // Waits until the output holds `text` (at `from` or later); false after
  // two seconds.
  bool WaitForOutput(std::string_view text, std::size_t from = 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
      if (Output().find(text, from) != std::string::npos) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  void CloseSlave() {
    if (slave_ >= 0) {
      ::close(slave_);
      slave_ = -1;
    }
  }
  termios Modes() const {
    termios modes{};
    ::tcgetattr(slave_, &modes);
    return modes;
  }

 private:
  // Reads the program's output until the program's side is closed.
  void Collect() {
    char buffer[4096];
    for (;;) {
      pollfd ready{master_, POLLIN, 0};
      if (::poll(&ready, 1, 20) == 0) {
        if (slave_ < 0) {
          return;
        }
        continue;
      }
      const ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got <= 0) {
        return;
      }
      std::lock_guard lock(mutex_);
      output_.append(buffer, static_cast<std::size_t>(got));
    }
  }

  int master_ = -1;
  std::atomic<int> slave_ = -1;
  std::mutex mutex_;
  std::string output_;
  std::thread reader_;
};

// The character set that ncurses reads and writes, for the life of a test.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* locale) { ::setenv("LC_ALL", locale, 1); }
  ~ScopedLocale() { ::unsetenv("LC_ALL"); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
};

inline bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag &&
         std::string_view(reinterpret_cast<const char*>(a.c_cc), NCCS) ==
             std::string_view(reinterpret_cast<const char*>(b.c_cc), NCCS);
}

}  // namespace lw::platform::testing
