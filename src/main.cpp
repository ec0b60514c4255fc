// Ledgerwright: an order form for mail-order and telephone-order purchases.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/order/saved_order_file.h"
#include "app/program.h"
#include "batch/saved_order_listing.h"
#include "platform/linux/companion_program.h"
#include "platform/linux/cups_scheduler.h"
#include "platform/linux/linux_dos_file_system.h"
#include "platform/linux/linux_read_only_files.h"
#include "platform/linux/lp_printer_port.h"
#include "platform/linux/scratch_file.h"
#include "platform/safe_text.h"
#include "platform/terminal/terminal_pc.h"
#include "platform/terminal/tmux_escape_time.h"

namespace {

using Action = lw::app::CommandLine::Action;

// The spooler as the command line chose it, asking `scheduler` after a
// printout.
lw::platform::SpoolerCommand SpoolerFor(const lw::app::CommandLine& commandLine,
                                        lw::platform::CupsScheduler& scheduler) {
  lw::platform::SpoolerCommand spooler;
  spooler.raw = commandLine.printRaw;
  spooler.destination = commandLine.printer;
  spooler.timeOut = std::chrono::seconds(commandLine.printTimeoutSeconds);
  spooler.askScheduler = std::bind_front(&lw::platform::CupsScheduler::Ask, &scheduler);
  return spooler;
}

// The end of a failure nothing caught. With no exception in flight, in this
// program, an exception could not be made for want of memory: the one
// failure whose own report cannot be thrown.
[[noreturn]] void OnTerminate() {
  const std::exception_ptr failure = std::current_exception();
  if (failure == nullptr) {
    std::fprintf(stderr, "ledgerwright: %s\n", std::strerror(ENOMEM));
    std::abort();
  }
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ledgerwright: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "ledgerwright: an unexpected failure\n");
  }
  std::abort();
}

// A message on standard error, in a line of its own. Whatever it quotes (a
// file's name, TERM, a path from the environment) is shown safely: no
// control character reaches the terminal.
void Tell(std::string_view message) {
  std::fprintf(stderr, "%s\n", lw::platform::SafeText(message).c_str());
}

// Writes what a mode without the terminal made; a standard output that does
// not take it (a full disc, a closed pipe) is a failure of its own.
int Finish(const std::string& out, const std::string& err, int exitCode) {
  std::fputs(err.c_str(), stderr);
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "ledgerwright: cannot write to standard output: %s\n",
                 std::strerror(errno));
    return 1;
  }
  return exitCode;
}

// Standard output or standard error as the batch modes write to them: the
// first failure's reason is kept, and nothing more is written after it.
// Standard output's texts are gathered into blocks of `block` bytes (a CSV
// of a hundred thousand orders is 30 MB, which the stream alone would write
// 4 KiB at a time); standard error's go at once.
class StdioSink : public lw::platform::TextSink {
 public:
  explicit StdioSink(std::FILE* stream, std::size_t block = 0) : stream_(stream), block_(block) {
    pending_.reserve(block);
  }
  bool Write(std::string_view text) override {
    if (block_ == 0) {
      return Put(text);
    }
    pending_ += text;
    if (pending_.size() >= block_) {
      Put(pending_);
      pending_.clear();
    }
    return error_ == 0;
  }
  // Whatever is still buffered written out; the reason of a failure, or 0.
  int Flush() {
    Put(pending_);
    pending_.clear();
    if (error_ == 0 && std::fflush(stream_) != 0) {
      error_ = errno != 0 ? errno : EIO;
    }
    return error_;
  }

 private:
  bool Put(std::string_view text) {
    if (error_ == 0 && std::fwrite(text.data(), 1, text.size(), stream_) != text.size()) {
      error_ = errno != 0 ? errno : EIO;
    }
    return error_ == 0;
  }

  std::FILE* stream_;
  std::size_t block_;
  std::string pending_;
  int error_ = 0;
};

// The saved orders of the current directory, listed or as CSV, written as
// they go.
int ListOrders(const lw::app::CommandLine& commandLine) {
  lw::batch::ListingRequest request;
  if (commandLine.action == Action::ListOrders) {
    request.kind = lw::batch::ListingKind::kList;
  } else {
    request.kind = commandLine.csvRows == lw::app::CsvRows::kOrders
                       ? lw::batch::ListingKind::kCsvOrders
                       : lw::batch::ListingKind::kCsvLineItems;
  }
  request.pattern = commandLine.pattern;
  request.aligned = lw::platform::StandardOutputIsTerminal();
  lw::platform::LinuxReadOnlyFiles files;
  lw::platform::ScratchFile scratch;
  StdioSink out(stdout, request.aligned ? 0 : 64 * 1024);
  StdioSink err(stderr);
  const int exitCode = lw::batch::ListSavedOrders(files, request, {out, err, scratch});
  if (const int error = out.Flush(); error != 0) {
    std::fprintf(stderr, "ledgerwright: cannot write to standard output: %s\n",
                 std::strerror(error));
    return 1;
  }
  return exitCode;
}

