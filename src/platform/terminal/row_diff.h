#pragma once
// Where a row of cells differs from the row the terminal shows: the runs of
// changed cells, left to right. A cell is two bytes, the character and its
// attribute, as in the display's memory.

#include <array>
#include <cstdint>

#include "platform/screen_size.h"

namespace lw::platform {

inline constexpr int kRowCells = kScreenColumns;

// Cells `first` up to (not including) `end`.
struct CellRun {
  int first = 0;
  int end = 0;
  friend bool operator==(const CellRun&, const CellRun&) = default;
};

struct RowRuns {
  int count = 0;
  std::array<CellRun, kRowCells / 2> runs;  // no more runs than every other cell; `count` used
};

// The runs of cells from `first` up to `end` (0 <= first <= end <= kRowCells)
// of `now` that differ from `shown` (both rows of kRowCells cells), into
// `runs`.
void ChangedRuns(const std::uint8_t* shown,
                 const std::uint8_t* now,
                 int first,
                 int end,
                 RowRuns& runs);
inline void ChangedRuns(const std::uint8_t* shown, const std::uint8_t* now, RowRuns& runs) {
  ChangedRuns(shown, now, 0, kRowCells, runs);
}

}  // namespace lw::platform
