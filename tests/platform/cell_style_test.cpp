#include "platform/terminal/cell_style.h"
#include "platform/terminal/pc_colours.h"

#include <gtest/gtest.h>

#include <vector>

namespace lw::platform {
namespace {

// A colour's red, green and blue and its brightness.
struct Components {
  bool red, green, blue, bright;
  friend bool operator==(const Components&, const Components&) = default;
};

// Each PC colour shows as the terminal colour with the same red, green and
// blue and the same brightness, and no two PC colours as one.
TEST(CellStyleTest, EachPcColourShowsAsTheSameColour) {
  // The PC counts blue, green, red, bright from bit 0; the terminal's colours
  // are red, green, blue from bit 0, bright from 8.
  auto pc = [](int colour) {
    return Components{(colour & 4) != 0, (colour & 2) != 0, (colour & 1) != 0, (colour & 8) != 0};
  };
  auto terminal = [](int colour) {
    return Components{(colour & 1) != 0, (colour & 2) != 0, (colour & 4) != 0, (colour & 8) != 0};
  };
  std::vector<bool> used(16, false);
  for (int colour = 0; colour < 16; ++colour) {
    const short shown = AnsiColour(colour);
    ASSERT_GE(shown, 0);
    ASSERT_LT(shown, 16);
    EXPECT_EQ(terminal(shown), pc(colour)) << "PC colour " << colour;
    EXPECT_FALSE(used[static_cast<std::size_t>(shown)]) << "PC colour " << colour;
    used[static_cast<std::size_t>(shown)] = true;
  }
}

struct StyleCase {
  std::uint8_t attr;
  CellStyle style;
};

TEST(CellStyleTest, SixteenColours) {
  const StyleCase cases[] = {
      {0x07, {7, 0, 0}},
      {0x1B, {14, 4, 0}},  // light cyan on blue
      {0x70, {0, 7, 0}},   // black on light grey
      {0x0E, {11, 0, 0}},  // yellow on black
      {0xCE, {11, 1, kStyleBlink}},
      {0x4F, {15, 1, 0}},
  };
  for (const StyleCase& c : cases) {
    EXPECT_EQ(StyleForAttr(c.attr, ColourDepth::kSixteen), c.style) << std::hex << int{c.attr};
  }
}

TEST(CellStyleTest, EightColoursShowBrightForegroundsAsBold) {
  const StyleCase cases[] = {
      {0x07, {7, 0, 0}},
      {0x1B, {6, 4, kStyleBold}},
      {0x0E, {3, 0, kStyleBold}},
      {0x70, {0, 7, 0}},
      {0xF8, {0, 7, kStyleBold | kStyleBlink}},
  };
  for (const StyleCase& c : cases) {
    EXPECT_EQ(StyleForAttr(c.attr, ColourDepth::kEight), c.style) << std::hex << int{c.attr};
  }
}

TEST(CellStyleTest, MonochromeShowsWhatAMonochromeDisplayShows) {
  const StyleCase cases[] = {
      {0x07, {-1, -1, 0}},
      {0x0F, {-1, -1, kStyleBold}},
      {0x1E, {-1, -1, kStyleBold}},
      {0x01, {-1, -1, kStyleUnderline}},
      {0x09, {-1, -1, kStyleUnderline | kStyleBold}},
      {0x11, {-1, -1, 0}},
      {0x70, {-1, -1, kStyleReverse}},
      {0xF0, {-1, -1, kStyleReverse | kStyleBlink}},
      {0x87, {-1, -1, kStyleBlink}},
      {0x00, {-1, -1, kStyleInvisible}},
      {0x08, {-1, -1, kStyleInvisible}},
      {0x80, {-1, -1, kStyleInvisible}},
      {0x88, {-1, -1, kStyleInvisible}},
  };
  for (const StyleCase& c : cases) {
    EXPECT_EQ(StyleForAttr(c.attr, ColourDepth::kMonochrome), c.style) << std::hex << int{c.attr};
  }
}

}  // namespace
}  // namespace lw::platform
