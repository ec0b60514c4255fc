// The cell runs made and taken apart eight at a time, against the same done
// one cell at a time, for every length from none to past two lanes (a lane
// and a piece, and the overlapping last lane).

#include "screen/cell_lanes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lw::screen {
namespace {

constexpr std::size_t kLongest = 20;

// Characters at the edges of a to z and of the blank, and past 127; the
// attributes all differ from them.
std::vector<std::uint8_t> Characters(std::size_t count) {
  static constexpr std::uint8_t kMix[] = {'a', 'z', '`', '{',  ' ', 'A',  'Z', 0xE1,
                                          0,   '!', 'm', 0x7F, ' ', 0xFF, '0', 'q'};
  std::vector<std::uint8_t> characters(count);
  for (std::size_t i = 0; i < count; ++i) {
    characters[i] = kMix[(i * 7 + count) % std::size(kMix)];
  }
  return characters;
}

std::vector<Cell> CellsOf(const std::vector<std::uint8_t>& characters) {
  std::vector<Cell> cells;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    cells.push_back({characters[i], static_cast<Attr>(0x80 + i)});
  }
  return cells;
}

bool Same(const std::vector<Cell>& a, const std::vector<Cell>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](Cell x, Cell y) { return x.character == y.character && x.attr == y.attr; });
}

TEST(CellLanes, LayRecolourAndTakeAsOneCellAtATime) {
  for (std::size_t count = 0; count <= kLongest; ++count) {
    SCOPED_TRACE(count);
    const std::vector<std::uint8_t> characters = Characters(count);
    const std::vector<Cell> cells = CellsOf(characters);
    std::vector<Cell> expected;
    for (const std::uint8_t character : characters) {
      expected.push_back({character, 0x1E});
    }

    std::vector<Cell> laid(count + 1, Cell{'#', 0x42});
    LayCells(characters, 0x1E, laid.data());
    EXPECT_TRUE(Same({laid.begin(), laid.end() - 1}, expected));
    EXPECT_EQ(laid.back().character, '#');  // nothing past the run

    std::vector<Cell> recoloured(count);
    RecolourCells(cells, 0x1E, recoloured.data());
    EXPECT_TRUE(Same(recoloured, expected));
    std::vector<Cell> inPlace = cells;
    RecolourCells(inPlace, 0x1E, inPlace.data());
    EXPECT_TRUE(Same(inPlace, expected));

    std::string taken(count + 1, '#');
    TakeCharacters(cells, taken.data());
    EXPECT_EQ(taken, std::string(characters.begin(), characters.end()) + "#");
  }
}

TEST(CellLanes, CapitalsOnlyForAToZAndTheAttributesKept) {
  for (std::size_t count = 0; count <= kLongest; ++count) {
    SCOPED_TRACE(count);
    const std::vector<std::uint8_t> characters = Characters(count);
    std::vector<Cell> cells = CellsOf(characters);
    std::vector<Cell> expected = cells;
    for (Cell& cell : expected) {
      if (cell.character >= 'a' && cell.character <= 'z') {
        cell.character = static_cast<std::uint8_t>(cell.character - 32);
      }
    }
    CapitaliseCells(cells);
    EXPECT_TRUE(Same(cells, expected));
  }
}

TEST(CellLanes, UpToTheLastNonBlankWhereverItStands) {
  for (std::size_t count = 0; count <= kLongest; ++count) {
    for (std::size_t last = 0; last <= count; ++last) {
      SCOPED_TRACE(testing::Message() << count << " cells, " << last << " up to the last");
      // Blanks in every cell but the last non-blank, and one more inside;
      // attributes with a blank's value do not count.
      std::vector<Cell> cells(count, Cell{' ', ' '});
      if (last > 0) {
        cells[last - 1].character = 'x';
        cells[(last - 1) / 2].character = 0;
      }
      EXPECT_EQ(UpToLastNonBlankIn(cells), last);
    }
  }
}

}  // namespace
}  // namespace lw::screen
