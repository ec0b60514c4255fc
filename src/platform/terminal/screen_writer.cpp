#include "platform/terminal/screen_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace lw::platform {
namespace {

// The blank of a cleared display: a space in light grey on black.
constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kBlankAttr = 0x07;

// Changes on the row the cursor stood on before the frame and the row it
// stands on after it only (a typed key echoed, a field restored or
// recoloured on the cursor's row, a field left recoloured and the field
// entered on another row): the cursor is seen running along those rows and
// leaving the one for the other, as on any terminal, before it comes to
// rest.
bool OnTheCursorsRows(std::uint32_t changedRows, CellPosition from, CellPosition to) {
  return (changedRows & ~((1u << from.row) | (1u << to.row))) == 0;
}

// The end of the cells from `cell` on (up to `end`) in attribute `attr`:
// four cells at a time where all four are, their attribute bytes compared
// in one word.
const std::uint8_t* StretchEnd(const std::uint8_t* cell,
                               const std::uint8_t* end,
                               std::uint8_t attr) {
  constexpr std::uint64_t kAttributes = 0xFF00FF00FF00FF00ull;
  if (end - cell >= 8) {  // most stretches are shorter: the word made only for those that are not
    const std::uint64_t four = (std::uint64_t{attr} * 0x0001000100010001ull) << 8;
    do {
      std::uint64_t word = 0;
      std::memcpy(&word, cell, sizeof word);
      if (((word ^ four) & kAttributes) != 0) {
        break;
      }
      cell += 8;
    } while (end - cell >= 8);
  }
  while (cell < end && cell[1] == attr) {
    cell += 2;
  }
  return cell;
}

// Copies `count` bytes of whole cells; up to sixteen cells (a typed key's
// echo, a field) without a call, by two fixed-size copies.
void CopyCells(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
  if (count > 32) {
    std::memcpy(to, from, count);
  } else if (count >= 16) {  // two halves, overlapping where fewer than 32
    std::memcpy(to, from, 16);
    std::memcpy(to + count - 16, from + count - 16, 16);
  } else if (count >= 8) {  // two words, overlapping where fewer than 16
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
  } else if (count == 2) {
    std::memcpy(to, from, 2);
  }
}

}  // namespace

ScreenWriter::ScreenWriter(const TerminalStrings& strings,
                           ColourDepth depth,
                           const GlyphTable& glyphs)
    : strings_(strings),
      looks_(strings, depth),
      glyphs_(glyphs),
      moves_(strings),
      cursorStyle_(strings.cursorStyle),
      reshow_(strings.cnorm) {
  constexpr std::string_view kVisibilityOff = "\x1b[?25l";
  constexpr std::string_view kVisibilityOn = "\x1b[?25h";
  if (strings.civis == kVisibilityOff && strings.cnorm.find(kVisibilityOn) != std::string::npos) {
    reshow_ = kVisibilityOn;
  }
}

void ScreenWriter::Forget() {
  drawn_ = false;
  attr_ = AttributeLooks::kNotKnown;
  at_.reset();
  cursorVisible_ = true;
  veryVisible_ = false;
  normalSent_ = false;
  shapeSent_.reset();
  settledLook_ = CursorLook::kHidden;
}

void ScreenWriter::HideCursor(OutputBytes& out) {
  if (cursorVisible_) {
    out.Put(strings_.civis);
    cursorVisible_ = false;
  }
  settledLook_ = CursorLook::kHidden;
}

void ScreenWriter::Clear(OutputBytes& out) {
  looks_.AppendChange(out, attr_, kBlankAttr);
  attr_ = kBlankAttr;
  out.Put(strings_.clear);
  at_ = CellPosition{0, 0};
}

void ScreenWriter::WriteNotice(std::span<const std::string> lines, std::string& out) {
  out += WriteNotice(lines);
}

std::string_view ScreenWriter::WriteNotice(std::span<const std::string> lines) {
  OutputBytes& out = frame_;
  out.Clear();
  HideCursor(out);
  Clear(out);
  for (std::size_t row = 0; row < lines.size(); ++row) {
    if (row > 0) {
      AppendMove(std::nullopt, {static_cast<int>(row), 0}, out);
    }
    out.Put(lines[row]);
  }
  // Below the notice: where whatever follows the program begins, should
  // the notice stay in view.
  AppendMove(std::nullopt, {static_cast<int>(lines.size()), 0}, out);
  at_.reset();
  drawn_ = false;
  return out.Bytes();
}

std::uint32_t ScreenWriter::ShownAfterClear(std::span<const std::uint8_t> cells) {
  if (!strings_.backgroundColourErase) {
    return kAllRows;  // the clear leaves blanks of unknown colours
  }
  // The clear leaves blanks in light grey on black: a cell that shows just
  // that (a space, code 0 or 255) is there already.
  for (std::size_t i = 0; i < shown_.size(); i += 2) {
    const std::uint8_t character = cells[i];
    const bool blank = character == kBlank || character == 0 || character == 0xFF;
    const bool there = blank && cells[i + 1] == kBlankAttr;
    shown_[i] = there ? character : kBlank;
    shown_[i + 1] = kBlankAttr;
  }
  return 0;
}

