/*
 * Runs a program on a pseudo-terminal of its own and times the output that each input brings.
 * Start forks the child and Key writes to the master side; both then hand over to
 * ReadUntilSettled, which gathers output until a deadline passes or the terminal closes, answering
 * cursor requests on the way. HangUp closes the master, reaps the child and keeps the result for
 * the destructor to see. Start has to come first, then the keys, then HangUp, since they share one
 * descriptor and one child.
 */
#include "terminal/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace lw::bench {
namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;

// Rounds up, so 0.3 ms left gives 1 and 0 means that the deadline is reached. ReadUntilSettled
// ends on 0, and a negative wait would make poll block without limit.
int MillisecondsUntil(Clock::time_point when) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

}  // namespace

PtySession::PtySession(std::vector<std::string> argv) : argv_(std::move(argv)) {
  char pattern[] = "/tmp/lw-bench-run-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  }
  workDir_ = pattern;
}

PtySession::~PtySession() {
  // Once end_ is set the child has been reaped, and its process number may belong to another
  // program.
  if (child_ > 0 && !end_) {
    ::kill(child_, SIGKILL);
    int status = 0;
    ::waitpid(child_, &status, 0);
  }
  if (master_ >= 0) {
    ::close(master_);
  }
  std::error_code ignored;
  std::filesystem::remove_all(workDir_, ignored);
}

Burst PtySession::Start(const Settling& settling) {
  // Everything the child needs is prepared before the fork.
  std::vector<std::string> environment = {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                                          "PATH=/usr/local/bin:/usr/bin:/bin",
                                          "HOME=" + workDir_.string()};
  // The pointers lead into the strings of `environment` and argv_, which must stay unchanged until
  // execve.
  std::vector<char*> envp;
  for (auto& entry : environment) {
    envp.push_back(entry.data());
  }
  envp.push_back(nullptr);
  std::vector<char*> args;
  for (auto& arg : argv_) {
    args.push_back(arg.data());
  }
  args.push_back(nullptr);
  const std::string directory = workDir_.string();
  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kColumns;

  started_ = Clock::now();
  child_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (child_ < 0) {
    throw std::system_error(errno, std::generic_category(), "forkpty");
  }
  if (child_ == 0) {
    if (::chdir(directory.c_str()) == 0) {
      ::execve(args[0], args.data(), envp.data());
    }
    // _exit skips the exit handlers and stdio buffers copied from the parent; 127 is the shell's
    // status for a command not found.
    _exit(127);
  }
  // Not inherited by the programs of other sessions: a copy held there would
  // keep this terminal from hanging up when the session closes it.
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  return ReadUntilSettled(started_, settling);
}

Burst PtySession::Key(std::string_view bytes, const Settling& settling) {
  const Clock::time_point from = Clock::now();
  while (!bytes.empty()) {
    const ssize_t written = ::write(master_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      throw std::system_error(errno, std::generic_category(), "writing a key");
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return ReadUntilSettled(from, settling);
}

Burst PtySession::ReadUntilSettled(Clock::time_point from, const Settling& settling) {
  Burst burst;
  Clock::time_point last = from;
  const Clock::time_point givingUp = from + settling.patience;
  std::array<char, 65536> buffer;
  for (;;) {
    // The deadline is chosen anew each round. With the default settling, a key without output ends
    // at 300 ms; one with output at 12 and 20 ms ends at 60 ms, with a latency of 20 ms, as the
    // quiet time is not counted.
    int wait = 0;
    if (burst.output.empty() && settling.expectedBytes == 0) {
      wait = MillisecondsUntil(from + settling.noOutput);
    } else if (burst.output.size() < settling.expectedBytes) {
      wait = MillisecondsUntil(givingUp);
    } else {
      wait = MillisecondsUntil(last + settling.quiet);
    }
    if (wait == 0) {
      break;
    }
    pollfd ready{master_, POLLIN, 0};
    const int polled = ::poll(&ready, 1, wait);
    if (polled < 0 && errno == EINTR) {
      continue;
    }
    if (polled == 0) {
      continue;  // the deadline of this round has passed; looked at again above
    }
    const ssize_t got = ::read(master_, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) {
      continue;
    }
    // Linux reports a terminal with no open slave side as the error EIO, not as end of file, so a
    // negative result ends the burst too.
    if (got <= 0) {
      break;  // the program has closed the terminal
    }
    last = Clock::now();
    burst.output.append(buffer.data(), static_cast<std::size_t>(got));
    AnswerCursorRequests(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
  }
  if (!burst.output.empty()) {
    burst.latency = last - from;
  }
  return burst;
}

void PtySession::AnswerCursorRequests(std::string_view output) {
  constexpr std::string_view kRequest = "\x1b[6n";
  constexpr std::string_view kAnswer = "\x1b[1;2R";
  for (std::size_t at = output.find(kRequest); at != std::string_view::npos;
       at = output.find(kRequest, at + 1)) {
    while (::write(master_, kAnswer.data(), kAnswer.size()) < 0 && errno == EINTR) {
    }
  }
}

ChildEnd PtySession::HangUp() {
  if (end_) {
    return *end_;
  }
  ::close(master_);
  master_ = -1;
  ChildEnd end;
  rusage usage{};
  // wait4 gives the usage of this child alone, where getrusage would give the largest of all
  // children reaped so far.
  while (::wait4(child_, &end.status, 0, &usage) < 0 && errno == EINTR) {
  }
  end.peakResidentKiB = usage.ru_maxrss;
  end_ = end;
  return end;
}

}  // namespace lw::bench
