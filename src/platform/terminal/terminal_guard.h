#pragma once
// Gives the terminal back on the ways out that no destructor sees: every
// signal whose default action ends the program (ending_signals.h) and
// std::terminate. Their handlers can only write() bytes prepared in advance
// and put the saved terminal modes back; then the signal is raised again with
// its default action, so that the program still ends as the signal says.
// A terminal that takes no output (a frozen link, a stopped terminal) holds
// the handler for a bounded time only: the bytes go through a non-blocking
// descriptor of its own, and what the terminal does not take in time is
// given up. A stop asked for (SIGTSTP) gives the terminal back in the same
// way before the program stops; a continue after any stop (SIGCONT) is noted
// for the display, which sets its modes again and redraws; so is a change of
// the window's size (SIGWINCH). Both handlers interrupt a wait for input.

#include <termios.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

#include "platform/posix/ending_signals.h"

namespace lw::platform {

// What a handler needs, prepared before it can run.
struct RestoreRecord {
  int inputFd = -1;
  int outputFd = -1;
  // The same terminal opened again without blocking, or -1 where that could
  // not be done (then each byte waits for room, within the same bound).
  int quickOutputFd = -1;
  termios modes{};
  // The bytes that undo the set-up, whole however long the terminal's
  // strings make them: set once by Arm() before any handler can read them,
  // and not changed while the handlers are in place.
  std::string bytes;
  std::terminate_handler terminateBefore = nullptr;
  // Set by SIGCONT and SIGWINCH, taken by the display.
  std::atomic<bool> continued{false};
  std::atomic<bool> resized{false};
};

class TerminalGuard {
 public:
  TerminalGuard() = default;
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;
  ~TerminalGuard() { Release(); }

  // Saves the terminal modes of `inputFd` and the signal actions as they are
  // now, before the terminal is set up. False when `inputFd` is no terminal.
  bool Save(int inputFd, int outputFd);
  // Once the terminal is set up: the bytes that undo the set-up, and the
  // handlers that send them. A signal that was ignored when the program
  // started (nohup, a background job) stays ignored. One guard is armed at a
  // time, and only once.
  void Arm(std::string_view restoreBytes);
  // True once for each continue after a stop since the last call: the
  // terminal's modes and screen may have been changed meanwhile.
  bool TakeContinued() { return record_.continued.exchange(false); }
  // True once for each change of the window's size since the last call.
  bool TakeResized() { return record_.resized.exchange(false); }
  // Whether a continue or a change of size waits to be taken, without
  // taking it.
  bool SignalsWaiting() const {
    return record_.continued.load(std::memory_order_relaxed) ||
           record_.resized.load(std::memory_order_relaxed);
  }
  // Puts back the terminal modes, the signal actions and the terminate
  // handler as they were. Safe to call more than once.
  void Release();

  const termios& SavedModes() const { return record_.modes; }

 private:
  // The ending signals, then SIGCONT, SIGWINCH and SIGTSTP.
  static constexpr std::array<int, 3> kDisplaySignals{SIGCONT, SIGWINCH, SIGTSTP};
  static constexpr std::size_t kMostActions = EndingSignalList::kCapacity + kDisplaySignals.size();

  RestoreRecord record_;
  EndingSignalList signals_ = EndingSignals();
  std::array<struct sigaction, kMostActions> savedActions_{};
  bool saved_ = false;
  bool armed_ = false;
};

}  // namespace lw::platform
