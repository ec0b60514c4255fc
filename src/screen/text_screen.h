#pragma once
// The text screen of 25 rows by 80 columns and the output routines that write
// straight into the text buffer. Rows and columns count from 1; only the low
// byte of a row, column, colour or character argument counts.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/screen_size.h"
#include "platform/video_hardware.h"

namespace lw::screen {

using Attr = std::uint8_t;

// Given as a colour: write characters only and keep each cell's attribute.
inline constexpr std::int16_t kKeepAttr = 255;
using platform::kScreenColumns;
using platform::kScreenRows;

inline constexpr std::uint16_t kColourSegment = 0xB800;
inline constexpr std::uint16_t kMonochromeSegment = 0xB000;

// The kinds of adapter the video detection tells apart, as it numbers them.
namespace adapter {
inline constexpr std::uint8_t kNotDetected = 0;
inline constexpr std::uint8_t kMonochrome = 1;  // the monochrome display adapter
inline constexpr std::uint8_t kHercules = 2;
inline constexpr std::uint8_t kCga = 3;
inline constexpr std::uint8_t kEgaMonochrome = 4;
inline constexpr std::uint8_t kEgaColour = 5;
inline constexpr std::uint8_t kVgaMonochrome = 6;
inline constexpr std::uint8_t kVgaColour = 7;
inline constexpr std::uint8_t kMcgaMonochrome = 8;
inline constexpr std::uint8_t kMcgaColour = 9;  // any other display the combination service names
inline constexpr std::uint8_t kEgaBothSwitches = 10;  // colour mode, switch bits 1 and 2 both set
}  // namespace adapter

class TextScreen {
 public:
  explicit TextScreen(platform::VideoHardware& video) : video_(video) {}
  TextScreen(const TextScreen&) = delete;
  TextScreen& operator=(const TextScreen&) = delete;

  platform::VideoHardware& Video() { return video_; }

  // Identifies the adapter once and keeps the result for the life of the
  // program. Every cell access and every question about the adapter runs it
  // first when it has not run yet, so no caller has to.
  [[gnu::noinline]] void DetectVideo();
  bool Detected() const { return adapterCode_ != adapter::kNotDetected; }
  std::uint16_t VideoSegment() {
    DetectVideoIfNeeded();
    return videoSegment_;
  }
  std::uint16_t RetracePort() {
    DetectVideoIfNeeded();
    return retracePort_;
  }
  std::uint8_t AdapterCode() {
    DetectVideoIfNeeded();
    return adapterCode_;
  }
  // A monochrome display adapter or a Hercules card: a cursor of 14 scan lines.
  bool IsMonochrome() {
    const std::uint8_t code = AdapterCode();
    return code == adapter::kMonochrome || code == adapter::kHercules;
  }

  void PrintColored(std::string_view text, std::int16_t colour);
  void ClearWindow(std::int16_t row1,
                   std::int16_t col1,
                   std::int16_t row2,
                   std::int16_t col2,
                   std::int16_t colour);
  void FillWindow(std::int16_t row1,
                  std::int16_t col1,
                  std::int16_t row2,
                  std::int16_t col2,
                  std::int16_t colour,
                  std::int16_t character);
  void PaintWindow(std::int16_t row1,
                   std::int16_t col1,
                   std::int16_t row2,
                   std::int16_t col2,
                   std::int16_t colour);
  void DrawBox(std::int16_t row1,
               std::int16_t col1,
               std::int16_t row2,
               std::int16_t col2,
               std::int16_t style,
               std::int16_t colour);

  void PlaceCursor(std::int16_t row, std::int16_t column);
  void SetTextColour(std::int16_t foreground, std::int16_t background);
  // Rows 1 to 24 become blanks in the text colour; row 25 is kept.
  void ClearScreen();
  Attr TextColour() const { return textColour_; }
  // The cursor of the active page, rows and columns from 1.
  int CursorRow();
  int CursorColumn();

