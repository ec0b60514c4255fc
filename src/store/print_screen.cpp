#include "store/print_screen.h"

namespace lw::store {
namespace {

// Busy and acknowledge do not count; of the rest only "selected" may be set.
bool IsReady(std::uint8_t status) {
  return ((status | platform::kPrinterNotBusy) & ~platform::kPrinterAcknowledge & 0xFF) ==
         (platform::kPrinterNotBusy | platform::kPrinterSelected);
}

}  // namespace

void PrintScreen(screen::TextScreen& screen,
                 platform::PrinterPort& printer,
                 std::int16_t& printerNumber,
                 const std::int16_t& displayPage) {
  platform::VideoHardware& video = screen.Video();
  const platform::VideoMode mode = video.GetVideoMode();
  const std::uint32_t page =
      displayPage == -1 ? mode.activePage : static_cast<std::uint32_t>(displayPage & 0xFF);
  // The page size is taken in whole paragraphs of 16 bytes.
  const std::uint32_t paragraphs = video.ReadBiosWord(platform::kBiosPageSize) / 16u;
  // Adapters before the EGA always show 25 rows.
  const int rows = screen.AdapterCode() < screen::adapter::kEgaMonochrome
                       ? screen::kScreenRows
                       : video.ReadBiosByte(platform::kBiosRowsMinusOne) + 1;
  const int columns = mode.columns;
  const auto printerIndex = static_cast<std::uint16_t>(printerNumber - 1);

  std::uint32_t offset = page * paragraphs * 16u;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const std::uint8_t character = screen.ReadByte(offset);
      offset += 2;
      if (!IsReady(printer.PrintCharacter(printerIndex, character))) {
        printerNumber = -1;
        printer.EndOfPrintout(printerIndex);
        return;
      }
    }
    printer.PrintCharacter(printerIndex, '\r');
    printer.PrintCharacter(printerIndex, '\n');
  }
  printer.EndOfPrintout(printerIndex);
}

}  // namespace lw::store
