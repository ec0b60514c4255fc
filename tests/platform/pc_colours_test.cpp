// The PC's 16 colours as RGB and as the nearest of the 256-colour set, and
// the sequences of each depth.

#include "platform/terminal/pc_colours.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/attribute_looks.h"

namespace lw::platform {
namespace {

TEST(PcColoursTest, TheStandardPaletteAndItsNearestOf256) {
  struct Case {
    const char* name;
    std::uint32_t rgb;
    int of256;  // worked out by hand: cube levels 00 5F 87 AF D7 FF, greys 08 + 10n
  };
  const Case cases[16] = {
      {"black", 0x000000, 16},      {"blue", 0x0000AA, 19},           {"green", 0x00AA00, 34},
      {"cyan", 0x00AAAA, 37},       {"red", 0xAA0000, 124},           {"magenta", 0xAA00AA, 127},
      {"brown", 0xAA5500, 130},     {"light grey", 0xAAAAAA, 248},    {"dark grey", 0x555555, 240},
      {"light blue", 0x5555FF, 63}, {"light green", 0x55FF55, 83},    {"light cyan", 0x55FFFF, 87},
      {"light red", 0xFF5555, 203}, {"light magenta", 0xFF55FF, 207}, {"yellow", 0xFFFF55, 227},
      {"white", 0xFFFFFF, 231},
  };
  for (int pc = 0; pc < 16; ++pc) {
    const Case& c = cases[pc];
    EXPECT_EQ(kPcColours[static_cast<std::size_t>(pc)].rgb, c.rgb) << c.name;
    EXPECT_EQ(NearestOf256(c.rgb), c.of256) << c.name;
    EXPECT_EQ(PcColourOfAnsi(AnsiColour(pc)), pc) << c.name;
  }
}

// One attribute, yellow on blue (0x1E), in each depth's own sequences, the
// colours and video attributes in one SGR.
TEST(PcColoursTest, EachDepthSendsItsOwnColourSequences) {
  TerminalStrings strings;
  strings.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  strings.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  strings.sgr0 = "\x1b[m";
  strings.bold = "\x1b[1m";
  struct Case {
    ColourDepth depth;
    std::string bytes;
  };
  const Case cases[] = {
      {ColourDepth::kDirect, "\x1b[m\x1b[38;2;255;255;85;48;2;0;0;170m"},
      {ColourDepth::kOf256, "\x1b[m\x1b[38;5;227;48;5;19m"},
      {ColourDepth::kSixteen, "\x1b[m\x1b[93;44m"},
      {ColourDepth::kEight, "\x1b[m\x1b[1;33;44m"},
  };
  for (const Case& c : cases) {
    AttributeLooks looks(strings, c.depth);
    std::string out;
    looks.AppendChange(out, std::nullopt, 0x1E);
    EXPECT_EQ(out, c.bytes) << static_cast<int>(c.depth);
  }
}

}  // namespace
}  // namespace lw::platform
