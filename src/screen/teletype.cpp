/*
 * Writes a text cell by cell while keeping row and column in local variables, scrolls by moving
 * rows up, and sets the real cursor once, after the last character.
 */
#include "screen/teletype.h"

namespace lw::screen {
namespace {

void ScrollUp(TextScreen& screen) {
  // Top row first: each row has to be copied up before the next move overwrites it.
  for (int row = 1; row < kScreenRows; ++row) {
    screen.MoveCells(screen.CellOffset(row + 1, 1), screen.CellOffset(row, 1), kScreenColumns);
  }
  screen.ClearWindow(kScreenRows, 1, kScreenRows, kScreenColumns, screen.TextColour());
}

}  // namespace

void WriteTeletype(TextScreen& screen, std::string_view text) {
  int row = screen.CursorRow();
  int column = screen.CursorColumn();
  auto newLine = [&] {
    if (row == kScreenRows) {
      ScrollUp(screen);
    } else {
      ++row;
    }
  };
  for (char c : text) {
    if (c == '\r') {
      column = 1;
    } else if (c == '\n') {
      newLine();
    } else {
      screen.WriteCell(screen.CellOffset(row, column), static_cast<std::uint8_t>(c),
                       screen.TextColour());
      if (++column > kScreenColumns) {
        column = 1;
        newLine();
      }
    }
  }
  screen.PlaceCursor(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column));
}

}  // namespace lw::screen
