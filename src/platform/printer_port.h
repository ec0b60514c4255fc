#pragma once
// The parallel printer as the BIOS printer service drives it.

#include <cstdint>

namespace lw::platform {

// Status byte bits of the printer service.
inline constexpr std::uint8_t kPrinterTimeOut = 0x01;
inline constexpr std::uint8_t kPrinterIoError = 0x08;
inline constexpr std::uint8_t kPrinterSelected = 0x10;
inline constexpr std::uint8_t kPrinterOutOfPaper = 0x20;
inline constexpr std::uint8_t kPrinterAcknowledge = 0x40;
inline constexpr std::uint8_t kPrinterNotBusy = 0x80;

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Prints one character on printer `printerIndex` (0 is the first) and returns its status.
  virtual std::uint8_t PrintCharacter(std::uint16_t printerIndex, std::uint8_t character) = 0;
  // A printout is over: where a job has to be handed on as a whole, it goes now.
  virtual void EndOfPrintout(std::uint16_t printerIndex) { (void)printerIndex; }
};

}  // namespace lw::platform
