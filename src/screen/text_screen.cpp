/*
 * Reads, writes, moves and recolours cells of the text buffer, and draws windows, boxes and
 * coloured text with them. Detection settles the segment, the adapter code and the port to wait
 * on, and the cell accesses depend on that shared state. Runs of cells go out in blocks when
 * unpaced, otherwise in small accesses that can each wait for retrace. The window calls share one
 * walk that treats each row as such a run. Box drawing stands apart and works out its segment and
 * wait afresh.
 */
#include "screen/text_screen.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "screen/cell_lanes.h"

namespace lw::screen {
namespace {

std::uint8_t LowByte(std::int16_t value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}

// Hercules cards toggle bit 7 of the monochrome status port; an MDA does not.
constexpr int kHerculesPolls = 32768;

}  // namespace

// Narrows the adapter down in stages, each entered only while the code is still open: a toggling
// status bit, the display combination, the EGA information, and last the split into plain
// monochrome, CGA and MCGA.
void TextScreen::DetectVideo() {
  if (Detected()) {
    return;
  }
  videoSegment_ = kColourSegment;
  const std::uint8_t crtc = video_.ReadBiosByte(platform::kBiosCrtcBase);
  std::uint8_t code = adapter::kNotDetected;
  // B4h is the low byte of the monochrome CRTC port 3B4h; colour adapters use 3D4h. This test
  // alone picks the segment, and the later stages change only the code and the retrace port.
  if (crtc == 0xB4) {
    videoSegment_ = kMonochromeSegment;
    const std::uint8_t first = video_.ReadPort(platform::kMonochromeStatusPort) & 0x80;
    // Each sample is compared with the first, and one change is enough. If bit 7 holds still for
    // all the polls, the code stays open for the stages below.
    for (int i = 0; i < kHerculesPolls; ++i) {
      if ((video_.ReadPort(platform::kMonochromeStatusPort) & 0x80) != first) {
        code = adapter::kHercules;
        break;
      }
    }
  }
  if (code == adapter::kNotDetected) {
    const platform::DisplayCombination combination = video_.ReadDisplayCombination();
    // 1Ah in AL is the BIOS's sign that it knows this call; without it the display code means
    // nothing.
    if (combination.al == 0x1A && combination.activeDisplayCode == 7) {
      code = adapter::kVgaMonochrome;
    } else if (combination.al == 0x1A && combination.activeDisplayCode == 8) {
      code = adapter::kVgaColour;
    }
  }
  bool checkRest = code == adapter::kNotDetected;
  if (checkRest) {
    const platform::EgaInformation ega = video_.ReadEgaInformation();
    // The BIOS call takes 10h in BL, and a BIOS without EGA support leaves it there.
    if (ega.bl != 0x10) {
      // With both bits set and a nonzero BH neither branch below applies, and the search goes on
      // to the last stage.
      const bool bothSwitches = (ega.cl & 0x06) == 0x06;
      if (!bothSwitches) {
        code = ega.bh == 0 ? adapter::kEgaColour : adapter::kEgaMonochrome;
        checkRest = false;
      } else if (ega.bh == 0) {
        code = adapter::kEgaBothSwitches;
        checkRest = false;
      }
    }
  }
  if (checkRest) {
    if (crtc == 0xB4) {
      code = adapter::kMonochrome;
    } else {
      const platform::DisplayCombination combination = video_.ReadDisplayCombination();
      if (combination.al == 0) {
        code = adapter::kCga;
        // Of all the outcomes here only CGA sets a port to wait on, which makes AccessCell pace
        // its accesses.
        retracePort_ = platform::kColourStatusPort;
      } else {
        retracePort_ = 0;
        code =
            combination.activeDisplayCode == 0x0B ? adapter::kMcgaMonochrome : adapter::kMcgaColour;
      }
    }
  }
  adapterCode_ = code;
}

// Returns at the start of a retrace with interrupts off. The first loop lets a retrace already
// under way run out, since little of it may be left; the second catches the next one from its
// beginning. Interrupts go off in between so that none can use up the short interval. The caller
// must enable them again after its access.
void TextScreen::WaitForRetrace(std::uint16_t port) {
  while ((video_.ReadPort(port) & 0x01) != 0) {
  }
  video_.DisableInterrupts();
  while ((video_.ReadPort(port) & 0x01) == 0) {
  }
}

// Runs `access` under the retrace rule and returns its result. Callers detect the video first,
// because both the port tested here and the segment used in their lambdas come from detection.
template <typename Access>
auto TextScreen::AccessCell(Access access) {
  // Only the low byte of the port number decides whether to wait.
  if ((retracePort_ & 0xFF) == 0) {
    return access();
  }
  WaitForRetrace(retracePort_);
  // The destructor runs after access() has produced its result, so interrupts stay off for the
  // whole access and come back on however it ends.
  struct EnableAtEnd {
    platform::VideoHardware& video;
    ~EnableAtEnd() { video.EnableInterrupts(); }
  } enable{video_};
  return access();
}

std::uint8_t TextScreen::ReadByte(std::uint32_t offset) {
  DetectVideoIfNeeded();
  return AccessCell([&] { return video_.ReadVideoByte(videoSegment_, offset); });
}

void TextScreen::WriteByteByRetraceRule(std::uint32_t offset, std::uint8_t value) {
  DetectVideoIfNeeded();
  AccessCell([&] { video_.WriteVideoByte(videoSegment_, offset, value); });
}

TextScreen::Cell TextScreen::ReadCell(std::uint32_t offset) {
  DetectVideoIfNeeded();
  return AccessCell([&] {
    return Cell{video_.ReadVideoByte(videoSegment_, offset),
                video_.ReadVideoByte(videoSegment_, offset + 1)};
  });
}

// One wait covers both bytes; two calls of WriteByteByRetraceRule would take two.
void TextScreen::WriteCell(std::uint32_t offset, std::uint8_t character, Attr attr) {
  DetectVideoIfNeeded();
  AccessCell([&] {
    video_.WriteVideoByte(videoSegment_, offset, character);
    video_.WriteVideoByte(videoSegment_, offset + 1, attr);
  });
}

void TextScreen::MoveCell(std::uint32_t from, std::uint32_t to) {
  DetectVideoIfNeeded();
  AccessCell([&] {
    const std::uint8_t character = video_.ReadVideoByte(videoSegment_, from);
    const std::uint8_t attr = video_.ReadVideoByte(videoSegment_, from + 1);
    video_.WriteVideoByte(videoSegment_, to, character);
    video_.WriteVideoByte(videoSegment_, to + 1, attr);
  });
}

namespace {

static_assert(sizeof(TextScreen::Cell) == 2, "a cell is its two bytes, as in the text buffer");

std::span<const std::uint8_t> BytesOf(std::span<const TextScreen::Cell> cells) {
  return {reinterpret_cast<const std::uint8_t*>(cells.data()), cells.size() * 2};
}

std::span<std::uint8_t> BytesOf(std::span<TextScreen::Cell> cells) {
  return {reinterpret_cast<std::uint8_t*>(cells.data()), cells.size() * 2};
}

// `count` cells made `cell`, a cell's two bytes stored at once (so that the
// compiler stores many at a time).
void FillCells(TextScreen::Cell* cells, std::size_t count, TextScreen::Cell cell) {
  std::uint16_t bytes = 0;
  // Copying the bytes in memory order keeps the character first, whatever the machine's byte
  // order.
  std::memcpy(&bytes, &cell, sizeof bytes);
  for (std::size_t i = 0; i < count; ++i) {
    std::memcpy(cells + i, &bytes, sizeof bytes);
  }
}

// Runs longer than this are taken in pieces of it.
constexpr std::size_t kPieceCells = 256;

}  // namespace

void TextScreen::ReadCells(std::uint32_t offset, std::span<Cell> cells) {
  if (Unpaced()) {
    video_.ReadVideoBytes(videoSegment_, offset, BytesOf(cells));
    return;
  }
  ReadCellsPaced(offset, cells);
}

void TextScreen::ReadCellsPaced(std::uint32_t offset, std::span<Cell> cells) {
  for (Cell& cell : cells) {
    cell = ReadCell(offset);
    offset += 2;
  }
}

void TextScreen::WriteCells(std::uint32_t offset, std::span<const Cell> cells) {
  if (Unpaced()) {
    video_.WriteVideoBytes(videoSegment_, offset, BytesOf(cells));
    return;
  }
  WriteCellsPaced(offset, cells);
}

void TextScreen::WriteCellsPaced(std::uint32_t offset, std::span<const Cell> cells) {
  for (const Cell& cell : cells) {
    WriteCell(offset, cell.character, cell.attr);
    offset += 2;
  }
}

// Changes characters and keeps attributes. When paced, the character bytes are written alone and
// the attribute bytes stepped over. A block transfer has to write whole cells, so there the cells
// are read first and written back with the attributes they had.
void TextScreen::WriteCharacters(std::uint32_t offset, std::span<const std::uint8_t> characters) {
  if (!Unpaced()) {
    for (const std::uint8_t character : characters) {
      WriteByte(offset, character);
      offset += 2;
    }
    return;
  }
  std::array<Cell, kPieceCells> cells;
  while (!characters.empty()) {
    const std::span<Cell> piece(cells.data(), std::min(characters.size(), kPieceCells));
    ReadCells(offset, piece);
    for (std::size_t i = 0; i < piece.size(); ++i) {
      piece[i].character = characters[i];
    }
    WriteCells(offset, piece);
    characters = characters.subspan(piece.size());
    offset += static_cast<std::uint32_t>(piece.size() * 2);
  }
}

// `offset` is that of the first cell's character, so the attribute lies one byte further. The
// block form reads whole cells, recolours them in place and writes them back.
void TextScreen::WriteAttributes(std::uint32_t offset, std::size_t count, Attr attr) {
  if (!Unpaced()) {
    for (std::size_t i = 0; i < count; ++i, offset += 2) {
      WriteByte(offset + 1, attr);
    }
    return;
  }
  std::array<Cell, kPieceCells> cells;
  while (count > 0) {
    const std::span<Cell> piece(cells.data(), std::min(count, kPieceCells));
    ReadCells(offset, piece);
    RecolourCells(piece, attr, piece.data());
    WriteCells(offset, piece);
    count -= piece.size();
    offset += static_cast<std::uint32_t>(piece.size() * 2);
  }
}

// Gives the number of cells left once the blanks at the end are dropped, or 0 when nothing else is
// there.
std::size_t TextScreen::UpToLastNonBlank(std::uint32_t offset, std::size_t count) {
  constexpr std::uint8_t kBlank = ' ';
  if (!Unpaced()) {
    while (count > 0 && ReadByte(offset + static_cast<std::uint32_t>((count - 1) * 2)) == kBlank) {
      --count;
    }
    return count;
  }
  std::array<Cell, kPieceCells> cells;
  // Pieces are taken from the end, so the search stops at the first one that holds something: 600
  // cells are read as 344 to 599, then 88 to 343, then 0 to 87.
  while (count > 0) {
    const std::size_t length = std::min(count, kPieceCells);
    const std::size_t first = count - length;
    ReadCells(offset + static_cast<std::uint32_t>(first * 2), std::span(cells.data(), length));
    if (const std::size_t filled = UpToLastNonBlankIn(std::span(cells.data(), length));
        filled > 0) {
      return first + filled;
    }
    count = first;
  }
  return 0;
}

// Leaves in `cells` what the screen showed before, old attributes included, while the screen gets
// `attr`. The recoloured copy therefore needs a second buffer. The result is counted in the cells
// already read, which saves reading the screen again.
std::size_t TextScreen::ReadAndRecolour(std::uint32_t offset, std::span<Cell> cells, Attr attr) {
  if (!Unpaced()) {
    return ReadAndRecolourPaced(offset, cells, attr);
  }
  ReadCells(offset, cells);
  std::array<Cell, kPieceCells> recoloured;
  for (std::size_t first = 0; first < cells.size(); first += kPieceCells) {
    const auto piece = cells.subspan(first, std::min(cells.size() - first, kPieceCells));
    RecolourCells(piece, attr, recoloured.data());
    WriteCells(offset + static_cast<std::uint32_t>(first * 2),
               std::span<const Cell>(recoloured.data(), piece.size()));
  }
  return UpToLastNonBlankIn(cells);
}

std::size_t TextScreen::ReadAndRecolourPaced(std::uint32_t offset,
                                             std::span<Cell> cells,
                                             Attr attr) {
  const std::size_t filled = UpToLastNonBlank(offset, cells.size());
  // The read has to come before the recolouring, or `cells` would receive the new attributes.
  ReadCells(offset, cells);
  WriteAttributes(offset, cells.size(), attr);
  return filled;
}

// Runs lying close together are handled as one stretch that is read, filled in memory and written
// back, so the cells between them return as they were. The runs must be in ascending order with
// the last reaching furthest, because the stretch is measured from the front and back runs alone.
void TextScreen::FillRuns(std::span<const CellRange> runs, Cell cell) {
  std::array<Cell, kPieceCells> cells;
  if (runs.empty()) {
    return;
  }
  const std::uint32_t begin = runs.front().offset;
  // Offsets are in bytes and counts in cells, hence the halving: runs of 10 cells at offsets 0 and
  // 160 cover 160 / 2 + 10 = 90 cells.
  const std::size_t covered = (runs.back().offset - begin) / 2 + runs.back().count;
  if (Unpaced() && covered <= kPieceCells) {
    const std::span<Cell> piece(cells.data(), covered);
    ReadCells(begin, piece);
    for (const CellRange& run : runs) {
      FillCells(piece.data() + (run.offset - begin) / 2, run.count, cell);
    }
    WriteCells(begin, piece);
    return;
  }
  // When paced, or spread over more than one piece, each run is written by itself from a buffer of
  // equal cells, and the gaps are not touched.
  std::fill(cells.begin(), cells.end(), cell);
  for (CellRange run : runs) {
    while (run.count > 0) {
      const std::size_t length = std::min(run.count, kPieceCells);
      WriteCells(run.offset, std::span<const Cell>(cells.data(), length));
      run.offset += static_cast<std::uint32_t>(length * 2);
      run.count -= length;
    }
  }
}

void TextScreen::MoveCells(std::uint32_t from, std::uint32_t to, std::size_t count) {
  if (Unpaced()) {
    std::array<Cell, kPieceCells> cells;
    // Pieces from the end first where the run moves up the buffer, so that
    // none is overwritten before it is read.
    const bool backwards = to > from;
    std::size_t done = 0;
    while (done < count) {
      const std::size_t length = std::min(count - done, kPieceCells);
      // Going backwards, 600 cells are moved in pieces starting at 344, 88 and 0. Each piece is
      // read completely before it is written, so an overlap within it does no harm.
      const std::size_t first = backwards ? count - done - length : done;
      const auto shift = static_cast<std::uint32_t>(first * 2);
      const std::span<Cell> piece(cells.data(), length);
      ReadCells(from + shift, piece);
      WriteCells(to + shift, piece);
      done += length;
    }
    return;
  }
  if (to > from) {
    // The test comes before the decrement, so the unsigned index runs from count - 1 down to 0 and
    // a count of 0 moves nothing.
    for (std::size_t i = count; i-- > 0;) {
      MoveCell(from + static_cast<std::uint32_t>(i * 2), to + static_cast<std::uint32_t>(i * 2));
    }
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      MoveCell(from + static_cast<std::uint32_t>(i * 2), to + static_cast<std::uint32_t>(i * 2));
    }
  }
}

