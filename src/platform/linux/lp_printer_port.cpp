#include "platform/linux/lp_printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/linux/signal_block.h"

namespace lw::platform {
namespace {

constexpr std::chrono::milliseconds kWaitStep{5};

bool ExitedWell(int status) {
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The spooler's standard input is the pipe, its output goes nowhere, and it
// starts with the signals as a new program has them.
class SpawnSetup {
 public:
  explicit SpawnSetup(int input) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_adddup2(&actions_, input, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions_, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_init(&attributes_);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes_, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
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

}  // namespace

LpPrinterPort::~LpPrinterPort() {
  if (printing_) {
    Finish();
  }
}

std::uint8_t LpPrinterPort::PrintCharacter(std::uint16_t printerIndex, std::uint8_t character) {
  if (printerIndex != 0) {
    return kPrinterAbsent;
  }
  if (!printing_) {
    printing_ = true;
    failure_ = StartSpooler() ? 0 : kPrinterAbsent;
  }
  if (failure_ == 0 && (SpoolerEndedBadly() || !Send(character))) {
    failure_ = kPrinterFailed;
  }
  return failure_ == 0 ? kPrinterReady : failure_;
}

void LpPrinterPort::EndOfPrintout(std::uint16_t printerIndex) {
  if (printerIndex == 0 && printing_) {
    Finish();
  }
}

bool LpPrinterPort::StartSpooler() {
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) < 0) {
    return false;
  }
  std::vector<std::string> words{command_.program};
  words.insert(words.end(), command_.arguments.begin(), command_.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  int error = 0;
  {
    const SpawnSetup setup(pipe[0]);
    error = ::posix_spawnp(&spooler_, command_.program.c_str(), setup.actions(), setup.attributes(),
                           argv.data(), environ);
  }
  ::close(pipe[0]);
  if (error != 0) {
    ::close(pipe[1]);
    spooler_ = -1;
    return false;
  }
  input_ = pipe[1];
  spoolerEnded_ = false;
  spoolerFailed_ = false;
  // A spooler that stops reading must not hold the program for ever.
  ::fcntl(input_, F_SETFL, ::fcntl(input_, F_GETFL) | O_NONBLOCK);
  return true;
}

bool LpPrinterPort::SpoolerEndedBadly() {
  if (!spoolerEnded_) {
    int status = 0;
    if (::waitpid(spooler_, &status, WNOHANG) == spooler_) {
      spoolerEnded_ = true;
      spoolerFailed_ = !ExitedWell(status);
    }
  }
  return spoolerFailed_;
}

bool LpPrinterPort::Send(std::uint8_t character) {
  // A spooler that is gone answers with EPIPE instead of ending the program.
  const SignalBlock holdOffBrokenPipe(SIGPIPE);
  for (;;) {
    const ssize_t put = ::write(input_, &character, 1);
    if (put == 1) {
      return true;
    }
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put < 0 && errno == EAGAIN) {
      pollfd ready{input_, POLLOUT, 0};
      const int waited = ::poll(&ready, 1, static_cast<int>(command_.timeOut.count()));
      if (waited > 0 || (waited < 0 && errno == EINTR)) {
        continue;
      }
    }
    return false;
  }
}

void LpPrinterPort::Finish() {
  printing_ = false;
  lastAccepted_ = false;
  if (spooler_ < 0) {
    return;
  }
  ::close(input_);
  input_ = -1;
  int status = 0;
  bool ended = spoolerEnded_;
  bool endedWell = !spoolerFailed_;
  for (auto waited = std::chrono::milliseconds{0}; !ended; waited += kWaitStep) {
    const pid_t got = ::waitpid(spooler_, &status, WNOHANG);
    if (got == spooler_ || (got < 0 && errno != EINTR)) {
      ended = true;
      endedWell = got == spooler_ && ExitedWell(status);
    } else if (waited >= command_.timeOut) {
      ::kill(spooler_, SIGKILL);
      ::waitpid(spooler_, &status, 0);
      ended = true;
      endedWell = false;
    } else {
      const timespec pause{0, std::chrono::nanoseconds(kWaitStep).count()};
      ::nanosleep(&pause, nullptr);
    }
  }
  spooler_ = -1;
  lastAccepted_ = failure_ == 0 && endedWell;
}

}  // namespace lw::platform
