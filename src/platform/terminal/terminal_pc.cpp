#include "platform/terminal/terminal_pc.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/emulated_video.h"
#include "platform/terminal/open_terminal_pc.h"
#include "platform/terminal/terminal_console.h"
#include "platform/terminal/terminal_keyboard.h"
#include "platform/terminal/terminfo_terminal.h"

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

// The printer, with the screen brought up to date before each character: a
// printout takes a while, and the screen is to show what the program wrote
// before it began, and what it writes while the printer is slow to answer.
// The spooler shares the terminal and may have written on it (a password
// prompt, a child of its own): after each printout the whole screen is
// drawn anew.
class ShowingPrinterPort final : public PrinterPort {
 public:
  ShowingPrinterPort(PrinterPort& printer, TerminfoTerminal& terminal, EmulatedVideo& video)
      : printer_(printer), terminal_(terminal), video_(video) {}

  std::uint8_t PrintCharacter(std::uint16_t printerIndex, std::uint8_t character) override {
    terminal_.Show(video_);  // nothing to do while the screen is unchanged
    return printer_.PrintCharacter(printerIndex, character);
  }
  void EndOfPrintout(std::uint16_t printerIndex) override {
    terminal_.Show(video_);
    printer_.EndOfPrintout(printerIndex);
    terminal_.RedrawAll();
  }
  void NameNextPrintout(std::string_view title) override { printer_.NameNextPrintout(title); }
  std::string LastFailure() const override { return printer_.LastFailure(); }
  std::string LastWarning() const override { return printer_.LastWarning(); }
  void OnSlowAnswer(SlowAnswer show) override {
    printer_.OnSlowAnswer([this, show = std::move(show)](std::string_view destination) {
      show(destination);
      terminal_.Show(video_);
    });
  }

 private:
  PrinterPort& printer_;
  TerminfoTerminal& terminal_;
  EmulatedVideo& video_;
};

class OpenTerminalPc final : public TerminalPc {
 public:
  OpenTerminalPc(TerminalDevice device,
                 DosFileSystem& files,
                 PrinterPort& printer,
                 const TerminalOptions& options)
      : device_(device),
        terminal_(device.inputFd, device.outputFd, options),
        video_(FactsFor(terminal_.Depth())),
        keyboard_(terminal_, video_),
        console_(terminal_, video_, device.redirected),
        printer_(printer, terminal_, video_),
        pc_{video_, keyboard_, printer_, files, console_} {}

  ~OpenTerminalPc() override {
    Restore();
    if (device_.ownFd >= 0) {
      ::close(device_.ownFd);
    }
  }

  Pc& pc() override { return pc_; }
  // The last screen is shown before the terminal goes back, so that it is
  // the one left on a terminal without an alternate screen.
  void Restore() override {
    terminal_.Show(video_);
    terminal_.Restore();
  }

 private:
  TerminalDevice device_;
  TerminfoTerminal terminal_;
  EmulatedVideo video_;
  TerminalKeyboard keyboard_;
  TerminalConsole console_;
  ShowingPrinterPort printer_;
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
                                          printer, TerminalOptions::ForType(termType));
}

std::unique_ptr<TerminalPc> TerminalPc::Open(DosFileSystem& files,
                                             PrinterPort& printer,
                                             ColourChoice colours) {
  TerminalOptions options;
  options.environment = TerminalEnvironment::OfThisProcess();
  options.colours = colours;
  const TerminalDevice device = TerminalDevice::Find();
  try {
    return std::make_unique<OpenTerminalPc>(device, files, printer, options);
  } catch (...) {
    if (device.ownFd >= 0) {
      ::close(device.ownFd);
    }
    throw;
  }
}

}  // namespace lw::platform
