#pragma once
// Where the display's memory was written with new bytes since whoever shows
// it last took note: for each row, the span of cells from the first to the
// last so written. A span may hold cells that are the same again (written
// over and back); cells outside the spans have not changed.

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/screen_size.h"

namespace lw::platform {

// Cells `first` up to (not including) `end` of a row, from 0.
struct CellSpan {
  std::uint8_t first = 0;
  std::uint8_t end = 0;
};

struct DisplayChanges {
  std::uint32_t rows = 0;  // bit r: row r (from 0) has a span; the others' spans are not read
  std::array<CellSpan, kScreenRows> spans{};

  // Cells `first` up to `end` (at most kScreenColumns) of `row`, from 0.
  constexpr void Add(int row, int first, int end) {
    CellSpan& span = spans[static_cast<std::size_t>(row)];
    const std::uint32_t bit = 1u << row;
    if ((rows & bit) == 0) {
      rows |= bit;
      span = {static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(end)};
      return;
    }
    span.first = std::min(span.first, static_cast<std::uint8_t>(first));
    span.end = std::max(span.end, static_cast<std::uint8_t>(end));
  }
  // Every cell of every row.
  static constexpr DisplayChanges All() {
    DisplayChanges all;
    all.rows = (1u << kScreenRows) - 1;
    all.spans.fill({0, static_cast<std::uint8_t>(kScreenColumns)});
    return all;
  }
};

}  // namespace lw::platform
