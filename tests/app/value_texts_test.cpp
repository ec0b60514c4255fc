// The value column's texts kept row by row: whatever was shown before on a
// row, the text is the one PrintedTextInCells makes for the value and mask
// asked for now.

#include "app/value_texts.h"

#include <gtest/gtest.h>

#include <limits>

#include "screen/picture_mask.h"

namespace lw::app {
namespace {

TEST(ValueTexts, AreThoseOfTheValueAndMaskAskedFor) {
  struct Ask {
    int row;
    const char* mask;
    float value;
  };
  // The same row again with another value, another mask, the value before,
  // zero of either sign and a NaN; other rows in between.
  const Ask asks[] = {
      {21, "####.##", 7.5f},
      {21, "####.##", 7.5f},
      {21, "####.##", 11.5f},
      {22, "###.##", 11.5f},
      {21, "###.##", 11.5f},
      {21, "####.##", 7.5f},
      {21, "####.##", 0.0f},
      {21, "####.##", -0.0f},
      {23, "####.##", 123456789.0f},
      {23, "####.##", 12.1f},
      {7, "####.##", 1e-3f},
      {7, "####.##", 0.005f},
      {7, "####.##", std::numeric_limits<float>::quiet_NaN()},
  };
  ValueTexts texts;
  for (const Ask& ask : asks) {
    SCOPED_TRACE(testing::Message() << "row " << ask.row << ", " << ask.mask << ", " << ask.value);
    EXPECT_EQ(texts.TextFor(ask.row, ask.mask, ask.value, 10),
              screen::PrintedTextInCells(ask.mask, ask.value, 10));
  }
}

}  // namespace
}  // namespace lw::app
