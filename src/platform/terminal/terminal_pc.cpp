#include "platform/terminal/terminal_pc.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/emulated_video.h"
#include "platform/terminal/curses_terminal.h"
#include "platform/terminal/open_terminal_pc.h"
#include "platform/terminal/terminal_console.h"
#include "platform/terminal/terminal_keyboard.h"

namespace lw::platform {
namespace {

// The terminal the program runs on: standard input and output when both
// are one; otherwise the controlling terminal, with the console reported
// as redirected.
struct TerminalDevice {
  int inputFd = STDIN_FILENO;
  int outputFd = STDOUT_FILENO;
  int ownFd = -1;  // /dev/tty, when it was opened here
  bool redirected = false;

  static TerminalDevice Find() {
    if (::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1) {
      return {};
    }
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) {
      throw TerminalUnavailable{
          "standard input and output are not a terminal, and there is no controlling terminal"};
    }
    return {tty, tty, tty, true};
  }
};

// The display's facts follow what the terminal can show: a terminal
// without colours is a monochrome display.
AdapterFacts FactsFor(ColourDepth depth) {
  return depth == ColourDepth::kMonochrome ? AdapterFacts::MonochromeAdapter()
                                           : AdapterFacts::ColourVga();
}

class OpenTerminalPc final : public TerminalPc {
 public:
  OpenTerminalPc(TerminalDevice device,
                 DosFileSystem& files,
                 PrinterPort& printer,
                 const char* termType = nullptr)
      : device_(device),
        terminal_(device.inputFd, device.outputFd, termType),
        video_(FactsFor(terminal_.Depth())),
        keyboard_(terminal_, video_),
        console_(terminal_, video_, device.redirected),
        pc_{video_, keyboard_, printer, files, console_} {}

  ~OpenTerminalPc() override {
    Restore();
    if (device_.ownFd >= 0) {
      ::close(device_.ownFd);
    }
  }

  Pc& pc() override { return pc_; }
  void Restore() override { terminal_.Restore(); }

 private:
  TerminalDevice device_;
  CursesTerminal terminal_;
  EmulatedVideo video_;
  TerminalKeyboard keyboard_;
  TerminalConsole console_;
  Pc pc_;
};

}  // namespace

std::unique_ptr<TerminalPc> OpenTerminalPcOn(int inputFd,
                                             int outputFd,
                                             bool redirected,
                                             const char* termType,
                                             DosFileSystem& files,
                                             PrinterPort& printer) {
  return std::make_unique<OpenTerminalPc>(TerminalDevice{inputFd, outputFd, -1, redirected}, files,
                                          printer, termType);
}

std::unique_ptr<TerminalPc> TerminalPc::Open(DosFileSystem& files, PrinterPort& printer) {
  const TerminalDevice device = TerminalDevice::Find();
  try {
    return std::make_unique<OpenTerminalPc>(device, files, printer);
  } catch (...) {
    if (device.ownFd >= 0) {
      ::close(device.ownFd);
    }
    throw;
  }
}

}  // namespace lw::platform