// The saved orders as a workbook, or one of them as a PDF: made by the
// exporter, a program of its own, so that the libraries of those formats
// (libxlsxwriter, cairo, fontconfig and theirs) are never loaded into the
// form's process.
int ExportOrders(char** argv) {
  Tell("ledgerwright: cannot run the exporter " +
       lw::platform::RunCompanionProgram("ledgerwright-export", argv));
  return 1;
}

// The order form on the terminal, blank or showing a saved order.
int RunForm(const lw::app::CommandLine& commandLine, const lw::app::SavedOrder* saved) {
  // The current directory's files and the print spooler; the scheduler
  // outlives the printer, which may still ask it as it ends.
  lw::platform::LinuxDosFileSystem files;
  lw::platform::CupsScheduler scheduler;
  lw::platform::LpPrinterPort printer(SpoolerFor(commandLine, scheduler));
  std::unique_ptr<lw::platform::TerminalPc> terminal;
  try {
    terminal = lw::platform::TerminalPc::Open(files, printer,
                                              commandLine.terminalColours
                                                  ? lw::platform::ColourChoice::kTerminal
                                                  : lw::platform::ColourChoice::kPc);
  } catch (const lw::platform::TerminalUnavailable& error) {
    Tell("ledgerwright: " + error.reason);
    return 2;
  }
  const lw::app::ProgramResult result =
      saved == nullptr ? lw::app::RunProgram(terminal->pc())
                       : lw::app::RunProgramOnSavedOrder(terminal->pc(), *saved);
  terminal->Restore();
  if (!result.failureMessage.empty()) {
    Tell(result.failureMessage);
  }
  if (!result.rescueNote.empty()) {
    Tell(result.rescueNote);
  }
  for (const std::string& note : files.EndNotes()) {
    Tell(note);
  }
  if (result.inputExhausted) {
    // The terminal stopped giving keys (it was closed) before the user quit.
    std::fprintf(stderr, "ledgerwright: the terminal was lost\n");
    return 1;
  }
  if (const auto advice = lw::platform::EscapeDelayAdvice()) {
    std::fprintf(stderr, "%s\n", advice->c_str());  // the program's own lines
  }
  return result.exitCode;
}

// What the command line asks for, done.
int Run(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const lw::app::CommandLine commandLine = lw::app::ParseCommandLine(arguments);
  switch (commandLine.action) {
    case Action::ShowHelp:
      return Finish(lw::app::HelpText(), "", 0);
    case Action::ShowVersion:
      return Finish(lw::app::VersionText(), "", 0);
    case Action::UsageError:
      std::fputs(lw::app::UsageErrorText(commandLine).c_str(), stderr);
      return lw::app::kUsageExitStatus;
    case Action::ListOrders:
    case Action::ExportCsv:
      return ListOrders(commandLine);
    case Action::ExportWorkbook:
    case Action::ExportPdf:
      return ExportOrders(argv);
    case Action::OpenOrder: {
      // The file is read, and refused, before the terminal is taken.
      lw::platform::LinuxReadOnlyFiles files;
      const auto loaded = lw::app::LoadSavedOrder(files, commandLine.file);
      if (const auto* unreadable = std::get_if<lw::app::UnreadableOrder>(&loaded)) {
        Tell("ledgerwright: " + commandLine.file + ": " + unreadable->reason);
        return 2;
      }
      return RunForm(commandLine, &std::get<lw::app::SavedOrder>(loaded));
    }
    case Action::RunForm:
      break;
  }
  return RunForm(commandLine, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  std::set_terminate(OnTerminate);
  // A reader that has gone (a closed pipe, as `ledgerwright --help | true`
  // leaves) makes a write fail with an error that the writer reports, in
  // every mode, instead of ending the program without a word; the form's
  // terminal keeps it so too. Children are started with the default back.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    // The terminal, when it was taken, has been given back on the way here.
    std::fprintf(stderr, "ledgerwright: %s\n", std::strerror(ENOMEM));
    return 2;
  }
}
