#include "platform/linux/lp_printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/ascii_folding.h"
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

// How long the spooler may take before its wait is shown.
constexpr std::chrono::milliseconds kSlowAnswer{300};

void SetNonBlocking(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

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

void SpoolerOutput::ReadAvailable() {
  char buffer[1024];
  while (fd >= 0) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      const auto room = kMessageLimit - std::min(kMessageLimit, text.size());
      text.append(buffer, std::min(room, static_cast<std::size_t>(got)));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else if (got < 0 && errno == EAGAIN) {
      return;
    } else {
      Close();  // all of it read
    }
  }
}

void SpoolerOutput::Close() {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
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
  started_ = Clock::now();
  deadline_ = started_ + command_.timeOut;
  slowShown_ = false;
  Pipe input;
  Pipe output;
  Pipe errors;
  if (!input.Open() || !output.Open() || !errors.Open()) {
    failureText_ = "cannot start " + command_.program + ": " + std::strerror(errno);
    for (Pipe* pipe : {&input, &output, &errors}) {
      pipe->Close();
    }
    return false;
  }
  std::vector<std::string> words{command_.program};
  for (std::string& argument : SpoolerArguments(command_, FoldToAscii(title_))) {
    words.push_back(std::move(argument));
  }
  title_.clear();  // the name was for this printout only
  int error = 0;
  spooler_.reset();
  if (auto child = ChildProcess::Start(words, {input.read, output.write, errors.write}, error)) {
    spooler_.emplace(std::move(*child));
  }
  input.CloseRead();
  output.CloseWrite();
  errors.CloseWrite();
  if (!spooler_) {
    input.Close();
    output.Close();
    errors.Close();
    failureText_ = "cannot start " + command_.program + ": " + std::strerror(error);
    return false;
  }
  input_ = input.write;
  output_ = {output.read, {}};
  errors_ = {errors.read, {}};
  // No pipe may hold the program: every wait is bounded by the deadline.
  for (const int fd : {input_, output_.fd, errors_.fd}) {
    SetNonBlocking(fd);
  }
  return true;
}

bool LpPrinterPort::SpoolerEndedBadly() {
  const std::optional<ChildEnd> end = spooler_->Check();
  return end && !end->ExitedWell();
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
      if (Clock::now() >= deadline_ || SpoolerEndedBadly()) {
        failureText_ = command_.program + " stopped taking the printout";
        return false;
      }
      // Its output is read meanwhile, so that it never waits on it.
      pollfd ready[3] = {{input_, POLLOUT, 0}, {output_.fd, POLLIN, 0}, {errors_.fd, POLLIN, 0}};
      if (::poll(ready, 3, MillisecondsUntil(deadline_, kEndCheck)) > 0) {
        output_.ReadAvailable();
        errors_.ReadAvailable();
      }
      continue;
    }
    failureText_ = command_.program + " stopped taking the printout";
    return false;
  }
  return true;
}

void LpPrinterPort::ReadOutput(std::chrono::milliseconds most) {
  // A closed end (-1) is left out by poll.
  pollfd ready[2] = {{output_.fd, POLLIN, 0}, {errors_.fd, POLLIN, 0}};
  if (::poll(ready, 2, MillisecondsUntil(deadline_, most)) > 0) {
    output_.ReadAvailable();
    errors_.ReadAvailable();
  }
}

void LpPrinterPort::ShowSlowAnswerOnce() {
  if (slowShown_ || !slowAnswer_ || Clock::now() - started_ < kSlowAnswer) {
    return;
  }
  slowShown_ = true;
  // The destination as lp itself would choose it, where the program can know it.
  std::string destination = command_.destination;
  for (const char* variable : {"LPDEST", "PRINTER"}) {
    const char* value = std::getenv(variable);
    if (destination.empty() && value != nullptr) {
      destination = value;
    }
  }
  slowAnswer_(Cp437FromUtf8(destination));
}

std::optional<ChildEnd> LpPrinterPort::WaitForSpooler() {
  for (;;) {
    if (const std::optional<ChildEnd> end = spooler_->Check()) {
      return end;
    }
    if (Clock::now() >= deadline_) {
      return std::nullopt;
    }
    ShowSlowAnswerOnce();
    // Woken early by its output or a signal; the deadline is the clock's.
    ReadOutput(kEndCheck);
  }
}

void LpPrinterPort::AskAboutTheJob() {
  const std::optional<JobName> job = JobNamedIn(output_.text);
  if (!command_.askScheduler || !job) {
    return;  // a spooler that names no job has no scheduler to ask
  }
  const auto report =
      command_.askScheduler(job->destination, job->id, deadline_, [this] { ShowSlowAnswerOnce(); });
  if (report) {
    lastWarning_ = Cp437FromUtf8(QueuedJobNotice(*report));
  }
}

void LpPrinterPort::AskWhyRefused() {
  if (!command_.askScheduler) {
    return;
  }
  const auto report = command_.askScheduler(command_.destination, std::nullopt, deadline_,
                                            [this] { ShowSlowAnswerOnce(); });
  if (report) {
    if (std::string refusal = RefusalReason(*report); !refusal.empty()) {
      failureText_ = std::move(refusal);
    }
  }
}

void LpPrinterPort::Finish() {
  printing_ = false;
  lastWarning_.clear();
  if (!spooler_) {
    lastFailure_ = Cp437FromUtf8(failureText_);
    return;
  }
  ::close(input_);
  input_ = -1;
  const std::optional<ChildEnd> end = WaitForSpooler();
  if (!end) {
    // Its whole process group, so that nothing it started lives on.
    spooler_->End();
    failureText_ =
        command_.program + " did not finish within " +
        std::to_string(std::chrono::ceil<std::chrono::seconds>(command_.timeOut).count()) + " s";
  } else if (end->StoppedForTerminal()) {
    // Its words to the terminal (a password prompt) are not what went wrong.
    failureText_ = end->Describe(command_.program);
  } else {
    output_.ReadAvailable();
    errors_.ReadAvailable();
    if (!end->ExitedWell()) {
      std::string reason = FirstLine(errors_.text);
      failureText_ = reason.empty() ? end->Describe(command_.program) : reason;
      AskWhyRefused();
    } else if (failure_ != 0 && failureText_.empty()) {
      failureText_ = command_.program + " stopped taking the printout";
    } else if (failure_ == 0) {
      AskAboutTheJob();
    }
  }
  spooler_.reset();
  output_.Close();
  errors_.Close();
  lastFailure_ = Cp437FromUtf8(failureText_);
}

}  // namespace lw::platform
