/*
 * Feeds KeyDecoder one terminal input at a time, a character, a key code or word that nothing is
 * queued, and compares the PC keys that come out. Decode starts a new decoder for each case and
 * joins the results of its Feed calls, so the table shows which keys come and in what order, but
 * not at which input. An Esc is held until the next input decides whether it is Alt with that key
 * or a key of its own, and the last test looks at that state between the calls.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/pc_key_codes.h"

namespace lw::platform {
namespace {

namespace keys = pc_keys;
using Input = TerminalInput;

// Only these two codes are in the decoder's map, so another one, such as 999 in the table, gives
// no key.
constexpr int kUpCode = 259;
constexpr int kF1Code = 265;

struct DecoderCase {
  std::string name;
  std::vector<Input> inputs;
  std::vector<KeyPress> keys;
};

// Adds no kNothing at the end: an Esc that comes last stays in the decoder and is absent from the
// result.
std::vector<KeyPress> Decode(const std::vector<Input>& inputs) {
  KeyDecoder decoder(KeyCodeMap{{kUpCode, keys::kUp}, {kF1Code, keys::F(1)}});
  std::vector<KeyPress> out;
  for (const Input& input : inputs) {
    for (const KeyPress key : decoder.Feed(input)) {
      out.push_back(key);
    }
  }
  return out;
}

Input C(char32_t character) {
  return Input::Character(character);
}
const Input kEscIn = Input::Character(27);
const Input kNothing = Input::NothingQueued();

TEST(KeyDecoderTest, DecodesByTable) {
  // Alt gives character 0 with a code of its own: letters keep their scan code, so Alt-c is 46,
  // the 0x2E of Ctrl-C, while the top row runs from 120 for 1 to 131 for =. The glyph ► is 0x10 in
  // code page 437, the character of Ctrl-P, and must not be taken for it. Where no Alt form
  // exists, the Esc comes out before the key.
  const DecoderCase cases[] = {
      {"letter", {C('a')}, {{'a', 0x1E}}},
      {"capital", {C('Q')}, {{'Q', 0x10}}},
      {"digit", {C('7')}, {{'7', 0x08}}},
      {"space", {C(' ')}, {{' ', 0x39}}},
      {"enter", {C(13)}, {keys::kEnter}},
      {"tab", {C(9)}, {keys::kTab}},
      {"backspace as 127", {C(127)}, {keys::kBackspace}},
      {"backspace as 8", {C(8)}, {keys::kBackspace}},
      {"ctrl-a", {C(1)}, {{1, 0x1E}}},
      {"ctrl-c", {C(3)}, {{3, 0x2E}}},
      {"ctrl-z", {C(26)}, {{26, 0x2C}}},
      {"ctrl-2", {C(0)}, {{0, 0x03}}},
      {"ctrl-backslash", {C(28)}, {{28, 0x2B}}},
      {"e acute", {C(U'é')}, {{0x82, 0}}},
      {"u umlaut", {C(U'ü')}, {{0x81, 0}}},
      {"pound", {C(U'£')}, {{0x9C, 0}}},
      {"half", {C(U'½')}, {{0xAB, 0}}},
      {"house glyph types 127", {C(U'⌂')}, {{0x7F, 0}}},
      {"no code page 437 code", {C(U'€')}, {}},
      {"a control glyph is no control key", {C(U'►')}, {}},
      {"key code", {Input::KeyCode(kUpCode)}, {keys::kUp}},
      {"unknown key code", {Input::KeyCode(999)}, {}},
      {"lone esc", {kEscIn, kNothing}, {keys::kEsc}},
      {"esc held", {kEscIn}, {}},
      {"alt-c", {kEscIn, C('c')}, {{0, 46}}},
      {"alt-r", {kEscIn, C('r')}, {{0, 19}}},
      {"alt-shift-c", {kEscIn, C('C')}, {{0, 46}}},
      {"alt-q", {kEscIn, C('q')}, {{0, 16}}},
      {"alt-p", {kEscIn, C('p')}, {{0, 25}}},
      {"alt-a", {kEscIn, C('a')}, {{0, 30}}},
      {"alt-l", {kEscIn, C('l')}, {{0, 38}}},
      {"alt-z", {kEscIn, C('z')}, {{0, 44}}},
      {"alt-m", {kEscIn, C('m')}, {{0, 50}}},
      {"alt-1", {kEscIn, C('1')}, {{0, 120}}},
      {"alt-9", {kEscIn, C('9')}, {{0, 128}}},
      {"alt-0", {kEscIn, C('0')}, {{0, 129}}},
      {"alt-minus", {kEscIn, C('-')}, {{0, 130}}},
      {"alt-equals", {kEscIn, C('=')}, {{0, 131}}},
      {"esc, then a key the pc has no alt form of", {kEscIn, C(',')}, {keys::kEsc, {',', 0x33}}},
      {"esc, then enter", {kEscIn, C(13)}, {keys::kEsc, keys::kEnter}},
      {"esc, then a character without a code", {kEscIn, C(U'€')}, {keys::kEsc}},
      {"alt-f1 as esc and f1", {kEscIn, Input::KeyCode(kF1Code)}, {keys::AltF(1)}},
      {"esc, then up", {kEscIn, Input::KeyCode(kUpCode)}, {keys::kEsc, keys::kUp}},
      {"esc twice", {kEscIn, kEscIn, kNothing}, {keys::kEsc, keys::kEsc}},
      {"esc, then alt-x", {kEscIn, kEscIn, C('x')}, {keys::kEsc, {0, 45}}},
      {"nothing queued alone", {kNothing}, {}},
  };
  for (const DecoderCase& c : cases) {
    EXPECT_EQ(Decode(c.inputs), c.keys) << c.name;
  }
}

TEST(KeyDecoderTest, HoldsEscUntilTheNextInput) {
  // An empty map will do, since Esc arrives as a character and not as a key code.
  KeyDecoder decoder({});
  EXPECT_TRUE(decoder.Feed(kEscIn).empty());
  EXPECT_TRUE(decoder.HoldsEsc());
  EXPECT_EQ(decoder.Feed(kNothing), std::vector<KeyPress>{keys::kEsc});
  EXPECT_FALSE(decoder.HoldsEsc());
}

}  // namespace
}  // namespace lw::platform
