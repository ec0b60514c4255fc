/*
 * Starts a program in a process group of its own, polls it for its end, and kills the whole group
 * once the child has ended, stopped or is no longer wanted. Start spawns it with the descriptors
 * and signal state that SpawnSetup lays out; WaitUntil repeats Check up to a deadline, and Check,
 * End and the destructor all collect the child through Reap. `end_` keeps the result and a
 * moved-from object has `pid_` -1, so no child is reaped twice.
 */
#include "platform/posix/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

// POSIX leaves this declaration to the program; the child gets this environment unchanged.
extern char** environ;

namespace lw::platform {
namespace {

// A descriptor above standard input, output and error, close-on-exec, so
// that the spawn's file actions cannot mistake one for another.
int AboveStandardDescriptors(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) {
    return fd;
  }
  // With standard input closed, a new pipe could get number 0, which the child's setup would then
  // overwrite. The copy takes the lowest free number from 3 up.
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  const int error = errno;
  ::close(fd);
  errno = error;
  return moved;
}

// The -1 makes a second call harmless; closing the old number again could hit a descriptor opened
// since.
void CloseEnd(int& end) {
  if (end >= 0) {
    ::close(end);
    end = -1;
  }
}

// The child's standard descriptors are those given or the null device; it
// leads a process group of its own and starts with no signal blocked or
// ignored.
class SpawnSetup {
 public:
  explicit SpawnSetup(ChildProcess::Descriptors descriptors) {
    posix_spawn_file_actions_init(&actions_);
    const int given[] = {descriptors.input, descriptors.output, descriptors.error};
    for (int target = STDIN_FILENO; target <= STDERR_FILENO; ++target) {
      if (given[target] >= 0) {
        // The copy made by dup2 stays open across exec, while a close-on-exec original does not
        // leak into the child.
        posix_spawn_file_actions_adddup2(&actions_, given[target], target);
      } else {
        posix_spawn_file_actions_addopen(&actions_, target, "/dev/null",
                                         target == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
      }
    }
    posix_spawnattr_init(&attributes_);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes_, &none);
    sigset_t all;
    sigfillset(&all);
    // The actions of these two signals cannot be changed, so they are left out of the set.
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigdefault(&attributes_, &all);
    // Group 0 means a new group numbered as the child's own pid, which is what lets Reap signal
    // -pid_.
    posix_spawnattr_setpgroup(&attributes_, 0);
    // Each attribute set above takes effect only with its flag here.
    posix_spawnattr_setflags(
        &attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_{};
  posix_spawnattr_t attributes_{};
};

std::string SignalText(int signalNumber) {
  return std::to_string(signalNumber) + " (" + ::strsignal(signalNumber) + ")";
}

}  // namespace

bool Pipe::Open() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) < 0) {
    return false;
  }
  read = AboveStandardDescriptors(ends[0]);
  write = AboveStandardDescriptors(ends[1]);
  // If only one end could be moved, the other is closed, and errno still tells the caller why.
  if (read < 0 || write < 0) {
    const int error = errno;
    Close();
    errno = error;
    return false;
  }
  return true;
}

void Pipe::CloseRead() {
  CloseEnd(read);
}

void Pipe::CloseWrite() {
  CloseEnd(write);
}

void Pipe::Close() {
  CloseRead();
  CloseWrite();
}

