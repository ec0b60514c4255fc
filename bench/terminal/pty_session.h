#pragma once
// A program run in a pseudo-terminal of 80x25 (TERM=xterm-256color, a UTF-8
// locale), for timing: keys go in, the output comes back with the time of
// its last byte. Nothing is interpreted here; the output is kept as bytes.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lw::bench {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// When the screen counts as settled after a key (or after the start): no
// output for `quiet` once at least `expectedBytes` bytes (and at least one)
// have come. A key that gives no output at all settles after `noOutput`.
struct Settling {
  std::chrono::milliseconds quiet = 40ms;
  std::size_t expectedBytes = 0;
  std::chrono::milliseconds noOutput = 300ms;
  // Give up waiting for `expectedBytes` after this long.
  std::chrono::milliseconds patience = 30s;
};

// What one key (or the start) brought.
struct Burst {
  std::string output;
  // From writing the key (or starting the program) to the last byte of
  // output; none when there was no output.
  std::optional<std::chrono::nanoseconds> latency;
};

struct ChildEnd {
  int status = 0;            // as waitpid reports it
  long peakResidentKiB = 0;  // ru_maxrss
};

class PtySession {
 public:
  // Starts `argv` in a fresh working directory, removed with the session.
  explicit PtySession(std::vector<std::string> argv);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // The output from the start until the screen has settled.
  Burst Start(const Settling& settling);
  // Writes `bytes`, then reads until the screen has settled.
  Burst Key(std::string_view bytes, const Settling& settling);
  // Closes the terminal (a hang-up) and waits for the program to end.
  ChildEnd HangUp();
  // Where the program runs (and saves its orders).
  const std::filesystem::path& WorkDirectory() const { return workDir_; }

 private:
  Burst ReadUntilSettled(Clock::time_point from, const Settling& settling);
  // Answers the requests for the cursor's place (CSI 6 n) in `output` as a
  // terminal that draws every character one cell wide: the program asks
  // once, at its start, after one character at the top left.
  void AnswerCursorRequests(std::string_view output);

  std::filesystem::path workDir_;
  std::vector<std::string> argv_;
  Clock::time_point started_;
  int master_ = -1;
  pid_t child_ = -1;
  std::optional<ChildEnd> end_;
};

}  // namespace lw::bench