void ScreenWriter::WriteFrame(std::span<const std::uint8_t> cells,
                              const DisplayChanges& written,
                              const FrameCursor& cursor,
                              std::string& out) {
  out += WriteFrame(cells, written, cursor);
}

std::string_view ScreenWriter::WriteFrame(std::span<const std::uint8_t> cells,
                                          const DisplayChanges& written,
                                          const FrameCursor& cursor) {
  frame_.Clear();
  WriteFrameTo(cells, written, cursor, frame_);
  return frame_.Bytes();
}

// Inlined into the frame's loop over runs (and the bottom right cell's
// care): no call for each run, whose own writing is often a cell or two.
[[gnu::always_inline]] inline void ScreenWriter::WriteCells(int row,
                                                            CellRun run,
                                                            const std::uint8_t* now,
                                                            OutputBytes& out) {
  if (!at_ || at_->row != row || at_->column != run.first) {
    MoveTo({row, run.first}, now, out);
  }
  // A stretch of cells in one attribute at a time: the attribute set once,
  // its glyphs put straight into the frame's bytes.
  const std::uint8_t* cell = now + static_cast<std::size_t>(run.first) * 2;
  const std::uint8_t* const runEnd = now + static_cast<std::size_t>(run.end) * 2;
  while (cell < runEnd) {
    const std::uint8_t attr = cell[1];
    SetAttribute(attr, out);
    const std::uint8_t* stretchEnd = StretchEnd(cell + 2, runEnd, attr);
    const auto count = static_cast<std::size_t>(stretchEnd - cell) / 2;
    char* end = out.Room(count * GlyphTable::kWidest);
    if (looks_.Invisible(attr)) {
      end = std::fill_n(end, count, ' ');
    } else {
      // Four cells a turn, then one at a time: the loop's own count and
      // test are a quarter of the cost.
      for (; stretchEnd - cell >= 8; cell += 8) {
        end = glyphs_.Put(cell[0], end);
        end = glyphs_.Put(cell[2], end);
        end = glyphs_.Put(cell[4], end);
        end = glyphs_.Put(cell[6], end);
      }
      for (; cell < stretchEnd; cell += 2) {
        end = glyphs_.Put(cell[0], end);
      }
    }
    out.Advance(end);
    cell = stretchEnd;
  }
  if (run.end < kScreenColumns) {
    at_ = CellPosition{row, run.end};
  } else {
    at_.reset();  // at the margin: where the cursor stands depends on the terminal
  }
}

[[gnu::always_inline]] inline void ScreenWriter::WriteRun(int row,
                                                          CellRun run,
                                                          const std::uint8_t* now,
                                                          OutputBytes& out) {
  if (row == kScreenRows - 1 && run.end == kScreenColumns && strings_.autoMargins &&
      !strings_.lateWrap) {
    WriteCorner(row, run, now, out);
  } else {
    WriteCells(row, run, now, out);
  }
}

void ScreenWriter::WriteFrameTo(std::span<const std::uint8_t> cells,
                                const DisplayChanges& written,
                                const FrameCursor& cursor,
                                OutputBytes& out) {
  const bool full = !drawn_;
  // Rows that must be drawn whole, on a full frame.
  const std::uint32_t wholeRows = full ? ShownAfterClear(cells) : 0;
  static constexpr DisplayChanges kEverything = DisplayChanges::All();
  const DisplayChanges& looked = full ? kEverything : written;

  // The runs of each row's changed cells; the terminal is then taken to
  // show every cell looked at (the runs are written from `cells`).
  std::uint32_t changedRows = 0;
  for (std::uint32_t rows = looked.rows & kAllRows; rows != 0; rows &= rows - 1) {
    const int row = std::countr_zero(rows);
    const std::uint8_t* now = cells.data() + static_cast<std::size_t>(row) * kRowBytes;
    std::uint8_t* shown = shown_.data() + static_cast<std::size_t>(row) * kRowBytes;
    RowRuns& rowRuns = runs_[static_cast<std::size_t>(row)];
    const CellSpan span = looked.spans[static_cast<std::size_t>(row)];
    const int first = span.first;
    const int end = std::min<int>(span.end, kScreenColumns);
    if ((wholeRows & (1u << row)) != 0) {
      rowRuns.count = 1;
      rowRuns.runs[0] = {0, kScreenColumns};
    } else {
      ChangedRuns(shown, now, first, end, rowRuns);
    }
    CopyCells(shown + first * 2, now + first * 2, static_cast<std::size_t>(end - first) * 2);
    changedRows |= rowRuns.count != 0 ? 1u << row : 0;
  }

  const CellPosition cameFrom = cursorPlace_;
  cursorPlace_ = {std::clamp(cursor.place.row, 0, kScreenRows - 1),
                  std::clamp(cursor.place.column, 0, kScreenColumns - 1)};
  // Out of sight while the cells change, so that the cursor is not seen
  // running through them; a move alone, or changes on the row it leaves and
  // the row it comes to only, leave it in view.
  if (cursor.look == CursorLook::kHidden || full ||
      !OnTheCursorsRows(changedRows, cameFrom, cursorPlace_)) {
    HideCursor(out);
  }
  if (full) {
    Clear(out);
    drawn_ = true;
  }
  for (std::uint32_t rows = changedRows; rows != 0; rows &= rows - 1) {
    const int row = std::countr_zero(rows);
    const RowRuns& rowRuns = runs_[static_cast<std::size_t>(row)];
    const std::uint8_t* now = cells.data() + static_cast<std::size_t>(row) * kRowBytes;
    for (int i = 0; i < rowRuns.count; ++i) {
      WriteRun(row, rowRuns.runs[static_cast<std::size_t>(i)], now, out);
    }
  }
  if (cursor.look != CursorLook::kHidden) {
    ShowCursor(cursor, out);
  }
}

