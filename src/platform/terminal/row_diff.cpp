#include "platform/terminal/row_diff.h"

#include <algorithm>
#include <bit>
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

// The runs of set bits of `bits`, cell `base` at bit 0, after those in
// `result`; a run that goes on from the last one there joins it.
void AddRuns(std::uint64_t bits, int base, RowRuns& result) {
  while (bits != 0) {
    const int first = std::countr_zero(bits);
    const int length = std::countr_one(bits >> first);
    const int end = first + length;
    CellRun* last =
        result.count > 0 ? &result.runs[static_cast<std::size_t>(result.count - 1)] : nullptr;
    if (last != nullptr && last->end == base + first) {
      last->end = base + end;
    } else {
      result.runs[static_cast<std::size_t>(result.count++)] = {base + first, base + end};
    }
    if (end >= 64) {
      break;
    }
    bits &= ~std::uint64_t{0} << end;
  }
}

}  // namespace

void ChangedRuns(const std::uint8_t* shown,
                 const std::uint8_t* now,
                 int first,
                 int end,
                 RowRuns& result) {
  result.count = 0;
  // A bit a cell, 64 cells to a word; only the words the span covers.
  std::array<std::uint64_t, (kRowCells + 63) / 64> bits{};
  const int lastWord = std::min((end + kCellsAWord - 1) / kCellsAWord, kWords);
  for (int word = first / kCellsAWord; word < lastWord; ++word) {
    const std::size_t at = static_cast<std::size_t>(word) * kCellsAWord * 2;
    const std::uint64_t cells = DifferingCells(shown + at, now + at);
    const int cell = word * kCellsAWord;
    bits[static_cast<std::size_t>(cell / 64)] |= cells << (cell % 64);
  }
  // Only the span's cells.
  for (std::size_t i = 0; i < bits.size(); ++i) {
    const int base = static_cast<int>(i) * 64;
    const int from = std::clamp(first - base, 0, 64);
    const int to = std::clamp(end - base, 0, 64);
    const std::uint64_t keep = from >= to
                                   ? 0
                                   : (to == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << to) - 1) &
                                         (~std::uint64_t{0} << from);
    AddRuns(bits[i] & keep, base, result);
  }
}

}  // namespace lw::platform
