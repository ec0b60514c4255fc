// Rows put in date order through runs in scratch space: any budget gives the
// same order, rows of one date in the order they came, and a scratch space
// that fails is told.

#include "batch/date_ordered_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "batch/memory_scratch.h"

namespace lw::batch::testing {
namespace {

struct Added {
  DateKey key;
  std::string text;
};

std::vector<Added> RandomRows(int count) {
  std::mt19937 random(20270102);
  std::vector<Added> rows;
  for (int index = 0; index < count; ++index) {
    // Few dates, so that many rows share one; texts of any length, some long.
    const DateKey key{2020.0 + static_cast<double>(random() % 3), static_cast<double>(random() % 2),
                      random() % 5 == 0 ? -0.5 : 1.0};
    rows.push_back({key, std::to_string(index) + ":" + std::string(random() % 300, 'x') + "\n"});
  }
  return rows;
}

std::string Written(const std::vector<Added>& rows, std::size_t budget, MemoryScratch& scratch) {
  DateOrderedRows ordered(scratch, budget);
  for (const Added& row : rows) {
    EXPECT_FALSE(ordered.Add(row.key, row.text).has_value());
  }
  std::string out;
  const DateOrderedRows::Written written = ordered.WriteInOrder([&](std::string_view text) {
    out += text;
    return true;
  });
  EXPECT_TRUE(written.complete);
  EXPECT_FALSE(written.problem.has_value());
  return out;
}

TEST(DateOrderedRowsTest, AnyBudgetGivesTheDateOrderWithRowsOfOneDateAsTheyCame) {
  const std::vector<Added> rows = RandomRows(2000);
  std::vector<Added> expected = rows;
  std::stable_sort(expected.begin(), expected.end(),
                   [](const Added& a, const Added& b) { return a.key < b.key; });
  std::string inOrder;
  for (const Added& row : expected) {
    inOrder += row.text;
  }
  for (const std::size_t budget :
       {std::size_t{1} << 30, std::size_t{100000}, std::size_t{3000}, std::size_t{1}}) {
    SCOPED_TRACE(budget);
    MemoryScratch scratch;
    EXPECT_EQ(Written(rows, budget, scratch), inOrder);
    EXPECT_EQ(scratch.appends > 0, budget < (std::size_t{1} << 30));
  }
}

TEST(DateOrderedRowsTest, AScratchSpaceThatFailsIsTold) {
  MemoryScratch scratch;
  scratch.failFromAppend = 3;
  DateOrderedRows ordered(scratch, 100);
  std::optional<platform::FileProblem> problem;
  for (const Added& row : RandomRows(50)) {
    if ((problem = ordered.Add(row.key, row.text))) {
      break;
    }
  }
  ASSERT_TRUE(problem.has_value());
  EXPECT_EQ(problem->reason, "No space left on device");
}

}  // namespace
}  // namespace lw::batch::testing
