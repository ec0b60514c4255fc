/*
 * Checks that text can be copied out of the emulated screen cell by cell, and that single
 * characters can be swapped in a string. The read tests print through a text screen, then call
 * ReadScreenText with a string whose length sets how many cells are read. The replace tests run
 * one parameterised body over a table of inputs and expected results.
 */
#include "store/screen_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/emulated_video.h"

namespace lw::store {
namespace {

class ScreenTextTest : public ::testing::Test {
 protected:
  void Put(std::int16_t row, std::int16_t column, const std::string& text) {
    screen.PlaceCursor(row, column);
    screen.PrintColored(text, 7);
  }
  // Must stay declared before screen, which is constructed from it; members initialise in
  // declaration order.
  platform::EmulatedVideo video;
  screen::TextScreen screen{video};
};

TEST_F(ScreenTextTest, ReadsRowAfterRowWithoutSeparator) {
  Put(1, 1, std::string(80, 'a'));
  // The byte 0xC4 lands in column 80, so the last cell of a row and a value above 0x7F are both
  // covered.
  Put(2, 1, std::string(79, 'b') + "\xC4");
  std::string text(160, ' ');
  ReadScreenText(screen, 1, 1, text);
  EXPECT_EQ(text, std::string(80, 'a') + std::string(79, 'b') + "\xC4");
}

TEST_F(ScreenTextTest, StartsAtTheGivenCellAndKeepsTheLength) {
  // Columns 78 to 80 of row 3 take "xyz"; "12" continues at row 4, column 1.
  Put(3, 78, "xyz12");
  std::string text(5, '?');
  ReadScreenText(screen, 3, 78, text);
  EXPECT_EQ(text, "xyz12");
}

TEST_F(ScreenTextTest, UsesOnlyTheLowByteOfTheRow) {
  Put(2, 5, "row2");
  std::string text(4, ' ');
  // 0x0102 has low byte 0x02, so row 2 is read.
  ReadScreenText(screen, 0x0102, 5, text);
  EXPECT_EQ(text, "row2");
}

TEST_F(ScreenTextTest, ReadsPageZeroWhileAnotherPageIsShown) {
  Put(1, 1, "page0");
  video.WriteVideoByte(screen::kColourSegment, 4096, 'X');  // page 1, first cell
  std::string text(5, ' ');
  ReadScreenText(screen, 1, 1, text);
  EXPECT_EQ(text, "page0");
}

// Reading the screen back, for a file or a printout, changes no cell.
TEST_F(ScreenTextTest, ReadingChangesNothingOnTheScreen) {
  Put(1, 1, "abc");
  // Taken after Put, whose own writes would otherwise be counted.
  const std::uint64_t changes = video.ChangeCount();
  std::string empty;
  ReadScreenText(screen, 1, 1, empty);
  EXPECT_TRUE(empty.empty());
  std::string rows(23 * 80, '?');
  ReadScreenText(screen, 1, 1, rows);
  // The fourth character proves that a blank cell overwrites the '?' filler with a space.
  EXPECT_EQ(rows.substr(0, 4), "abc ");
  EXPECT_EQ(video.ChangeCount(), changes);
  EXPECT_EQ(video.AttrAt(1, 1), 7);
}

struct ReplaceCase {
  std::string text, find, replacement, expected;
};

class ReplaceCharTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceCharTest, ReplacesInPlace) {
  std::string text = GetParam().text;
  ReplaceChar(text, GetParam().find, GetParam().replacement);
  EXPECT_EQ(text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    ReplaceCharTest,
    ::testing::Values(ReplaceCase{" 503Acme.lwr", " ", "-", "-503Acme.lwr"},
                      ReplaceCase{"a b c", " ", "", "a b c"},     // empty replacement
                      ReplaceCase{"a b c", "", "-", "a b c"},     // empty find
                      ReplaceCase{"", " ", "-", ""},              // empty text
                      ReplaceCase{"a-b c", " -", "+*", "a-b+c"},  // first characters only
                      ReplaceCase{"        ", " ", "-", "--------"}));

}  // namespace
}  // namespace lw::store