// Rows and columns count from 1 and a cell takes 2 bytes: with 80 columns, row 2, column 3 is at
// (80 + 2) * 2 = 164.
std::uint32_t TextScreen::CellOffset(int row, int column) {
  const int columns = video_.GetVideoMode().columns;
  return static_cast<std::uint32_t>(((row - 1) * columns + (column - 1)) * 2);
}

std::uint8_t TextScreen::CharAt(int row, int column) {
  return ReadByte(CellOffset(row, column));
}

Attr TextScreen::AttrAt(int row, int column) {
  return ReadByte(CellOffset(row, column) + 1);
}

// Starts at the cursor but does not move it. The text is laid through the buffer in one line, so
// what passes the end of a row continues on the next.
void TextScreen::PrintColored(std::string_view text, std::int16_t colour) {
  const platform::VideoMode mode = video_.GetVideoMode();
  const platform::CursorPosition cursor = video_.GetCursorPosition(mode.activePage);
  if (text.empty()) {
    return;
  }
  const std::uint8_t attr = LowByte(colour);
  std::uint32_t offset =
      static_cast<std::uint32_t>((cursor.row * mode.columns + cursor.column) * 2);
  const std::span<const std::uint8_t> characters(reinterpret_cast<const std::uint8_t*>(text.data()),
                                                 text.size());
  if (attr == kKeepAttr) {
    WriteCharacters(offset, characters);
    return;
  }
  std::array<Cell, kPieceCells> cells;
  for (std::size_t first = 0; first < characters.size(); first += kPieceCells) {
    const std::size_t length = std::min(characters.size() - first, kPieceCells);
    LayCells(characters.subspan(first, length), attr, cells.data());
    WriteCells(offset, std::span<const Cell>(cells.data(), length));
    offset += static_cast<std::uint32_t>(length * 2);
  }
}