void ScreenWriter::MoveTo(CellPosition to, const std::uint8_t* rowCells, OutputBytes& out) {
  if (!moves_.Tabled()) {
    MoveFormatted(to, rowCells, out);
    return;
  }
  const CursorMoves::TableMove move = moves_.PlanTabled(at_, to);
  if (!WriteOver(to, rowCells, move.Length(), out)) {
    moves_.Emit(out, move);
  }
  at_ = to;
}

void ScreenWriter::MoveFormatted(CellPosition to, const std::uint8_t* rowCells, OutputBytes& out) {
  const CursorMoves::Plan move = moves_.PlanMove(at_, to);
  if (!WriteOver(to, rowCells, move.length, out)) {
    moves_.Emit(out, move);
  }
  at_ = to;
}

bool ScreenWriter::WriteOver(CellPosition to,
                             const std::uint8_t* rowCells,
                             std::size_t moveLength,
                             OutputBytes& out) {
  // Each cell takes a byte at least.
  if (!at_ || attr_ == AttributeLooks::kNotKnown || at_->row != to.row ||
      at_->column >= to.column || static_cast<std::size_t>(to.column - at_->column) >= moveLength) {
    return false;
  }
  std::size_t over = 0;
  for (int column = at_->column; column < to.column; ++column) {
    const std::uint8_t* cell = rowCells + static_cast<std::size_t>(column) * 2;
    over += looks_.Invisible(cell[1]) ? 1 : glyphs_.Of(cell[0]).size();
    if (cell[1] != attr_ || over >= moveLength) {
      return false;
    }
  }
  char* end = out.Room(static_cast<std::size_t>(to.column - at_->column) * GlyphTable::kWidest);
  for (int column = at_->column; column < to.column; ++column) {
    const std::uint8_t* cell = rowCells + static_cast<std::size_t>(column) * 2;
    if (looks_.Invisible(cell[1])) {
      *end++ = ' ';
    } else {
      end = glyphs_.Put(cell[0], end);
    }
  }
  out.Advance(end);
  return true;
}

void ScreenWriter::AppendMove(std::optional<CellPosition> from, CellPosition to, OutputBytes& out) {
  moves_.Append(out, from, to);
}

void ScreenWriter::WriteCorner(int row, CellRun run, const std::uint8_t* now, OutputBytes& out) {
  // Writing the bottom right cell would scroll the screen: it is written
  // with the wrap turned off, or not at all; the cells before it are
  // written as any run.
  constexpr int kLast = kScreenColumns - 1;
  if (run.first < kLast) {
    WriteCells(row, {run.first, kLast}, now, out);
  }
  if (strings_.rmam.empty() || strings_.smam.empty()) {
    return;  // left as it is, and taken as shown: not tried again
  }
  if (!at_ || at_->row != row || at_->column != kLast) {
    MoveTo({row, kLast}, now, out);
  }
  SetAttribute(now[kLast * 2 + 1], out);
  out.Put(strings_.rmam);
  WriteCells(row, {kLast, kScreenColumns}, now, out);
  out.Put(strings_.smam);
}

void ScreenWriter::SettleCursor(CursorLook look, OutputBytes& out) {
  if (cursorStyle_.Present() && shapeSent_ != look) {
    std::string style;
    cursorStyle_.Append(style, CursorStyleParameter(look));
    out.Put(style);
    shapeSent_ = look;
  }
  const bool veryVisible = strings_.blockAsVeryVisible && look == CursorLook::kBlock;
  if (!cursorVisible_ || veryVisible != veryVisible_) {
    if (veryVisible) {
      out.Put(strings_.cvvis);
    } else {
      out.Put(normalSent_ && !veryVisible_ ? reshow_ : strings_.cnorm);
      normalSent_ = true;
    }
    cursorVisible_ = true;
    veryVisible_ = veryVisible;
  }
  settledLook_ = look;
}

}  // namespace lw::platform
