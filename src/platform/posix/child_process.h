#pragma once
// Another program run beside this one, started without a shell and reaped:
// the one way the program starts a child (the print spooler, tmux).
//
// The child leads a process group of its own (outside the terminal's
// foreground group, so that the terminal's keys never reach it and a read
// of the terminal stops it instead of taking the user's keys), starts with
// the signals as a new program has them, and holds no descriptor of the
// program but the three it is given. Once it has ended or stopped, the
// whole process group is ended before the child is reaped, so that nothing
// it started lives on to write over the screen later.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace lw::platform {

// A pipe whose two ends are close-on-exec and above standard input, output
// and error, so that they can be given to a child as any of those.
struct Pipe {
  int read = -1;
  int write = -1;
  bool Open();  // errno says why when false
  void CloseRead();
  void CloseWrite();
  void Close();
};

// How a child ended, or that it stopped (it was ended then).
struct ChildEnd {
  int status = 0;  // as waitpid() gives it; -1 when it was gone without one

  bool ExitedWell() const;
  // Stopped for reading or setting the terminal (SIGTTIN, SIGTTOU): it
  // waited for the user's answer, which it cannot have.
  bool StoppedForTerminal() const;
  // In the user's terms, for a child that did not exit well: "PROGRAM ended
  // with exit status 3", "... was ended by signal 15 (Terminated)".
  std::string Describe(const std::string& program) const;
};

class ChildProcess {
 public:
  using Clock = std::chrono::steady_clock;

  // The child's standard input, output and error: a descriptor of the
  // program, or -1 for the null device.
  struct Descriptors {
    int input = -1;
    int output = -1;
    int error = -1;
  };

  // Starts `words[0]` (looked up on PATH when it holds no slash) with
  // `words` as its arguments. Nothing when it cannot be started; `error`
  // then holds the errno.
  static std::optional<ChildProcess> Start(const std::vector<std::string>& words,
                                           Descriptors descriptors,
                                           int& error);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();  // one still running is ended

  // Its end (or stop), looked at without waiting; once seen, the same end
  // every time.
  std::optional<ChildEnd> Check();
  // Checks until the child ends or `deadline`; between checks waits at
  // most `step`.
  std::optional<ChildEnd> WaitUntil(Clock::time_point deadline,
                                    std::chrono::milliseconds step = std::chrono::milliseconds(5));
  // Ends its process group now and reaps it.
  ChildEnd End();

 private:
  explicit ChildProcess(pid_t pid) : pid_(pid) {}
  // Ends what is left of the group, then reaps the child.
  ChildEnd Reap();

  pid_t pid_ = -1;
  std::optional<ChildEnd> end_;
};

}  // namespace lw::platform