void TextScreen::WalkWindow(Walk walk,
                            std::int16_t row1,
                            std::int16_t col1,
                            std::int16_t row2,
                            std::int16_t col2,
                            std::int16_t colour,
                            std::uint8_t character) {
  const int columns = video_.GetVideoMode().columns;
  // The counts of rows and columns are 8-bit: a rectangle given upside down
  // (row2 before row1) wraps round to a long walk rather than none.
  const std::uint8_t rows = static_cast<std::uint8_t>(LowByte(row2) - LowByte(row1) + 1);
  const std::uint8_t width = static_cast<std::uint8_t>(LowByte(col2) - LowByte(col1) + 1);
  const std::uint8_t attr = LowByte(colour);
  std::uint32_t rowStart =
      static_cast<std::uint32_t>(((LowByte(row1) - 1) * columns + (LowByte(col1) - 1)) * 2);
  // One run of cells for each row, the same for every row.
  const std::uint8_t written = walk == Walk::Clear ? ' ' : character;
  std::array<Cell, kPieceCells> cells;
  std::array<std::uint8_t, kPieceCells> characters;
  // `width` is at most 255 and so fits these buffers; a smaller kPieceCells could break that.
  std::fill_n(cells.begin(), width, Cell{written, attr});
  std::fill_n(characters.begin(), width, written);
  for (int r = 0; r < rows; ++r) {
    // Painting writes even kKeepAttr's value as a colour. Clearing and filling take it as the
    // order to leave the attributes alone.
    if (walk == Walk::Paint) {
      WriteAttributes(rowStart, width, attr);
    } else if (attr == kKeepAttr) {
      WriteCharacters(rowStart, std::span<const std::uint8_t>(characters.data(), width));
    } else {
      WriteCells(rowStart, std::span<const Cell>(cells.data(), width));
    }
    rowStart += static_cast<std::uint32_t>(columns * 2);
  }
}

