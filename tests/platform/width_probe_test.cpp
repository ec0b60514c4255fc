// The width probe's answer taken out of the input, and the look-alikes of
// the characters a terminal draws two cells wide.

#include "platform/terminal/width_probe.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <string_view>

#include "platform/terminal/glyph_table.h"

namespace lw::platform {
namespace {

TEST(WidthProbeTest, TheAnswerIsTakenOutAndTheKeysAroundItStay) {
  struct Case {
    const char* name;
    std::string input;
    std::optional<int> column;  // of the report taken, none: nothing taken
    std::string left;
  };
  const Case cases[] = {
      {"the answer alone", "\x1b[1;2R", 2, ""},
      {"two cells", "\x1b[1;3R", 3, ""},
      {"keys before and after", "ab\x1b[12;40Rc", 40, "abc"},
      {"a key's sequence before it", "\x1b[A\x1b[1;3R", 3, "\x1b[A"},
      {"an Esc typed before it", "\x1b\x1b[1;2R", 2, "\x1b"},
      {"no answer", "\x1b[Aq", std::nullopt, "\x1b[Aq"},
      {"cut off", "\x1b[1;", std::nullopt, "\x1b[1;"},
      {"not a report", "\x1b[1;2~", std::nullopt, "\x1b[1;2~"},
  };
  for (const Case& c : cases) {
    std::string input = c.input;
    const auto report = TakePositionReport(input);
    EXPECT_EQ(report ? std::optional<int>(report->column) : std::nullopt, c.column) << c.name;
    EXPECT_EQ(input, c.left) << c.name;
  }
}

TEST(WidthProbeTest, TwoCellsWideWhenTheCursorWentToTheThirdColumn) {
  EXPECT_TRUE(DrawnTwoCellsWide({1, 3}));
  EXPECT_FALSE(DrawnTwoCellsWide({1, 2}));
}

// Where the terminal draws them two cells wide, the characters of ambiguous
// width become look-alikes; the others keep their glyphs.
TEST(WidthProbeTest, AmbiguousCharactersBecomeLookalikesWhereDrawnWide) {
  // The glyphs' widths come from the character set in force.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  const GlyphTable narrow(true, false);
  const GlyphTable wide(true, true);
  std::setlocale(LC_CTYPE, before.c_str());
  struct Case {
    std::uint8_t code;
    std::string_view narrow;
    std::string_view wide;
  };
  const Case cases[] = {
      {0xCD, "═", "="}, {0xB3, "│", "|"}, {0xAB, "½", "%"}, {0xF1, "±", "+"}, {0xF8, "°", "o"},
      {0xE0, "α", "a"}, {0x81, "ü", "u"}, {0x80, "Ç", "Ç"}, {0x10, "►", "►"}, {'A', "A", "A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(narrow.Of(c.code), c.narrow) << int{c.code};
    EXPECT_EQ(wide.Of(c.code), c.wide) << int{c.code};
  }
  EXPECT_TRUE(IsAmbiguousWidth(U'\u2550'));
  EXPECT_FALSE(IsAmbiguousWidth(U'\u25BA'));
  EXPECT_FALSE(IsAmbiguousWidth(U'A'));
}

}  // namespace
}  // namespace lw::platform
