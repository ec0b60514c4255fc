// The value column's texts kept row by row: whatever was shown before on a
// row, the text is the one PrintedTextInCells makes for the value and mask
// asked for now.

#include "app/value_texts.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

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

// The cells are those of the text asked for now, in the colour asked for
// now, whatever was laid on the row before: the same value in another
// colour, a narrower text after a wider one, a text that fills the cells.
TEST(ValueTexts, CellsAreTheTextOfTheValueInTheColourAskedFor) {
  struct Ask {
    const char* mask;
    float value;
    screen::Attr colour;
  };
  const Ask asks[] = {
      {"####.##", 7.5f, 0x0E},      {"####.##", 7.5f, 0x0E},         {"####.##", 7.5f, 0x1F},
      {"####.##", 1234.5f, 0x1F},   {"####.##", 7.5f, 0x1F},         {"###.##", 7.5f, 0x1F},
      {"####.##", 123456789.0f, 0}, {"####.##", 123456789.0f, 0x0E}, {"####.##", 0.5f, 0x0E},
  };
  ValueTexts texts;
  for (const Ask& ask : asks) {
    SCOPED_TRACE(testing::Message() << ask.mask << ", " << ask.value << ", colour " << +ask.colour);
    const std::string text = screen::PrintedTextInCells(ask.mask, ask.value, 10);
    const ValueTexts::LaidValue laid = texts.CellsFor(23, ask.mask, ask.value, 10, ask.colour);
    ASSERT_EQ(laid.cells.size(), 10u);
    EXPECT_EQ(laid.blanks, 10 - text.size());
    for (std::size_t i = 0; i < laid.cells.size(); ++i) {
      const bool blank = i < laid.blanks;
      EXPECT_EQ(laid.cells[i].character, blank ? ' ' : text[i - laid.blanks]) << "cell " << i;
      EXPECT_EQ(laid.cells[i].attr, blank ? 0 : ask.colour) << "cell " << i;
    }
    EXPECT_EQ(texts.TextFor(23, ask.mask, ask.value, 10), text);
  }
}

}  // namespace
}  // namespace lw::app