void TextScreen::ClearWindow(std::int16_t row1,
                             std::int16_t col1,
                             std::int16_t row2,
                             std::int16_t col2,
                             std::int16_t colour) {
  WalkWindow(Walk::Clear, row1, col1, row2, col2, colour, ' ');
}

void TextScreen::FillWindow(std::int16_t row1,
                            std::int16_t col1,
                            std::int16_t row2,
                            std::int16_t col2,
                            std::int16_t colour,
                            std::int16_t character) {
  WalkWindow(Walk::Fill, row1, col1, row2, col2, colour, LowByte(character));
}

void TextScreen::PaintWindow(std::int16_t row1,
                             std::int16_t col1,
                             std::int16_t row2,
                             std::int16_t col2,
                             std::int16_t colour) {
  WalkWindow(Walk::Paint, row1, col1, row2, col2, colour, 0);
}

// Draws the outline only and leaves the inside untouched. The bottom edge comes last, so when row1
// equals row2 its characters replace those of the top edge.
void TextScreen::DrawBox(std::int16_t row1,
                         std::int16_t col1,
                         std::int16_t row2,
                         std::int16_t col2,
                         std::int16_t style,
                         std::int16_t colour) {
  struct BoxChars {
    std::uint8_t horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight;
  };
  static constexpr BoxChars kStyles[] = {
      {196, 179, 218, 191, 192, 217},
      {205, 186, 201, 187, 200, 188},
      {205, 179, 213, 184, 212, 190},
      {196, 186, 214, 183, 211, 189},
  };
  const int columns = video_.GetVideoMode().columns;
  const std::uint8_t styleByte = LowByte(style);
  // Any other low byte becomes the character of the whole outline: style 42 draws edges and
  // corners with character 42.
  const BoxChars chars =
      styleByte >= 1 && styleByte <= 4
          ? kStyles[styleByte - 1]
          : BoxChars{styleByte, styleByte, styleByte, styleByte, styleByte, styleByte};

  // The box picks its buffer and its retrace wait by itself at every call.
  const bool monochrome = video_.ReadBiosByte(platform::kBiosCrtcBase) == 0xB4;
  const std::uint16_t segment = monochrome ? kMonochromeSegment : kColourSegment;
  // The same BL test as in DetectVideo: the wait is for colour adapters without EGA support.
  const bool wait = !monochrome && video_.ReadEgaInformation().bl == 0x10;
  const std::uint8_t attr = LowByte(colour);
  // One retrace wait for each cell, its character and attribute together.
  auto put = [&](int row, int column, std::uint8_t character) {
    const auto offset = static_cast<std::uint32_t>(((row - 1) * columns + (column - 1)) * 2);
    // This leaves interrupts off until the matching enable after both writes.
    if (wait) {
      WaitForRetrace(platform::kColourStatusPort);
    }
    video_.WriteVideoByte(segment, offset, character);
    if (attr != kKeepAttr) {
      video_.WriteVideoByte(segment, offset + 1, attr);
    }
    if (wait) {
      video_.EnableInterrupts();
    }
  };
  const int top = LowByte(row1), left = LowByte(col1), bottom = LowByte(row2),
            right = LowByte(col2);
  put(top, left, chars.topLeft);
  for (int c = left + 1; c <= right - 1; ++c)
    put(top, c, chars.horizontal);
  put(top, right, chars.topRight);
  for (int r = top + 1; r <= bottom - 1; ++r) {
    put(r, left, chars.vertical);
    put(r, right, chars.vertical);
  }
  put(bottom, left, chars.bottomLeft);
  for (int c = left + 1; c <= right - 1; ++c)
    put(bottom, c, chars.horizontal);
  put(bottom, right, chars.bottomRight);
}

