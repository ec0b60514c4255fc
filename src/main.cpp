// Ledgerwright: an order form for mail-order and telephone-order purchases.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "platform/linux/linux_dos_file_system.h"
#include "platform/linux/lp_printer_port.h"
#include "platform/terminal/terminal_pc.h"

namespace {

// The spooler as the command line chose it.
lw::platform::SpoolerCommand SpoolerFor(const lw::app::CommandLine& commandLine) {
  lw::platform::SpoolerCommand spooler;
  if (!commandLine.printer.empty()) {
    spooler.arguments.insert(spooler.arguments.begin(), "-d" + commandLine.printer);
  }
  return spooler;
}

std::terminate_handler terminateBefore = nullptr;

// std::terminate with no exception in flight: in this program that is an
// exception that could not be made for want of memory, the one failure
// whose own report cannot be thrown.
[[noreturn]] void OnTerminate() {
  if (std::current_exception() == nullptr) {
    std::fprintf(stderr, "ledgerwright: %s\n", std::strerror(ENOMEM));
    std::abort();
  }
  if (terminateBefore != nullptr) {
    terminateBefore();
  }
  std::abort();
}

// The order form on the terminal.
int RunForm(const lw::app::CommandLine& commandLine) {
  // The current directory's files and the print spooler.
  lw::platform::LinuxDosFileSystem files;
  lw::platform::LpPrinterPort printer(SpoolerFor(commandLine));
  std::unique_ptr<lw::platform::TerminalPc> terminal;
  try {
    terminal = lw::platform::TerminalPc::Open(files, printer);
  } catch (const lw::platform::TerminalUnavailable& error) {
    std::fprintf(stderr, "ledgerwright: %s\n", error.reason.c_str());
    return 2;
  }
  const lw::app::ProgramResult result = lw::app::RunProgram(terminal->pc());
  terminal->Restore();
  if (!result.failureMessage.empty()) {
    std::fprintf(stderr, "%s\n", result.failureMessage.c_str());
  }
  if (result.inputExhausted) {
    // The terminal stopped giving keys (it was closed) before the user quit.
    std::fprintf(stderr, "ledgerwright: the terminal was lost\n");
    return 1;
  }
  return result.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  terminateBefore = std::set_terminate(OnTerminate);
  try {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const lw::app::CommandLine commandLine = lw::app::ParseCommandLine(arguments);
    switch (commandLine.action) {
      case lw::app::CommandLine::Action::ShowHelp:
        std::fputs(lw::app::HelpText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
      case lw::app::CommandLine::Action::ShowVersion:
        std::fputs(lw::app::VersionText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
      case lw::app::CommandLine::Action::UsageError:
        std::fputs(lw::app::UsageErrorText(commandLine).c_str(), stderr);
        return lw::app::kUsageExitStatus;
      case lw::app::CommandLine::Action::RunForm:
        break;
    }
    return RunForm(commandLine);
  } catch (const std::bad_alloc&) {
    // The terminal, when it was taken, has been given back on the way here.
    std::fprintf(stderr, "ledgerwright: %s\n", std::strerror(ENOMEM));
    return 2;
  }
}
