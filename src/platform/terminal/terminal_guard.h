#pragma once
// Gives the terminal back on the ways out that no destructor sees: a fatal
// or terminating signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT) and std::terminate. Their handlers can only
// write() bytes prepared in advance and put the saved terminal modes back;
// then the signal is raised again with its default action, so that the
// program still ends as the signal says. SIGWINCH and SIGTSTP stay
// ncurses's own: it installs their handlers once for the whole process.

#include <termios.h>

#include <array>
#include <csignal>
#include <cstddef>
#include <exception>
#include <string_view>

namespace lw::platform {

// What a handler needs, prepared before it can run.
struct RestoreRecord {
  int inputFd = -1;
  int outputFd = -1;
  termios modes{};
  std::array<char, 512> bytes{};
  std::size_t length = 0;
};

class TerminalGuard {
 public:
  // Saves the terminal modes of `inputFd` and the signal actions as they are
  // now, before the terminal is set up. False when `inputFd` is no terminal.
  bool Save(int inputFd, int outputFd);
  // Once the terminal is set up: the bytes that undo the set-up, and the
  // handlers that send them. One guard is armed at a time.
  void Arm(std::string_view restoreBytes);
  // Puts back the terminal modes, the signal actions and the terminate
  // handler as they were. Safe to call more than once.
  void Release();
  ~TerminalGuard() { Release(); }

  const termios& SavedModes() const { return record_.modes; }

 private:
  static constexpr std::array<int, 9> kSignals{SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                               SIGBUS,  SIGFPE, SIGILL, SIGABRT};

  RestoreRecord record_;
  std::array<struct sigaction, kSignals.size()> savedActions_{};
  std::terminate_handler savedTerminate_ = nullptr;
  bool saved_ = false;
  bool armed_ = false;
};

}  // namespace lw::platform
