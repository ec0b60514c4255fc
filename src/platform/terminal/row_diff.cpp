#include "platform/terminal/row_diff.h"

#include <algorithm>
#include <cstring>

namespace lw::platform {
namespace {

constexpr int kCellsAWord = 4;  // of two bytes, in a 64-bit word
constexpr int kWords = kRowCells / kCellsAWord;
static_assert(kRowCells % kCellsAWord == 0);

// Bit i set where cell i of the four in `a` and `b` differs: the two bytes
// of each cell folded into its low byte, a carry out of each low byte that
// is not zero, and those four carries gathered by a multiply whose partial
// products meet at bits 48 to 51 and nowhere else.
unsigned DifferingCells(const std::uint8_t* a, const std::uint8_t* b) {
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  x ^= y;
  if (x == 0) {
    return 0;
  }
  constexpr std::uint64_t kLowBytes = 0x00FF00FF00FF00FFull;
  const std::uint64_t folded = (x | (x >> 8)) & kLowBytes;
  const std::uint64_t carries = ((folded + kLowBytes) >> 8) & 0x0001000100010001ull;
  constexpr std::uint64_t kGather = (1ull << 48) | (1ull << 33) | (1ull << 18) | (1ull << 3);
  return static_cast<unsigned>((carries * kGather) >> 48) & 0xF;
}

}  // namespace

void ChangedRuns(const std::uint8_t* shown,
                 const std::uint8_t* now,
                 int first,
                 int end,
                 RowRuns& result) {
  result.count = 0;
  const auto close = [&result](int from, int to) {
    result.runs[static_cast<std::size_t>(result.count++)] = {from, to};
  };
  int open = -1;  // the first cell of the run not yet closed
  const int lastWord = std::min((end + kCellsAWord - 1) / kCellsAWord, kWords);
  for (int word = first / kCellsAWord; word < lastWord; ++word) {
    const int base = word * kCellsAWord;
    const std::size_t at = static_cast<std::size_t>(base) * 2;
    unsigned cells = DifferingCells(shown + at, now + at);
    // Only the span's cells.
    if (base < first) {
      cells &= ~0u << (first - base);
    }
    if (base + kCellsAWord > end) {
      cells &= (1u << (end - base)) - 1;
    }
    if (cells == 0xF) {  // four changed cells: a run begun or going on
      open = open < 0 ? base : open;
      continue;
    }
    if (cells == 0) {
      if (open >= 0) {
        close(open, base);
        open = -1;
      }
      continue;
    }
    for (int i = 0; i < kCellsAWord; ++i) {
      const bool changed = ((cells >> i) & 1) != 0;
      if (changed && open < 0) {
        open = base + i;
      } else if (!changed && open >= 0) {
        close(open, base + i);
        open = -1;
      }
    }
  }
  if (open >= 0) {
    close(open, std::min(end, lastWord * kCellsAWord));
  }
}

}  // namespace lw::platform
