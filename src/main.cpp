// Ledgerwright: an order form for mail-order and telephone-order purchases.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <exception>
#include <string>

#include "app/program.h"
#include "platform/terminal/terminal_pc.h"

int main() {
  // Placeholders until the file layer and the printer port land.
  lw::platform::DosFileSystem files;
  struct NoPrinter final : lw::platform::PrinterPort {
    std::uint8_t PrintCharacter(std::uint16_t, std::uint8_t) override {
      return lw::platform::kPrinterTimeOut;
    }
  } printer;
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
  return result.exitCode;
}
