#include "platform/linux/lp_printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/cp437.h"
#include "platform/linux/signal_block.h"
#include "platform/utf8.h"

namespace lw::platform {
namespace {

using Clock = std::chrono::steady_clock;

// How often the end of a spooler that has the whole printout is looked for.
constexpr std::chrono::milliseconds kEndCheck{10};
// Enough of the spooler's messages for their first line.
constexpr std::size_t kMessageLimit = 4096;

// The page of a plain-text printout. 80 columns at 12 characters per inch
// are 6.67 inches and 25 lines at 6 lines per inch 4.17 inches: within
// half-inch margins (three quarters on the left, for a binder) that fits
// A4 (8.27 x 11.69 inches) and Letter (8.5 x 11) alike, in a cell of the
// PC screen's proportions (twice as high as wide). Margins are in points.
constexpr const char* kTextPageOptions[] = {
    "document-format=text/plain",
    "cpi=12",
    "lpi=6",
    "page-left=54",
    "page-right=36",
    "page-top=36",
    "page-bottom=36",
    "prettyprint=false",
    "wrap=false",
};

bool ExitedWell(int status) {
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A descriptor above standard input, output and error, close-on-exec, so
// that the spawn's file actions cannot mistake one for another.
int AboveStandardDescriptors(int fd) {
  if (fd > STDERR_FILENO) {
    return fd;
  }
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  ::close(fd);
  return moved;
}

struct Pipe {
  int read = -1;
  int write = -1;
  bool Open() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) < 0) {
      return false;
    }
    read = AboveStandardDescriptors(ends[0]);
    write = AboveStandardDescriptors(ends[1]);
    return read >= 0 && write >= 0;
  }
  void Close() {
    for (int* end : {&read, &write}) {
      if (*end >= 0) {
        ::close(*end);
        *end = -1;
      }
    }
  }
};

// The spooler's standard input and error are the pipes, its output goes
// nowhere; it leads a process group of its own and starts with no signal
// blocked or ignored.
class SpawnSetup {
 public:
  SpawnSetup(int input, int messages) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_adddup2(&actions_, input, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions_, messages, STDERR_FILENO);
    posix_spawnattr_init(&attributes_);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes_, &none);
    sigset_t all;
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigdefault(&attributes_, &all);
    posix_spawnattr_setpgroup(&attributes_, 0);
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

int MillisecondsUntil(Clock::time_point deadline, std::chrono::milliseconds most) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::clamp(left, std::chrono::milliseconds{0}, most).count());
}

// The first line of the spooler's messages that holds more than blanks.
std::string FirstLine(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string_view::npos) {
      line = line.substr(first);
      return std::string(line.substr(0, line.find_last_not_of(" \t") + 1));
    }
  }
  return {};
}

}  // namespace

std::vector<std::string> SpoolerArguments(const SpoolerCommand& command, std::string_view title) {
  std::vector<std::string> arguments;
  // Joined to their option, so that a name beginning with "-" stays a name.
  if (!command.destination.empty()) {
    arguments.push_back("-d" + command.destination);
  }
  if (!title.empty()) {
    arguments.push_back("-t" + std::string(title));
  }
  if (command.raw) {
    arguments.insert(arguments.end(), {"-o", "raw"});
  } else {
    for (const char* option : kTextPageOptions) {
      arguments.insert(arguments.end(), {"-o", option});
    }
  }
  return arguments;
}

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
    failureText_.clear();
    failure_ = StartSpooler() ? 0 : kPrinterAbsent;
  }
  if (failure_ != 0) {
    return failure_;
  }
  std::string bytes;
  if (command_.raw || character == '\r' || character == '\n') {
    bytes.push_back(static_cast<char>(character));
  } else {
    AppendUtf8(bytes, Cp437ToUnicode(character));
  }
  if (SpoolerEndedBadly() || !Send(bytes)) {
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
  spoolerEnded_ = false;
  messageText_.clear();
  Pipe input;
  Pipe messages;
  if (!input.Open() || !messages.Open()) {
    failureText_ = "cannot start " + command_.program + ": " + std::strerror(errno);
    input.Close();
    messages.Close();
    return false;
  }
  std::vector<std::string> words{command_.program};
  for (std::string& argument : SpoolerArguments(command_, Cp437ToUtf8(title_))) {
    words.push_back(std::move(argument));
  }
  title_.clear();  // the name was for this printout only
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  int error = 0;
  {
    const SpawnSetup setup(input.read, messages.write);
    error = ::posix_spawnp(&spooler_, command_.program.c_str(), setup.actions(), setup.attributes(),
                           argv.data(), environ);
  }
  ::close(input.read);
  ::close(messages.write);
  if (error != 0) {
    ::close(input.write);
    ::close(messages.read);
    spooler_ = -1;
    failureText_ = "cannot start " + command_.program + ": " + std::strerror(error);
    return false;
  }
  input_ = input.write;
  messages_ = messages.read;
  // Neither pipe may hold the program: every wait is bounded by the deadline.
  ::fcntl(input_, F_SETFL, ::fcntl(input_, F_GETFL) | O_NONBLOCK);
  ::fcntl(messages_, F_SETFL, ::fcntl(messages_, F_GETFL) | O_NONBLOCK);
  deadline_ = Clock::now() + command_.timeOut;
  return true;
}

