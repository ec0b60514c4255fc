/*
 * Checks the conversions between code page 437 bytes and Unicode in both directions, and the ASCII
 * characters that can stand in for the glyphs. Single codes are tried by sample and by a sweep of
 * the table, then whole strings to and from UTF-8. The tests share no state, so their order is
 * free.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

namespace lw::platform {
namespace {

struct GlyphCase {
  std::uint8_t code;
  char32_t unicode;
};

TEST(Cp437Test, CodesShowTheirGlyphs) {
  const GlyphCase cases[] = {
      {0x01, U'☺'}, {0x10, U'►'}, {0x11, U'◄'}, {0x1E, U'▲'}, {0x1F, U'▼'}, {'A', U'A'},
      {0x7F, U'⌂'}, {0x81, U'ü'}, {0x82, U'é'}, {0x9C, U'£'}, {0xAB, U'½'}, {0xB3, U'│'},
      {0xC4, U'─'}, {0xC9, U'╔'}, {0xCD, U'═'}, {0xDB, U'█'}, {0xE1, U'ß'}, {0xFE, U'■'},
  };
  for (const GlyphCase& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.code), c.unicode) << "code " << int{c.code};
    EXPECT_EQ(Cp437FromUnicode(c.unicode), c.code) << "code " << int{c.code};
  }
}

TEST(Cp437Test, EveryCodeButZeroHasAGlyphOfItsOwn) {
  std::set<char32_t> seen;
  // Starts at 1 because code 0 shows as the same blank as code 32, which would count as a
  // duplicate in the set.
  for (int code = 1; code < 256; ++code) {
    const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_GE(glyph, U' ') << "code " << code << " would reach the terminal as a control byte";
    EXPECT_TRUE(seen.insert(glyph).second) << "code " << code;
    EXPECT_EQ(Cp437FromUnicode(glyph), code);
  }
}

TEST(Cp437Test, ZeroShowsAsABlankAndTheBlankIsThirtyTwo) {
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
  EXPECT_EQ(Cp437FromUnicode(U' '), 32);
}

TEST(Cp437Test, CharactersOutsideTheCodePageHaveNoCode) {
  // U'\x80' is a Unicode control character: code 0x80 exists in the page, but the number must not
  // pass through unconverted. U'\0' has no code either, although code 0 has a glyph.
  for (char32_t character : {U'€', U'\u0100', U'\0', U'\x80', U'字'}) {
    EXPECT_FALSE(Cp437FromUnicode(character).has_value()) << std::hex << int(character);
  }
}

TEST(Cp437Test, LookalikesArePrintableAscii) {
  for (int code = 0; code < 256; ++code) {
    const char lookalike = Cp437AsciiLookalike(static_cast<std::uint8_t>(code));
    // The cast keeps a negative char away from isprint, whose argument must fit an unsigned char.
    EXPECT_TRUE(std::isprint(static_cast<unsigned char>(lookalike))) << "code " << code;
  }
  EXPECT_EQ(Cp437AsciiLookalike('x'), 'x');
  EXPECT_EQ(Cp437AsciiLookalike(0x10), '>');
  EXPECT_EQ(Cp437AsciiLookalike(0x11), '<');
  EXPECT_EQ(Cp437AsciiLookalike(0xCD), '=');
  EXPECT_EQ(Cp437AsciiLookalike(0xBA), '|');
  EXPECT_EQ(Cp437AsciiLookalike(0xC9), '+');
  EXPECT_EQ(Cp437AsciiLookalike(0xB1), '#');
  EXPECT_EQ(Cp437AsciiLookalike(0x82), 'e');
}

TEST(Cp437Test, TextInUtf8) {
  // The literal is split because a hex escape takes every hex digit that follows: "\x9C5" would be
  // one escape, not the pound sign and a 5.
  EXPECT_EQ(Cp437ToUtf8("CAF\x90 \x9C"
                        "5"),
            "CAFÉ £5");
  EXPECT_EQ(Cp437ToUtf8("\x10\xC9"), "►╔");
  EXPECT_EQ(Cp437ToUtf8(""), "");
}

TEST(Cp437Test, Utf8MessagesAsCodesToShow) {
  EXPECT_EQ(Cp437FromUtf8("lp: Fehler - Drucker \u00fcberlastet"),
            "lp: Fehler - Drucker \x81"
            "berlastet");
  EXPECT_EQ(Cp437FromUtf8("\u2554\u2550\u25BA"), "\xC9\xCD\x10");
  // No code for the euro sign or the emoji; a stray byte and a cut-off character.
  EXPECT_EQ(Cp437FromUtf8("\u20AC \U0001F5A8 \xFF \xC3"), "? ? ? ?");
  // Controls are blanks, so that a message stays on its row.
  EXPECT_EQ(Cp437FromUtf8("a\tb\rc\x1B"), "a b c ");
  EXPECT_EQ(Cp437FromUtf8(""), "");
}

}  // namespace
}  // namespace lw::platform
