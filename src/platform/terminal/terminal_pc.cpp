#include "platform/terminal/terminal_pc.h"

namespace lw::platform {

std::unique_ptr<TerminalPc> TerminalPc::Open(DosFileSystem&, PrinterPort&) {
  throw TerminalUnavailable{"the terminal layer is not built yet"};
}

}  // namespace lw::platform
