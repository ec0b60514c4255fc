// Ledgerwright: an order form for mail-order and telephone-order purchases.

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/program.h"
#include "platform/linux/linux_dos_file_system.h"
#include "platform/linux/lp_printer_port.h"
#include "platform/terminal/terminal_pc.h"

int main() {
  // The current directory's files and the print spooler.
  lw::platform::LinuxDosFileSystem files;
  lw::platform::LpPrinterPort printer;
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