  // Cells of the text buffer at VideoSegment, by the byte offset of the
  // character, each access through the retrace rule: on a CGA one wait for a
  // whole cell, one for a character or an attribute byte alone, and one for a
  // cell moved.
  struct Cell {
    std::uint8_t character;
    Attr attr;
  };
  std::uint8_t ReadByte(std::uint32_t offset);
  // A typed character's byte, the usual write: straight through where no
  // wait is needed.
  void WriteByte(std::uint32_t offset, std::uint8_t value) {
    if (videoSegment_ != 0 && (retracePort_ & 0xFF) == 0) {
      video_.WriteVideoByte(videoSegment_, offset, value);
      return;
    }
    WriteByteByRetraceRule(offset, value);
  }
  Cell ReadCell(std::uint32_t offset);
  void WriteCell(std::uint32_t offset, std::uint8_t character, Attr attr);
  void MoveCell(std::uint32_t from, std::uint32_t to);
  // Runs of cells from the cell at `offset` on, on the same terms: where no
  // retrace wait is needed, one copy of the run; on a CGA a wait for each
  // cell, as when the cells are reached one by one.
  void ReadCells(std::uint32_t offset, std::span<Cell> cells);
  void WriteCells(std::uint32_t offset, std::span<const Cell> cells);
  // The characters of a run alone, each cell keeping its attribute; or one
  // attribute for `count` cells, each keeping its character.
  void WriteCharacters(std::uint32_t offset, std::span<const std::uint8_t> characters);
  void WriteAttributes(std::uint32_t offset, std::size_t count, Attr attr);
  // Of `count` cells from `offset` on, how many there are up to and
  // including the last whose character is not a blank: scanned from the last
  // cell leftwards, on a CGA only as far as that cell.
  std::size_t UpToLastNonBlank(std::uint32_t offset, std::size_t count);
  // The cells of a run read into `cells`, then every one of them given
  // `attr`; returns how many there are up to and including the last whose
  // character is not a blank. On a CGA the three walks of UpToLastNonBlank,
  // ReadCells and WriteAttributes with their waits, elsewhere one read and
  // one write.
  std::size_t ReadAndRecolour(std::uint32_t offset, std::span<Cell> cells, Attr attr);
  // Runs of `count` cells from the cell at `offset`, given in order along
  // the buffer without overlapping, each made `cell`. On a CGA a wait for
  // each of their cells, as when each run is written alone; elsewhere the
  // cells from the first run's start to the last run's end are read once and
  // written once, those between the runs as they were.
  struct CellRange {
    std::uint32_t offset;
    std::size_t count;
  };
  void FillRuns(std::span<const CellRange> runs, Cell cell);
  // `count` cells moved whole from `from` to `to`; the runs may overlap.
  void MoveCells(std::uint32_t from, std::uint32_t to, std::size_t count);
  // Byte offset of a cell on page 0 for the current column count.
  std::uint32_t CellOffset(int row, int column);

  // The cells of page 0, for reading the screen back (and for tests).
  std::uint8_t CharAt(int row, int column);
  Attr AttrAt(int row, int column);

 private:
  enum class Walk { Clear, Fill, Paint };
  void WalkWindow(Walk walk,
                  std::int16_t row1,
                  std::int16_t col1,
                  std::int16_t row2,
                  std::int16_t col2,
                  std::int16_t colour,
                  std::uint8_t character);
  // Detection runs while VideoSegment is 0.
  void DetectVideoIfNeeded() {
    if (videoSegment_ == 0)
      DetectVideo();
  }
  void WaitForRetrace(std::uint16_t port);
  // WriteByte with detection first where it has not run, and on a CGA the wait.
  void WriteByteByRetraceRule(std::uint32_t offset, std::uint8_t value);
  // ReadCells, WriteCells and ReadAndRecolour cell by cell, each with its
  // wait: apart from the usual one copy, so that its way stays a few
  // instructions.
  [[gnu::noinline]] void ReadCellsPaced(std::uint32_t offset, std::span<Cell> cells);
  [[gnu::noinline]] void WriteCellsPaced(std::uint32_t offset, std::span<const Cell> cells);
  [[gnu::noinline]] std::size_t ReadAndRecolourPaced(std::uint32_t offset,
                                                     std::span<Cell> cells,
                                                     Attr attr);
  // No wait comes between the cells: a run is one copy.
  bool Unpaced() {
    DetectVideoIfNeeded();
    return (retracePort_ & 0xFF) == 0;
  }
  // Runs `access` on one cell: straight away, or on a CGA inside a retrace
  // with interrupts held off.
  template <typename Access>
  auto AccessCell(Access access);

  platform::VideoHardware& video_;
  std::uint16_t videoSegment_ = 0;
  std::uint16_t retracePort_ = 0;
  std::uint8_t adapterCode_ = 0;
  Attr textColour_ = 0x07;
};

}  // namespace lw::screen