bool LpPrinterPort::SpoolerEndedBadly() {
  if (!spoolerEnded_) {
    int status = 0;
    if (::waitpid(spooler_, &status, WNOHANG) == spooler_) {
      spoolerEnded_ = true;
      endStatus_ = status;
    }
  }
  return spoolerEnded_ && !ExitedWell(endStatus_);
}

bool LpPrinterPort::Send(std::string_view bytes) {
  // A spooler that is gone answers with EPIPE instead of ending the program.
  const SignalBlock holdOffBrokenPipe(SIGPIPE);
  while (!bytes.empty()) {
    const ssize_t put = ::write(input_, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
      continue;
    }
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put < 0 && errno == EAGAIN) {
      if (Clock::now() >= deadline_) {
        failureText_ = command_.program + " stopped taking the printout";
        return false;
      }
      // The spooler's messages are read meanwhile, so that it never waits on them.
      pollfd ready[2] = {{input_, POLLOUT, 0}, {messages_, POLLIN, 0}};
      if (::poll(ready, messages_ >= 0 ? 2 : 1, MillisecondsUntil(deadline_, command_.timeOut)) >
              0 &&
          ready[1].revents != 0) {
        ReadMessages();
      }
      continue;
    }
    failureText_ = command_.program + " stopped taking the printout";
    return false;
  }
  return true;
}

void LpPrinterPort::ReadMessages() {
  char buffer[1024];
  while (messages_ >= 0) {
    const ssize_t got = ::read(messages_, buffer, sizeof buffer);
    if (got > 0) {
      const auto room = kMessageLimit - std::min(kMessageLimit, messageText_.size());
      messageText_.append(buffer, std::min(room, static_cast<std::size_t>(got)));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else if (got < 0 && errno == EAGAIN) {
      return;
    } else {
      ::close(messages_);  // all of it read
      messages_ = -1;
    }
  }
}

bool LpPrinterPort::WaitForSpooler(int& status) {
  for (;;) {
    const pid_t got = ::waitpid(spooler_, &status, WNOHANG);
    if (got == spooler_) {
      return true;
    }
    if (got < 0 && errno != EINTR) {
      status = -1;  // gone without a word: it cannot count as printed
      return true;
    }
    if (Clock::now() >= deadline_) {
      return false;
    }
    // Woken early by its messages or a signal; the deadline is the clock's.
    pollfd messages{messages_, POLLIN, 0};
    const int wait = MillisecondsUntil(deadline_, kEndCheck);
    if (::poll(&messages, messages_ >= 0 ? 1 : 0, wait) > 0) {
      ReadMessages();
    }
  }
}

void LpPrinterPort::Finish() {
  printing_ = false;
  if (spooler_ < 0) {
    lastFailure_ = Cp437FromUtf8(failureText_);
    return;
  }
  ::close(input_);
  input_ = -1;
  int status = endStatus_;
  if (!spoolerEnded_ && !WaitForSpooler(status)) {
    // Its whole process group, so that nothing it started lives on.
    ::kill(-spooler_, SIGKILL);
    while (::waitpid(spooler_, &status, 0) < 0 && errno == EINTR) {
    }
    ReadMessages();
    failureText_ =
        command_.program + " did not finish within " +
        std::to_string(std::chrono::ceil<std::chrono::seconds>(command_.timeOut).count()) + " s";
  } else {
    ReadMessages();
    if (!ExitedWell(status)) {
      std::string reason = FirstLine(messageText_);
      if (reason.empty()) {
        reason = status >= 0 && WIFSIGNALED(status) ? command_.program + " was ended by signal " +
                                                          std::to_string(WTERMSIG(status)) + " (" +
                                                          ::strsignal(WTERMSIG(status)) + ")"
                 : status >= 0 ? command_.program + " ended with exit status " +
                                     std::to_string(WEXITSTATUS(status))
                               : command_.program + " ended without a status";
      }
      failureText_ = reason;
    } else if (failure_ != 0 && failureText_.empty()) {
      failureText_ = command_.program + " stopped taking the printout";
    }
  }
  ForgetSpooler();
  lastFailure_ = Cp437FromUtf8(failureText_);
}

void LpPrinterPort::ForgetSpooler() {
  if (messages_ >= 0) {
    ::close(messages_);
    messages_ = -1;
  }
  spooler_ = -1;
  spoolerEnded_ = false;
}

}  // namespace lw::platform
