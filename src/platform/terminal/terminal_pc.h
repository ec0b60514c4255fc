#pragma once
// The PC over a real terminal: the emulated display shown through the screen
// writer, terminal keys decoded into PC key codes, and the terminal given
// back as it was found on every way out.

#include <memory>
#include <string>

#include "platform/pc.h"
#include "platform/terminal/terminal_environment.h"

namespace lw::platform {

// There is no terminal to run on (standard input or output is not one, or
// the terminal cannot be set up); `reason` says which.
struct TerminalUnavailable {
  std::string reason;
};

class TerminalPc {
 public:
  // Takes over the terminal, as the process's environment describes it, in
  // the colours chosen; throws TerminalUnavailable. The files and the
  // printer are those the program works with.
  static std::unique_ptr<TerminalPc> Open(DosFileSystem& files,
                                          PrinterPort& printer,
                                          ColourChoice colours = ColourChoice::kPc);
  virtual ~TerminalPc() = default;  // restores the terminal
  virtual Pc& pc() = 0;
  // Gives the terminal back as it was found. Safe to call more than once.
  virtual void Restore() = 0;
};

}  // namespace lw::platform
