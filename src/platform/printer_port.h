#pragma once
// The parallel printer as the BIOS printer service drives it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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

  // The name, in code page 437, by which the next printout is to be known
  // where printouts have names (a spooler's job title).
  virtual void NameNextPrintout(std::string_view title) { (void)title; }
  // Why the last printout on the first printer was not printed, in code
  // page 437 and in the words of whatever failed; empty when it was
  // printed, or when nothing more is known than the status.
  virtual std::string LastFailure() const { return {}; }
  // What the user is to know of the last printout on the first printer that
  // was taken but will not come out now (a stopped printer), in code page
  // 437; empty when there is nothing to tell.
  virtual std::string LastWarning() const { return {}; }

  // What to do when a printout's answer is slow: called at most once a
  // printout, from EndOfPrintout(), once the printer has had every
  // character and has not answered within a short moment, with the
  // destination's name where known (else empty), so that the wait can be
  // shown. It is kept for every printout after.
  using SlowAnswer = std::function<void(std::string_view destination)>;
  virtual void OnSlowAnswer(SlowAnswer show) { (void)show; }
};

}  // namespace lw::platform
