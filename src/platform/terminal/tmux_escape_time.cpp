#include "platform/terminal/tmux_escape_time.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>

extern char** environ;

namespace lw::platform {
namespace {

using Clock = std::chrono::steady_clock;

// The output of a child that writes a little to a pipe, read until the end
// or the deadline.
std::string ReadUntil(int fd, Clock::time_point deadline) {
  std::string output;
  std::array<char, 64> buffer;
  while (output.size() < 256) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      break;
    }
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left));
    if (polled < 0 && errno == EINTR) {
      continue;
    }
    if (polled <= 0) {
      break;
    }
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    output.append(buffer.data(), static_cast<std::size_t>(got));
  }
  return output;
}

// Waits for `child` until the deadline, then ends it.
void Reap(pid_t child, Clock::time_point deadline) {
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      ::kill(child, SIGKILL);
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      return;
    }
    ::usleep(2000);
  }
}

// `tmux show -sv escape-time`'s output, or nothing when it cannot be run.
std::optional<std::string> AskTmux(std::chrono::milliseconds wait) {
  std::array<int, 2> pipeEnds{};
  if (::pipe2(pipeEnds.data(), O_CLOEXEC) != 0) {
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);  // ignored while the program runs
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  char tmux[] = "tmux";
  char show[] = "show";
  char flags[] = "-sv";
  char option[] = "escape-time";
  char* arguments[] = {tmux, show, flags, option, nullptr};
  pid_t child = -1;
  const int spawned = ::posix_spawnp(&child, tmux, &actions, &attributes, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(pipeEnds[1]);
  if (spawned != 0) {
    ::close(pipeEnds[0]);
    return std::nullopt;
  }
  const auto deadline = Clock::now() + wait;
  std::string output = ReadUntil(pipeEnds[0], deadline);
  ::close(pipeEnds[0]);
  Reap(child, deadline);
  return output;
}

}  // namespace

std::optional<int> ParseEscapeTime(std::string_view output) {
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) {
    output.remove_suffix(1);
  }
  int milliseconds = -1;
  const auto [end, error] =
      std::from_chars(output.data(), output.data() + output.size(), milliseconds);
  if (output.empty() || error != std::errc() || end != output.data() + output.size() ||
      milliseconds < 0) {
    return std::nullopt;
  }
  return milliseconds;
}

std::optional<std::string> EscapeTimeAdvice(int milliseconds) {
  if (milliseconds <= kLongestGoodEscapeTimeMs) {
    return std::nullopt;
  }
  return "ledgerwright: tmux holds Esc back for " + std::to_string(milliseconds) +
         " ms (its escape-time): Esc and a key\n"
         "typed within that time arrive as Alt and the key. Put \"set -sg escape-time 10\"\n"
         "in ~/.tmux.conf, or run \"tmux set -sg escape-time 10\".";
}

std::optional<std::string> TmuxEscapeTimeAdvice(std::chrono::milliseconds wait) {
  const char* inside = std::getenv("TMUX");
  if (inside == nullptr || *inside == '\0') {
    return std::nullopt;
  }
  const std::optional<std::string> output = AskTmux(wait);
  if (!output) {
    return std::nullopt;
  }
  const std::optional<int> milliseconds = ParseEscapeTime(*output);
  return milliseconds ? EscapeTimeAdvice(*milliseconds) : std::nullopt;
}

std::string ScreenMapTimeoutAdvice() {
  return "ledgerwright: screen holds Esc back for its maptimeout (300 ms unless set): Esc\n"
         "and a key typed within that time arrive as Alt and the key. Put \"maptimeout 10\"\n"
         "in ~/.screenrc, or type Ctrl-A : maptimeout 10 and Enter.";
}

std::optional<std::string> EscapeDelayAdvice() {
  const char* screen = std::getenv("STY");
  if (screen != nullptr && *screen != '\0') {
    return ScreenMapTimeoutAdvice();
  }
  return TmuxEscapeTimeAdvice();
}

}  // namespace lw::platform
