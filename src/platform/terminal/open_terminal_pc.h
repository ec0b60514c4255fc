#pragma once
// The terminal PC on given descriptors and terminal type, for tests; the
// program's own terminal is found by TerminalPc::Open.

#include <memory>

#include "platform/terminal/terminal_pc.h"

namespace lw::platform {

// Takes over the terminal on `inputFd` and `outputFd` as type `termType`
// ($TERM when null); the console reports `redirected`. The descriptors stay
// the caller's. Throws TerminalUnavailable.
std::unique_ptr<TerminalPc> OpenTerminalPcOn(int inputFd,
                                             int outputFd,
                                             bool redirected,
                                             const char* termType,
                                             DosFileSystem& files,
                                             PrinterPort& printer);

}  // namespace lw::platform
