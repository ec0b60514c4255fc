// The runs of cells where a row differs from the row the terminal shows.

#include "platform/terminal/row_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace lw::platform {
namespace {

using Row = std::array<std::uint8_t, kRowCells * 2>;

// A cell is two bytes, the character and then its attribute; 0x07 is light grey on black. Cell 37,
// for example, has its character at byte 74 and its attribute at byte 75.
Row BlankRow() {
  Row row{};
  for (int cell = 0; cell < kRowCells; ++cell) {
    row[static_cast<std::size_t>(cell) * 2] = ' ';
    row[static_cast<std::size_t>(cell) * 2 + 1] = 0x07;
  }
  return row;
}

void SetChar(Row& row, int cell, std::uint8_t character) {
  row[static_cast<std::size_t>(cell) * 2] = character;
}
void SetAttr(Row& row, int cell, std::uint8_t attr) {
  row[static_cast<std::size_t>(cell) * 2 + 1] = attr;
}

struct DiffCase {
  const char* name;
  std::function<void(Row&)> change;  // turns the shown row into the new one
  std::vector<CellRun> runs;
  CellRun span{0, kRowCells};  // the cells looked at
};

// Each case starts from a blank row, changes a copy of it and compares the runs found between the
// two.
class RowDiffTest : public ::testing::TestWithParam<DiffCase> {};

TEST_P(RowDiffTest, FindsTheRunsOfChangedCells) {
  const Row shown = BlankRow();
  Row now = shown;
  GetParam().change(now);
  RowRuns found;
  found.count = -1;  // whatever a row before left there
  ChangedRuns(shown.data(), now.data(), GetParam().span.first, GetParam().span.end, found);
  const std::vector<CellRun> runs(found.runs.begin(), found.runs.begin() + found.count);
  EXPECT_EQ(runs, GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(
    Rows,
    RowDiffTest,
    ::testing::Values(
        DiffCase{"UnchangedRow", [](Row&) {}, {}},
        DiffCase{"OneCell", [](Row& r) { SetChar(r, 37, 'x'); }, {{37, 38}}},
        DiffCase{"FirstAndLastCells",
                 [](Row& r) {
                   SetChar(r, 0, 'a');
                   SetChar(r, 79, 'z');
                 },
                 {{0, 1}, {79, 80}}},
        DiffCase{"OnlyTheAttributeChanges", [](Row& r) { SetAttr(r, 5, 0x70); }, {{5, 6}}},
        DiffCase{"ARunOfCells",
                 [](Row& r) {
                   for (int cell = 10; cell < 17; ++cell)
                     SetChar(r, cell, 'w');
                 },
                 {{10, 17}}},
        // Runs either side of a four-cell step: one unchanged cell parts them.
        DiffCase{"TwoRunsPartedByOneCell",
                 [](Row& r) {
                   SetChar(r, 3, 'a');
                   SetChar(r, 4, 'b');
                   SetAttr(r, 6, 0x1E);
                 },
                 {{3, 5}, {6, 7}}},
        DiffCase{"EveryOtherCell",
                 [](Row& r) {
                   for (int cell = 0; cell < kRowCells; cell += 2)
                     SetChar(r, cell, '#');
                 },
                 [] {
                   std::vector<CellRun> runs;
                   for (int cell = 0; cell < kRowCells; cell += 2)
                     runs.push_back({cell, cell + 1});
                   return runs;
                 }()},
        // Cells 0 to 63 and the rest are told apart in two words.
        DiffCase{"ARunAcrossTheSixtyFourthCell",
                 [](Row& r) {
                   for (int cell = 62; cell < 66; ++cell)
                     SetChar(r, cell, 'w');
                   SetChar(r, 78, 'y');
                 },
                 {{62, 66}, {78, 79}}},
        DiffCase{"TheWholeRow",
                 [](Row& r) {
                   for (int cell = 0; cell < kRowCells; ++cell)
                     SetAttr(r, cell, 0x17);
                 },
                 {{0, 80}}},
        // Cells outside the span are not looked at, even in the words it shares.
        DiffCase{"OnlyTheCellsOfTheSpan",
                 [](Row& r) {
                   for (const int cell : {4, 5, 8, 9, 40, 70})
                     SetChar(r, cell, 'v');
                 },
                 {{5, 6}, {8, 10}, {40, 41}},
                 {5, 66}}),
    [](const ::testing::TestParamInfo<DiffCase>& named) { return named.param.name; });

// The runs told cell by cell.
std::vector<CellRun> RunsCellByCell(const Row& shown, const Row& now, int first, int end) {
  std::vector<CellRun> runs;
  for (int cell = first; cell < end; ++cell) {
    const auto at = static_cast<std::size_t>(cell) * 2;
    if (shown[at] == now[at] && shown[at + 1] == now[at + 1]) {
      continue;
    }
    if (!runs.empty() && runs.back().end == cell) {
      ++runs.back().end;
    } else {
      runs.push_back({cell, cell + 1});
    }
  }
  return runs;
}

// Patterns of changed cells over sixteen cells, at places that cross the
// groups' and words' bounds differently, in spans that begin and end inside
// and outside them.
TEST(RowDiffPatternsTest, AreTheRunsToldCellByCell) {
  const Row shown = BlankRow();
  int differing = 0;
  for (unsigned pattern = 0; pattern < (1u << 16); pattern += 7) {
    for (const int offset : {0, 3, 8, 29, 56, 62, 64}) {
      Row now = shown;
      for (int bit = 0; bit < 16 && offset + bit < kRowCells; ++bit) {
        if (((pattern >> bit) & 1) != 0) {
          // The character, the attribute or both, by the cell.
          if (bit % 3 != 1) {
            SetChar(now, offset + bit, 'x');
          }
          if (bit % 3 != 0) {
            SetAttr(now, offset + bit, 0x1E);
          }
        }
      }
      const CellRun spans[] = {{0, kRowCells},
                               {offset + 1, std::min(offset + 14, kRowCells)},
                               {offset + 2, offset + 3},
                               {offset, offset}};
      for (const CellRun span : spans) {
        RowRuns found;
        ChangedRuns(shown.data(), now.data(), span.first, span.end, found);
        const std::vector<CellRun> runs(found.runs.begin(), found.runs.begin() + found.count);
        differing += runs != RunsCellByCell(shown, now, span.first, span.end) ? 1 : 0;
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace lw::platform
