/*
 * Scans two rows once from left to right, skipping equal cells eight, four and then one at a time,
 * and records each stretch of differing cells as a half-open run.
 */
#include "platform/terminal/row_diff.h"

#include <cstring>

namespace lw::platform {
namespace {

bool SameCell(const std::uint8_t* a, const std::uint8_t* b, int column) {
  const std::size_t at = static_cast<std::size_t>(column) * 2;
  return a[at] == b[at] && a[at + 1] == b[at + 1];
}

// Four cells at a time where they are the same.
bool SameFour(const std::uint8_t* a, const std::uint8_t* b, int column) {
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  // Copied, not read through a cast pointer, as a cell's address need not be aligned for 64-bit
  // reads.
  std::memcpy(&x, a + static_cast<std::size_t>(column) * 2, sizeof x);
  std::memcpy(&y, b + static_cast<std::size_t>(column) * 2, sizeof y);
  return x == y;
}

}  // namespace

void ChangedRuns(const std::uint8_t* shown, const std::uint8_t* now, RowRuns& result) {
  result.count = 0;
  int column = 0;
  while (column < kRowCells) {
    while (column + 8 <= kRowCells && SameFour(shown, now, column) &&
           SameFour(shown, now, column + 4)) {
      column += 8;
    }
    while (column + 4 <= kRowCells && SameFour(shown, now, column)) {
      column += 4;
    }
    while (column < kRowCells && SameCell(shown, now, column)) {
      ++column;
    }
    if (column == kRowCells) {
      break;
    }
    const int first = column;
    while (column < kRowCells && !SameCell(shown, now, column)) {
      ++column;
    }
    // An equal cell parts any two runs, so 80 cells give at most 40, the array's size.
    result.runs[static_cast<std::size_t>(result.count++)] = {first, column};
  }
}

}  // namespace lw::platform
