#include "platform/terminal/row_diff.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lw::platform {
namespace {

#if defined(__SSE2__)

// Eight cells of 16 bytes at a time: bit i set where cell i of the eight in
// `a` and `b` differs (the cells compared as 16-bit lanes, each lane's
// all-ones or zero packed to a byte, the bytes' top bits gathered).
constexpr int kCellsAGroup = 8;
constexpr unsigned kWholeGroup = 0xFF;

unsigned DifferingCells(const std::uint8_t* a, const std::uint8_t* b) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  const __m128i same = _mm_cmpeq_epi16(x, y);
  return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(same, same))) & kWholeGroup;
}

#else

// Four cells of a 64-bit word at a time: bit i set where cell i of the four
// in `a` and `b` differs (the two bytes of each cell folded into its low
// byte, a carry out of each low byte that is not zero, and those four
// carries gathered by a multiply whose partial products meet at bits 48 to
// 51 and nowhere else).
constexpr int kCellsAGroup = 4;
constexpr unsigned kWholeGroup = 0xF;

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

#endif

constexpr int kGroups = kRowCells / kCellsAGroup;
static_assert(kRowCells % kCellsAGroup == 0);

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
  const int lastGroup = std::min((end + kCellsAGroup - 1) / kCellsAGroup, kGroups);
  for (int group = first / kCellsAGroup; group < lastGroup; ++group) {
    const int base = group * kCellsAGroup;
    const std::size_t at = static_cast<std::size_t>(base) * 2;
    unsigned cells = DifferingCells(shown + at, now + at);
    // Only the span's cells.
    if (base < first) {
      cells &= ~0u << (first - base);
    }
    if (base + kCellsAGroup > end) {
      cells &= (1u << (end - base)) - 1;
    }
    if (cells == kWholeGroup) {  // every cell changed: a run begun or going on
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
    for (int i = 0; i < kCellsAGroup; ++i) {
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
    close(open, std::min(end, lastGroup * kCellsAGroup));
  }
}

}  // namespace lw::platform
