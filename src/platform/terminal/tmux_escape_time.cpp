/*
 * Finds out how long a terminal multiplexer holds Esc back and words the advice for it.
 * EscapeDelayAdvice looks at the environment: inside screen the text is fixed, otherwise tmux is
 * run as a child, its output read through a pipe, parsed and compared with the limit. One deadline
 * covers both the reading and the wait for the child. A failure on the way ends in no advice.
 */
#include "platform/terminal/tmux_escape_time.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "platform/posix/child_process.h"

namespace lw::platform {
namespace {

using Clock = std::chrono::steady_clock;

// The output of a child that writes a little to a pipe, read until the end
// or the deadline.
std::string ReadUntil(int fd, Clock::time_point deadline) {
  std::string output;
  std::array<char, 64> buffer;
  // The size is tested before each read of up to 64 bytes, so the text can end at 255 + 64 = 319
  // bytes at most.
  while (output.size() < 256) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Less than a whole millisecond left counts as none. The time is worked out anew on every
    // round, so interrupted calls do not lengthen the wait.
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

// `tmux show -sv escape-time`'s output, or nothing when it cannot be run.
std::optional<std::string> AskTmux(std::chrono::milliseconds wait) {
  Pipe output;
  if (!output.Open()) {
    return std::nullopt;
  }
  int error = 0;
  std::optional<ChildProcess> tmux =
      ChildProcess::Start({"tmux", "show", "-sv", "escape-time"}, {-1, output.write, -1}, error);
  // While this process holds a write end, the pipe has no end of file, and ReadUntil would wait
  // out its deadline even after tmux had exited.
  output.CloseWrite();
  if (!tmux) {
    output.Close();
    return std::nullopt;
  }
  const auto deadline = Clock::now() + wait;
  std::string text = ReadUntil(output.read, deadline);
  output.Close();
  tmux->WaitUntil(deadline);  // then ended, if it has not ended by itself
  return text;
}

}  // namespace

std::optional<int> ParseEscapeTime(std::string_view output) {
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) {
    output.remove_suffix(1);
  }
  int milliseconds = -1;
  // The number must reach the end of the text: "500" passes, "500 ms" stops at the blank and is
  // refused. Too large a number sets error, and a negative one fails the last test.
  const auto [end, error] =
      std::from_chars(output.data(), output.data() + output.size(), milliseconds);
  if (output.empty() || error != std::errc() || end != output.data() + output.size() ||
      milliseconds < 0) {
    return std::nullopt;
  }
  return milliseconds;
}

std::optional<std::string> EscapeTimeAdvice(int milliseconds) {
  // The limit itself still passes: 50 gives no advice, 51 does.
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
  // Screen is looked for first, so with both variables set the advice is screen's and no child is
  // started.
  if (screen != nullptr && *screen != '\0') {
    return ScreenMapTimeoutAdvice();
  }
  return TmuxEscapeTimeAdvice();
}

}  // namespace lw::platform
