// The one UTF-8 decoder: well-formed characters only, bad parts as the
// Unicode standard marks them, a cut-off character told from a bad one.

#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace lw::platform {
namespace {

using Kind = DecodedCharacter::Kind;

// Only the first character or bad part is judged, so "a" followed by a stray C3 still gives a
// plain "a" of one byte. The expected value holds the kind, the number of bytes taken and the
// character, which is 0 for whatever could not be decoded.
TEST(Utf8Test, DecodesTheFirstCharacterByTable) {
  struct Case {
    const char* name;
    std::string bytes;
    DecodedCharacter decoded;
  };
  // E0 80 AF is invalid after one byte, since 80 cannot follow E0, while E2 82 before "a" is
  // invalid after two, since 82 can follow E2. At the end of the input E2 82 is incomplete
  // instead. The literals cut before "a" are split because a hex escape would take the "a" as one
  // more digit.
  const Case cases[] = {
      {"ascii", "a\xc3", {Kind::kCharacter, 1, U'a'}},
      {"nul", std::string(1, '\0'), {Kind::kCharacter, 1, 0}},
      {"two bytes, lowest", "\xc2\x80", {Kind::kCharacter, 2, 0x80}},
      {"two bytes, highest", "\xdf\xbf", {Kind::kCharacter, 2, 0x7FF}},
      {"three bytes, lowest", "\xe0\xa0\x80", {Kind::kCharacter, 3, 0x800}},
      {"three bytes, next to the surrogates", "\xed\x9f\xbf", {Kind::kCharacter, 3, 0xD7FF}},
      {"three bytes, highest", "\xef\xbf\xbf", {Kind::kCharacter, 3, 0xFFFF}},
      {"four bytes, lowest", "\xf0\x90\x80\x80", {Kind::kCharacter, 4, 0x10000}},
      {"four bytes, highest", "\xf4\x8f\xbf\xbfz", {Kind::kCharacter, 4, 0x10FFFF}},
      {"a continuation byte alone", "\x80", {Kind::kInvalid, 1, 0}},
      {"an overlong lead", "\xc0\xaf", {Kind::kInvalid, 1, 0}},
      {"the other overlong lead", "\xc1\xbf", {Kind::kInvalid, 1, 0}},
      {"an overlong of three bytes", "\xe0\x80\xaf", {Kind::kInvalid, 1, 0}},
      {"an overlong of four bytes", "\xf0\x8f\xbf\xbf", {Kind::kInvalid, 1, 0}},
      {"a surrogate", "\xed\xa0\x80", {Kind::kInvalid, 1, 0}},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", {Kind::kInvalid, 1, 0}},
      {"a lead of no length", "\xf5\x80\x80\x80", {Kind::kInvalid, 1, 0}},
      {"ff", "\xff", {Kind::kInvalid, 1, 0}},
      {"cut by ascii after one byte",
       "\xc3"
       "a",
       {Kind::kInvalid, 1, 0}},
      {"cut by ascii after two bytes",
       "\xe2\x82"
       "a",
       {Kind::kInvalid, 2, 0}},
      {"cut by a lead after three bytes", "\xf0\x9f\x98\xc3", {Kind::kInvalid, 3, 0}},
      {"incomplete after one byte", "\xc3", {Kind::kIncomplete, 1, 0}},
      {"incomplete after two bytes", "\xe2\x82", {Kind::kIncomplete, 2, 0}},
      {"incomplete after three bytes", "\xf0\x9f\x98", {Kind::kIncomplete, 3, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeUtf8(c.bytes), c.decoded) << c.name;
  }
}

// Twelve characters come out: the five of "Café ", one mark for E2 82, the "a", one mark for FF,
// three for ED A0 80 and one for the cut-off E2 82 at the end.
TEST(Utf8Test, AWholeTextMarksEachBadPartOnce) {
  EXPECT_EQ(CharactersFromUtf8("Caf\xc3\xa9 \xe2\x82"
                               "a\xff\xed\xa0\x80\xe2\x82"),
            U"Caf\u00e9 \uFFFDa\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ(CharactersFromUtf8(""), U"");
  EXPECT_EQ(CountUtf8Characters("Caf\xc3\xa9 \xe2\x82"
                                "a\xff\xed\xa0\x80\xe2\x82"),
            12u);
  EXPECT_EQ(CountUtf8Characters(""), 0u);
}

TEST(Utf8Test, EncodesWhatItDecodes) {
  for (const char32_t character : {U'\0', U'a', U'\x7f', U'\x80', U'\u07ff', U'\u0800', U'\u20ac',
                                   U'\ud7ff', U'\ue000', U'\uffff', U'\U00010000', U'\U0010ffff'}) {
    // A fresh string each round, as AppendUtf8 adds to what is there. Comparing with bytes.size()
    // shows that the decoder takes every byte written.
    std::string bytes;
    AppendUtf8(bytes, character);
    EXPECT_EQ(DecodeUtf8(bytes), (DecodedCharacter{Kind::kCharacter, bytes.size(), character}))
        << static_cast<unsigned>(character);
  }
}

}  // namespace
}  // namespace lw::platform
