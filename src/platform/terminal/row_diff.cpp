#include "platform/terminal/row_diff.h"

#include <algorithm>
#include <bit>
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

// A row's changed cells as bits, cell c at bit c % 64 of word c / 64 (a
// group never straddles two words).
constexpr int kWordCells = 64;
static_assert(kRowCells <= 2 * kWordCells && kWordCells % kCellsAGroup == 0);

// The bits of the groups `fromGroup` up to `toGroup`, all in one word.
std::uint64_t ChangedBits(const std::uint8_t* shown,
                          const std::uint8_t* now,
                          int fromGroup,
                          int toGroup) {
  std::uint64_t bits = 0;
  for (int group = fromGroup; group < toGroup; ++group) {
    const std::size_t at = static_cast<std::size_t>(group) * kCellsAGroup * 2;
    bits |= std::uint64_t{DifferingCells(shown + at, now + at)}
            << (group * kCellsAGroup % kWordCells);
  }
  return bits;
}

}  // namespace

void ChangedRuns(const std::uint8_t* shown,
                 const std::uint8_t* now,
                 int first,
                 int end,
                 RowRuns& result) {
  constexpr int kWordGroups = kWordCells / kCellsAGroup;
  const int firstGroup = first / kCellsAGroup;
  const int lastGroup = std::min((end + kCellsAGroup - 1) / kCellsAGroup, kGroups);
  // Only the span's cells: from `first` in the low word or the high, up to
  // `end` in the high word or the low.
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  if (end > kWordCells) {
    high = ChangedBits(shown, now, std::max(firstGroup, kWordGroups), lastGroup) &
           ((1ull << (end - kWordCells)) - 1);
    if (first >= kWordCells) {
      high &= ~0ull << (first - kWordCells);
    } else {
      low = ChangedBits(shown, now, firstGroup, kWordGroups) & (~0ull << first);
    }
  } else if (first < end) {
    low = ChangedBits(shown, now, firstGroup, lastGroup) & (~0ull << first);
    if (end < kWordCells) {
      low &= (1ull << end) - 1;
    }
  }
  // The runs of each word's bits: each begins at the lowest changed cell not
  // yet read and ends at the unchanged one after it; one that reaches the
  // low word's end goes on in the high word.
  int count = 0;
  int open = -1;  // the first cell of the run not yet closed
  const auto runsOf = [&](std::uint64_t bits, int base) {
    int cell = 0;  // of the word, the first not yet read
    for (;;) {
      if (open < 0) {  // here `cell` is short of the word's end
        const std::uint64_t rest = bits >> cell;
        if (rest == 0) {
          return;
        }
        cell += std::countr_zero(rest);
        open = base + cell;
      }
      cell += std::countr_one(bits >> cell);
      if (cell == kWordCells) {
        return;
      }
      result.runs[static_cast<std::size_t>(count++)] = {open, base + cell};
      open = -1;
    }
  };
  runsOf(low, 0);
  runsOf(high, kWordCells);
  result.count = count;
}

}  // namespace lw::platform
