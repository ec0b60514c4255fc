/*
 * Tests which bytes a printed screen sends and how it reports a printer that isn't ready. The main
 * fixture joins an emulated text buffer, a screen on it and a printer that captures what it
 * receives; Fill prepares the buffer and Print returns the printer number as PrintScreen left it.
 * Another fixture builds these objects anew for each adapter and looks only at the number of
 * lines.
 */
#include "store/print_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/emulated_video.h"
#include "platform/headless/headless_pc.h"

namespace lw::store {
namespace {

class PrintScreenTest : public ::testing::Test {
 protected:
  explicit PrintScreenTest(platform::AdapterFacts facts = platform::AdapterFacts::ColourVga())
      : video(facts) {}
  // Row r is filled with the character r places after the blank: row 1 with '!', row 3 with '#',
  // row 23 with '7'. The bytes go straight to the colour segment, so this suits only adapters that
  // have their text there.
  void Fill(int rows) {
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= 80; ++column) {
        video.WriteVideoByte(screen::kColourSegment, screen.CellOffset(row, column),
                             static_cast<std::uint8_t>(' ' + row));
      }
    }
  }
  std::int16_t Print(std::int16_t page = -1) {
    // The number goes in by reference and doubles as the result: it is still 1 after a full
    // printout and -1 after one that stopped.
    std::int16_t printerNumber = 1;
    PrintScreen(screen, printer, printerNumber, page);
    return printerNumber;
  }
  platform::EmulatedVideo video;
  screen::TextScreen screen{video};
  platform::CapturingPrinter printer;
};

TEST_F(PrintScreenTest, SendsEveryRowWithItsLineEnd) {
  Fill(23);
  screen.ClearWindow(24, 1, 25, 80, 0);
  EXPECT_EQ(Print(), 1);
  // Each row is 80 characters and a line end, 82 bytes, so 25 rows make 2050 and row 23 starts at
  // 22 * 82.
  ASSERT_EQ(printer.received.size(), 2050u);
  EXPECT_EQ(printer.received.substr(0, 82), std::string(80, '!') + "\r\n");
  EXPECT_EQ(printer.received.substr(22 * 82, 82), std::string(80, '7') + "\r\n");
  // Rows 24 and 25 are blank and still sent whole; no form feed follows.
  const std::string blankLine = std::string(80, ' ') + "\r\n";
  EXPECT_EQ(printer.received.substr(23 * 82), blankLine + blankLine);
  EXPECT_EQ(printer.printouts, 1);
}

// Row 5 starts at 4 * 82; its 60 blanks must be sent and not cut off before the line end.
TEST_F(PrintScreenTest, SendsTrailingBlanks) {
  screen.PlaceCursor(5, 1);
  screen.PrintColored(std::string(20, 'x') + std::string(60, ' '), 7);
  Print();
  EXPECT_EQ(printer.received.substr(4 * 82, 82),
            std::string(20, 'x') + std::string(60, ' ') + "\r\n");
}

TEST_F(PrintScreenTest, StopsAtTheFirstCharacterThatIsNotReady) {
  Fill(25);
  // 2 * 82 + 6 = 170, so the last 6 bytes received, from 164 on, are the '#' of row 3. The
  // printout is still ended once.
  printer.acceptCount = 170;  // two lines and the first 6 characters of the third
  EXPECT_EQ(Print(), -1);
  EXPECT_EQ(printer.received.size(), 170u);
  EXPECT_EQ(printer.received.substr(164), std::string(6, '#'));
  EXPECT_EQ(printer.printouts, 1);
}

TEST_F(PrintScreenTest, NoPrinterSendsNothingAndEndsThePrintout) {
  printer.acceptCount = 0;
  EXPECT_EQ(Print(), -1);
  EXPECT_TRUE(printer.received.empty());
  EXPECT_EQ(printer.printouts, 1);
}

// The P is written only to page 1, so finding it first in the output shows that the page was taken
// from the low byte of 0x0101, which is 1.
TEST_F(PrintScreenTest, PrintsTheGivenPage) {
  video.WriteVideoByte(screen::kColourSegment, 4096, 'P');  // page 1, row 1, column 1
  Print(0x0101);                                            // only the low byte counts
  EXPECT_EQ(printer.received.front(), 'P');
}

struct StatusCase {
  std::uint8_t status;
  bool ready;
};

class PrinterStatusTest : public PrintScreenTest,
                          public ::testing::WithParamInterface<StatusCase> {};

// The cases agree with dropping busy, 0x80, and acknowledge, 0x40, and asking that exactly 0x10
// remains. 0xD0 leaves 0x10 and is ready; 0x30 leaves 0x30 and is not, although selected is set.
TEST_P(PrinterStatusTest, ReadyIsSelectedAloneBesidesBusyAndAcknowledge) {
  printer.readyStatus = GetParam().status;
  EXPECT_EQ(Print(), GetParam().ready ? 1 : -1);
}

INSTANTIATE_TEST_SUITE_P(Statuses,
                         PrinterStatusTest,
                         ::testing::Values(StatusCase{0x90, true},
                                           StatusCase{0x10, true},
                                           StatusCase{0xD0, true},
                                           StatusCase{0x50, true},
                                           StatusCase{0x00, false},
                                           StatusCase{0x11, false},
                                           StatusCase{0x18, false},
                                           StatusCase{0x30, false},
                                           StatusCase{0x12, false},
                                           StatusCase{0x14, false}));

// The row count comes from the BIOS on an EGA or later, not before.
struct RowsCase {
  platform::AdapterFacts facts;
  std::size_t lines;
};

// 42 is one less than the rows, so 43 lines are expected, 43 * 82 = 3526 bytes. With no display
// combination, the EGA information alone must identify the adapter.
platform::AdapterFacts Ega43Rows() {
  platform::AdapterFacts facts;
  facts.displayCombination = {0, 0};
  facts.egaInformation = {0, 0x00, 0x09};
  facts.rowsMinusOne = 42;
  return facts;
}

// Has the same row value as Ega43Rows, so if the BIOS byte were used here the count would be 43
// and not 25.
platform::AdapterFacts Cga() {
  platform::AdapterFacts facts;
  facts.displayCombination = {0, 0};
  facts.egaInformation = {0, 0x10, 0};
  facts.rowsMinusOne = 42;  // not looked at
  return facts;
}

class PrintedRowsTest : public ::testing::TestWithParam<RowsCase> {};

TEST_P(PrintedRowsTest, PrintsAsManyLinesAsTheAdapterShows) {
  platform::EmulatedVideo video(GetParam().facts);
  screen::TextScreen screen(video);
  platform::CapturingPrinter printer;
  std::int16_t printerNumber = 1;
  // The buffer is left as it starts, since only the length of the output is compared.
  PrintScreen(screen, printer, printerNumber, -1);
  EXPECT_EQ(printer.received.size(), GetParam().lines * 82);
}

INSTANTIATE_TEST_SUITE_P(Adapters,
                         PrintedRowsTest,
                         ::testing::Values(RowsCase{platform::AdapterFacts::ColourVga(), 25},
                                           RowsCase{Ega43Rows(), 43},
                                           RowsCase{Cga(), 25},
                                           RowsCase{platform::AdapterFacts::MonochromeAdapter(),
                                                    25}));

}  // namespace
}  // namespace lw::store
