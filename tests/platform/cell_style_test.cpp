#include "platform/terminal/cell_style.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/terminal/cursor_look.h"

namespace lw::platform {
namespace {

TEST(CellStyleTest, PcColoursInCursesOrder) {
  const short expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(CursesColour(colour), expected[colour]) << "PC colour " << colour;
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

TEST(CursorLookTest, ShapeFromTheStartLine) {
  EXPECT_EQ(CursorLookFor(0x20), CursorLook::kHidden);
  EXPECT_EQ(CursorLookFor(0x26), CursorLook::kHidden);
  EXPECT_EQ(CursorLookFor(6), CursorLook::kUnderline);
  EXPECT_EQ(CursorLookFor(12), CursorLook::kUnderline);
  EXPECT_EQ(CursorLookFor(0), CursorLook::kBlock);
  EXPECT_EQ(CursorStyleParameter(CursorLook::kUnderline), 4);
  EXPECT_EQ(CursorStyleParameter(CursorLook::kBlock), 2);
}

}  // namespace
}  // namespace lw::platform
