#pragma once
// The first parallel printer as the system's print spooler: a printout is
// handed to `lp` (found on PATH, started without a shell, default
// destination, `-o raw` so that the bytes reach the printer unchanged) on its
// standard input. The spooler's own output is thrown away: printing never
// shows a message.
//
// The status of a character is ready unless the spooler could not be
// started, stopped taking bytes, or ended with a failure; after that every
// character of the printout is answered not ready. Printers other than the
// first do not exist.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/printer_port.h"

namespace lw::platform {

inline constexpr std::uint8_t kPrinterReady = kPrinterSelected | kPrinterNotBusy;
// No spooler could be started, or there is no such printer.
inline constexpr std::uint8_t kPrinterAbsent = kPrinterTimeOut;
// The spooler stopped taking bytes or ended with a failure.
inline constexpr std::uint8_t kPrinterFailed = kPrinterSelected | kPrinterIoError;

struct SpoolerCommand {
  std::string program = "lp";  // a name without a slash is looked up on PATH
  std::vector<std::string> arguments{"-o", "raw"};
  // How long the spooler may take to take a byte, or to finish once it has
  // the whole printout, before it counts as failed.
  std::chrono::milliseconds timeOut{30000};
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

  // Whether the spooler took the last finished printout whole and ended well.
  bool LastPrintoutAccepted() const { return lastAccepted_; }

 private:
  bool StartSpooler();
  bool SpoolerEndedBadly();
  bool Send(std::uint8_t character);
  void Finish();

  SpoolerCommand command_;
  bool printing_ = false;
  std::uint8_t failure_ = 0;  // the status that every further character gets
  pid_t spooler_ = -1;
  int input_ = -1;
  bool spoolerEnded_ = false;
  bool spoolerFailed_ = false;
  bool lastAccepted_ = false;
};

}  // namespace lw::platform