// Takes positions counted from 1 and passes them on counted from 0, for the active page. Only the
// low bytes count, and a 0 wraps to 255.
void TextScreen::PlaceCursor(std::int16_t row, std::int16_t column) {
  const platform::VideoMode mode = video_.GetVideoMode();
  video_.SetCursorPosition(mode.activePage, {static_cast<std::uint8_t>(LowByte(row) - 1),
                                             static_cast<std::uint8_t>(LowByte(column) - 1)});
}

// The background goes above the low four bits: 14 on 1 gives 14 + 16 = 30. The parts are added
// unmasked, so a foreground of 16 or more carries into the background.
void TextScreen::SetTextColour(std::int16_t foreground, std::int16_t background) {
  textColour_ = static_cast<Attr>((foreground + 16 * background) & 0xFF);
}

// Clears all but the bottom row, which keeps its contents. The cursor is placed separately because
// ClearWindow does not move it.
void TextScreen::ClearScreen() {
  ClearWindow(1, 1, kScreenRows - 1, static_cast<std::int16_t>(video_.GetVideoMode().columns),
              textColour_);
  PlaceCursor(1, 1);
}

int TextScreen::CursorRow() {
  return video_.GetCursorPosition(video_.GetVideoMode().activePage).row + 1;
}

int TextScreen::CursorColumn() {
  return video_.GetCursorPosition(video_.GetVideoMode().activePage).column + 1;
}

}  // namespace lw::screen
