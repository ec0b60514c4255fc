#include "screen/cell_lanes.h"

#include <bit>
#include <cstring>

namespace lw::screen {
namespace {

static_assert(sizeof(Cell) == 2, "a cell is its character byte, then its attribute byte");

// Eight cells, or eight characters, as one value (the compilers' vector
// extension: one instruction a step where the machine has vectors).
using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
constexpr std::size_t kLane = 8;

constexpr std::uint8_t kBlank = ' ';

Bytes16 LoadCells(const Cell* cells) {
  Bytes16 bytes;
  std::memcpy(&bytes, cells, sizeof bytes);
  return bytes;
}
void StoreCells(Cell* cells, Bytes16 bytes) {
  std::memcpy(cells, &bytes, sizeof bytes);
}
// The character bytes of eight cells set, the attribute bytes clear.
constexpr Bytes16 kCharacterBytes = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0,
                                     0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
Bytes16 Splat(std::uint8_t byte) {
  return Bytes16{} + byte;
}

// Runs `step` on every lane of eight from the start of `count` items and, if
// some are left, on the last eight, which overlap the lane before: `step`
// must give the same result done twice. Fewer than eight go one by one.
template <typename Step, typename One>
void ByLanes(std::size_t count, Step step, One one) {
  if (count < kLane) {
    for (std::size_t i = 0; i < count; ++i) {
      one(i);
    }
    return;
  }
  std::size_t at = 0;
  for (; at + kLane <= count; at += kLane) {
    step(at);
  }
  if (at < count) {
    step(count - kLane);
  }
}

}  // namespace

void LayCells(std::span<const std::uint8_t> characters, Attr attr, Cell* cells) {
  const Bytes8 attrs = Bytes8{} + attr;
  ByLanes(
      characters.size(),
      [&](std::size_t at) {
        Bytes8 eight;
        std::memcpy(&eight, characters.data() + at, sizeof eight);
        StoreCells(cells + at, __builtin_shufflevector(eight, attrs, 0, 8, 1, 9, 2, 10, 3, 11, 4,
                                                       12, 5, 13, 6, 14, 7, 15));
      },
      [&](std::size_t i) {
        cells[i] = {characters[i], attr};
      });
}

void CapitaliseCells(std::span<Cell> cells) {
  ByLanes(
      cells.size(),
      [&](std::size_t at) {
        const Bytes16 bytes = LoadCells(cells.data() + at);
        const auto lower = reinterpret_cast<Bytes16>((bytes >= Splat('a')) & (bytes <= Splat('z')));
        StoreCells(cells.data() + at, bytes - (lower & kCharacterBytes & Splat('a' - 'A')));
      },
      [&](std::size_t i) {
        std::uint8_t& character = cells[i].character;
        if (character >= 'a' && character <= 'z') {
          character = static_cast<std::uint8_t>(character - ('a' - 'A'));
        }
      });
}

void RecolourCells(std::span<const Cell> cells, Attr attr, Cell* out) {
  const Bytes16 attrs = Splat(attr) & ~kCharacterBytes;
  ByLanes(
      cells.size(),
      [&](std::size_t at) {
        StoreCells(out + at, (LoadCells(cells.data() + at) & kCharacterBytes) | attrs);
      },
      [&](std::size_t i) {
        out[i] = {cells[i].character, attr};
      });
}

void TakeCharacters(std::span<const Cell> cells, char* characters) {
  const auto one = [&](std::size_t i) { characters[i] = static_cast<char>(cells[i].character); };
  if constexpr (std::endian::native != std::endian::little) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      one(i);
    }
    return;
  }
  // Each cell as a 16-bit word whose low byte is the character: narrowed
  // to that byte, eight at once.
  using Words8 = std::uint16_t __attribute__((vector_size(16)));
  ByLanes(
      cells.size(),
      [&](std::size_t at) {
        Words8 words;
        std::memcpy(&words, cells.data() + at, sizeof words);
        const Bytes8 eight = __builtin_convertvector(words, Bytes8);
        std::memcpy(characters + at, &eight, sizeof eight);
      },
      one);
}

std::size_t UpToLastNonBlankIn(std::span<const Cell> cells) {
  std::size_t count = cells.size();
  const Bytes16 blanks = Splat(kBlank) & kCharacterBytes;
  // Eight blanks at a time from the end, then one at a time in the lane
  // where a character stands.
  while (count >= kLane) {
    const Bytes16 characters = LoadCells(cells.data() + count - kLane) & kCharacterBytes;
    const auto same = reinterpret_cast<Bytes16>(characters == blanks);
    std::uint64_t halves[2];
    std::memcpy(halves, &same, sizeof halves);
    if ((halves[0] & halves[1]) != ~std::uint64_t{0}) {
      break;
    }
    count -= kLane;
  }
  while (count > 0 && cells[count - 1].character == kBlank) {
    --count;
  }
  return count;
}

}  // namespace lw::screen
