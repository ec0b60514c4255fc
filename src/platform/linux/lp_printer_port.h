#pragma once
// The first parallel printer as the system's print spooler: each printout
// is handed to `lp` (found on PATH, started without a shell) on its
// standard input.
//
// By default the printout goes as plain text in UTF-8, with page options
// that fit the form on one page, so that the spooler's own filters render
// it for whatever the destination is (PDF, PostScript, a driverless
// printer). In raw mode the code page 437 bytes go unchanged with
// `-o raw`, for a text printer on a raw queue.
//
// The status of a character is ready unless the spooler could not be
// started, stopped taking bytes, ended with a failure or ran out of time;
// after that every character of the printout is answered not ready. What
// went wrong is kept, in the spooler's own words where it said any (the
// first line of its standard error), for LastFailure(). Printers other
// than the first do not exist.
//
// The spooler is started as a child process (child_process.h): a process
// group of its own, which is ended as soon as the spooler ends, so that
// nothing it started lives on to write over the form; a spooler stopped
// for reading the terminal (a password prompt) cannot be answered and is
// ended at once, and said so. It holds no descriptor of the program but
// its standard input, output and error (both read back here). The whole
// printout, from its first character to the spooler's end, may take
// `timeOut` by the monotonic clock; then the spooler's process group is
// ended. A spooler that goes away while it is sent bytes is a printer
// fault, never the end of the program. A spooler that has not answered
// within a short moment of the printout's start is shown as slow (through
// OnSlowAnswer).
//
// Once the spooler has taken the job, the scheduler is asked about the
// destination and the job (a stopped printer is a warning); when it refused
// the job, why the destination refuses jobs (in the scheduler's words
// rather than the spooler's). A scheduler that cannot be asked leaves the
// printout as the spooler answered.
//
// The job's title is folded to ASCII, since the spooler and the programs
// that show its jobs (a PDF's information, a printer's panel) do not agree
// on an encoding.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/scheduler_report.h"
#include "platform/posix/child_process.h"
#include "platform/printer_port.h"

namespace lw::platform {

inline constexpr std::uint8_t kPrinterReady = kPrinterSelected | kPrinterNotBusy;
// No spooler could be started, or there is no such printer.
inline constexpr std::uint8_t kPrinterAbsent = kPrinterTimeOut;
// The spooler stopped taking bytes, ended with a failure or ran out of time.
inline constexpr std::uint8_t kPrinterFailed = kPrinterSelected | kPrinterIoError;

struct SpoolerCommand {
  std::string program = "lp";  // a name without a slash is looked up on PATH
  bool raw = false;
  std::string destination;  // empty: the spooler's default (lp reads LPDEST and PRINTER)
  std::chrono::milliseconds timeOut{10000};
  // Asks the print scheduler about a destination (empty: the default) and
  // a job there, until the deadline, calling `meanwhile` as it waits (see
  // cups_scheduler.h); none: nothing is asked.
  using AskScheduler =
      std::function<std::optional<SchedulerReport>(const std::string& destination,
                                                   std::optional<int> jobId,
                                                   std::chrono::steady_clock::time_point deadline,
                                                   const std::function<void()>& meanwhile)>;
  AskScheduler askScheduler;
};

// The spooler's arguments after its name for one printout titled `title`
// (none when empty).
std::vector<std::string> SpoolerArguments(const SpoolerCommand& command, std::string_view title);

// A spooler's answer arriving in pieces from a non-blocking pipe, kept up
// to a few kilobytes.
struct SpoolerOutput {
  int fd = -1;
  std::string text;
  void ReadAvailable();  // closes `fd` at the end of the output
  void Close();
};

class LpPrinterPort final : public PrinterPort {
 public:
  LpPrinterPort() = default;
  explicit LpPrinterPort(SpoolerCommand command) : command_(std::move(command)) {}
  LpPrinterPort(const LpPrinterPort&) = delete;
  LpPrinterPort& operator=(const LpPrinterPort&) = delete;
  ~LpPrinterPort() override;  // a printout still open is finished

  std::uint8_t PrintCharacter(std::uint16_t printerIndex, std::uint8_t character) override;
  void EndOfPrintout(std::uint16_t printerIndex) override;
  void NameNextPrintout(std::string_view title) override { title_ = title; }
  std::string LastFailure() const override { return lastFailure_; }
  std::string LastWarning() const override { return lastWarning_; }
  void OnSlowAnswer(SlowAnswer show) override { slowAnswer_ = std::move(show); }

 private:
  bool StartSpooler();
  bool Send(std::string_view bytes);
  bool SpoolerEndedBadly();
  // Waits for the spooler's end until the deadline, reading its output.
  std::optional<ChildEnd> WaitForSpooler();
  // Waits at most `most` for the spooler's output, reading what comes.
  void ReadOutput(std::chrono::milliseconds most);
  void ShowSlowAnswerOnce();
  void Finish();
  // After the spooler's end: what the scheduler says of the job it took,
  // or why the destination refused it.
  void AskAboutTheJob();
  void AskWhyRefused();

  SpoolerCommand command_;
  std::string title_;  // code page 437
  SlowAnswer slowAnswer_;
  bool printing_ = false;
  std::uint8_t failure_ = 0;  // the status that every further character gets
  std::string failureText_;   // why, as far as known while the printout runs
  std::optional<ChildProcess> spooler_;
  int input_ = -1;        // the spooler's standard input
  SpoolerOutput output_;  // its standard output
  SpoolerOutput errors_;  // its standard error
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point deadline_;
  bool slowShown_ = false;
  std::string lastFailure_;  // code page 437
  std::string lastWarning_;  // code page 437
};

}  // namespace lw::platform