// A negative status means none was obtained, so it is ruled out before the wait macros read it.
bool ChildEnd::ExitedWell() const {
  return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// These signals stop a background process group that reads from the terminal or, for SIGTTOU,
// writes to it or changes its settings.
bool ChildEnd::StoppedForTerminal() const {
  return status >= 0 && WIFSTOPPED(status) &&
         (WSTOPSIG(status) == SIGTTIN || WSTOPSIG(status) == SIGTTOU);
}

std::string ChildEnd::Describe(const std::string& program) const {
  if (status < 0) {
    return program + " ended without a status";
  }
  if (StoppedForTerminal()) {
    return program + " waited for input from the terminal";
  }
  if (WIFSTOPPED(status)) {
    return program + " was stopped by signal " + SignalText(WSTOPSIG(status));
  }
  if (WIFSIGNALED(status)) {
    return program + " was ended by signal " + SignalText(WTERMSIG(status));
  }
  return program + " ended with exit status " + std::to_string(WEXITSTATUS(status));
}

std::optional<ChildProcess> ChildProcess::Start(const std::vector<std::string>& words,
                                                Descriptors descriptors,
                                                int& error) {
  // posix_spawnp takes pointers to writable text, so the words are copied; the copies must live
  // until the call returns. `words` needs at least the program's name, as argv[0] is what is
  // looked up in PATH.
  std::vector<std::string> copies = words;
  std::vector<char*> argv;
  for (std::string& word : copies) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  pid_t pid = -1;
  const SpawnSetup setup(descriptors);
  // The error is the return value, not errno.
  error = ::posix_spawnp(&pid, argv[0], setup.actions(), setup.attributes(), argv.data(), environ);
  if (error != 0) {
    return std::nullopt;
  }
  return ChildProcess(pid);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), end_(other.end_) {}

// A child still running is killed with its group, so it does not outlive its object.
ChildProcess::~ChildProcess() {
  if (pid_ >= 0 && !end_) {
    End();
  }
}

std::optional<ChildEnd> ChildProcess::Check() {
  if (end_ || pid_ < 0) {
    return end_;
  }
  // Looked at without reaping, so that the group keeps its number until
  // what is left of it has been ended.
  siginfo_t info{};
  int looked = 0;
  do {
    looked =
        ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WSTOPPED | WNOHANG | WNOWAIT);
  } while (looked < 0 && errno == EINTR);
  if (looked < 0) {
    end_ = ChildEnd{-1};  // gone without a word: it cannot count as done
    return end_;
  }
  // With WNOHANG a call that finds nothing succeeds and leaves si_pid 0: the child is still
  // running.
  if (info.si_pid == 0) {
    return std::nullopt;
  }
  // Reaping also kills whatever the child left running in its group. For a stop, the status is
  // rebuilt in the form the wait macros read: signal 21 gives 21 << 8 | 0x7F = 0x157F.
  const ChildEnd reaped = Reap();
  // A stop is what it waited for, not the SIGKILL that ended it.
  end_ = info.si_code == CLD_STOPPED ? ChildEnd{(info.si_status << 8) | 0x7F} : reaped;
  return end_;
}

// Looks before it compares times, so a deadline already past still gets one check. Nothing is
// returned while the child runs on; ending it is left to End or the destructor.
std::optional<ChildEnd> ChildProcess::WaitUntil(Clock::time_point deadline,
                                                std::chrono::milliseconds step) {
  for (;;) {
    if (const auto end = Check()) {
      return end;
    }
    const auto now = Clock::now();
    if (now >= deadline) {
      return std::nullopt;
    }
    // The last pause is cut to the time left: a step of 50 ms with 20 ms to go sleeps 20.
    const auto pause = std::min<Clock::duration>(step, deadline - now);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(pause).count();
    const timespec wait{static_cast<time_t>(nanoseconds / 1000000000),
                        static_cast<long>(nanoseconds % 1000000000)};
    ::nanosleep(&wait, nullptr);  // a signal only makes it look sooner
  }
}

ChildEnd ChildProcess::End() {
  if (!end_ && pid_ >= 0) {
    end_ = Reap();
  }
  return end_.value_or(ChildEnd{-1});
}

// Kills before it waits, since waitpid would otherwise block on a running or stopped child. A
// child that had already exited keeps its own exit status, as the signal cannot change it.
ChildEnd ChildProcess::Reap() {
  ::kill(-pid_, SIGKILL);  // the child and all it started in its group
  int status = 0;
  pid_t got = -1;
  do {
    got = ::waitpid(pid_, &status, 0);
  } while (got < 0 && errno == EINTR);
  return ChildEnd{got == pid_ ? status : -1};
}

}  // namespace lw::platform
