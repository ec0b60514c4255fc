// Bytes and the times they arrive, in; PC keys out.

#include "platform/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/pc_keys.h"

namespace lw::platform {
namespace {

using namespace std::chrono_literals;
using Clock = InputDecoder::Clock;

// An xterm-like entry: a few keys under their names; the rest of the table
// comes from the sequences every terminal of its family sends.
class XtermEntry final : public TerminfoKeyStrings {
 public:
  // Gives nullopt for a name the table lacks. The transparent std::less<> lets the string_view be
  // looked up without building a string from it. kf11 is here although it has no PC key, so that a
  // known sequence without a key can be tested.
  std::optional<std::string> String(std::string_view capName) override {
    static const std::map<std::string, std::string, std::less<>> kStrings = {
        {"kcuu1", "\x1bOA"},   {"kcub1", "\x1bOD"}, {"kf1", "\x1bOP"},    {"kf4", "\x1bOS"},
        {"kf13", "\x1b[1;2P"}, {"kbs", "\x7f"},     {"kdch1", "\x1b[3~"}, {"kf11", "\x1b[23~"},
    };
    const auto found = kStrings.find(capName);
    return found == kStrings.end() ? std::nullopt : std::optional(found->second);
  }
};

// The time counts from the clock's epoch, not from the arrival before: {"\x1b", 0ms}, {"x", 30ms}
// are 30 ms apart.
struct Arrival {
  std::string bytes;
  std::chrono::milliseconds at;
};

// The keys of the arrivals, and of whatever is held a second after the last.
std::vector<KeyPress> Decode(const std::vector<Arrival>& arrivals,
                             TextDecoder text = TextDecoder()) {
  // A fresh decoder for each call, so nothing held by one case reaches the next.
  XtermEntry entry;
  InputDecoder decoder(LearnKeySequences(entry), std::move(text));
  std::vector<KeyPress> out;
  Clock::time_point last{};
  for (const Arrival& arrival : arrivals) {
    last = Clock::time_point{} + arrival.at;
    decoder.Feed(arrival.bytes, last, out);
  }
  // A second is far past the Esc delay, so a held Esc or half a character is settled here, and the
  // decoder must then hold nothing.
  decoder.Expire(last + 1s, out);
  EXPECT_FALSE(decoder.Holds());
  return out;
}

// All bytes in a single read, so no delay can fall between them.
std::vector<KeyPress> Decode(const std::string& bytes) {
  return Decode({{bytes, 0ms}});
}

// A KeyPress is the character, then the scan code: 'a' is 0x61 with 0x1E.
constexpr KeyPress kA{'a', 0x1E};
constexpr KeyPress kB{'b', 0x30};
constexpr KeyPress kX{'x', 0x2D};

struct DecoderCase {
  const char* name;
  std::string bytes;
  std::vector<KeyPress> keys;
};

TEST(InputDecoderTest, DecodesByTable) {
  // The Ctrl keys need a string with its length given, and the NUL appended, because a C string
  // would end at it. The Alt literals are cut after \x1b because a hex escape would take a
  // following c as another digit. Characters that code page 437 has but the keyboard does not
  // carry scan code 0, as 0x82 for é.
  const DecoderCase cases[] = {
      {"letters", "aQ7 ", {kA, {'Q', 0x10}, {'7', 0x08}, {' ', 0x39}}},
      {"enter, tab, both backspaces",
       "\r\t\x7f\x08",
       {keys::kEnter, keys::kTab, keys::kBackspace, keys::kBackspace}},
      {"ctrl keys",
       std::string("\x01\x03\x1a\x1c", 4) + std::string(1, '\0'),
       {{1, 0x1E}, {3, 0x2E}, {26, 0x2C}, {28, 0x2B}, {0, 0x03}}},
      {"code page 437 characters",
       "éü£½⌂",
       {{0x82, 0}, {0x81, 0}, {0x9C, 0}, {0xAB, 0}, {0x7F, 0}}},
      {"characters code page 437 lacks", "€►x", {kX}},
      {"named keys",
       "\x1bOA\x1bOP\x1b[1;2P\x1b[3~",
       {keys::kUp, keys::F(1), keys::ShiftF(1), keys::kDel}},
      {"taught keys",
       "\x1b[A\x1b[1~\x1b[[A\x1b[11^\x1bOM",
       {keys::kUp, keys::kHome, keys::F(1), keys::CtrlF(1), keys::kEnter}},
      {"a lone esc", "\x1b", {keys::kEsc}},
      {"alt with letters and the top row",
       "\x1b"
       "c\x1b"
       "C\x1b"
       "r\x1b"
       "1\x1b"
       "=",
       {{0, 46}, {0, 46}, {0, 19}, {0, 120}, {0, 131}}},
      {"alt-f1 as esc before f1", "\x1b\x1bOP", {keys::AltF(1)}},
      {"two escs", "\x1b\x1b", {keys::kEsc, keys::kEsc}},
      {"esc, then alt-x", "\x1b\x1bx", {keys::kEsc, {0, 45}}},
      {"a key the pc lacks (F11 on xterm)", "\x1b[23~x", {kX}},
      {"an unknown control sequence, whole", "\x1b[99;7~\x1b[?1;2cx", {kX}},
      {"an unknown single shift sequence", "\x1bOzx", {kX}},
  };
  for (const DecoderCase& c : cases) {
    EXPECT_EQ(Decode(c.bytes), c.keys) << c.name;
  }
}

// Alt with a key that has no PC code is not reported, and takes nothing with it.
TEST(InputDecoderTest, AltWithAKeyThatHasNoPcCodeIsDropped) {
  // The trailing a shows that only the Alt pair is lost: Esc, semicolon, a gives just a, with
  // neither an Esc nor a semicolon.
  for (const std::string key : {";", " ", "/", "'", ",", "\r", "\t", "\x7f", "é", "€"}) {
    EXPECT_EQ(Decode("\x1b" + key + "a"), std::vector<KeyPress>{kA}) << key;
  }
  // Esc [ with more at once begins a control sequence: Alt-[ stands alone.
  EXPECT_EQ(Decode({{"\x1b[", 0ms}, {"a", 40ms}}), std::vector<KeyPress>{kA}) << "[";
  // After the first Esc the whole sequence of the up key belongs to the Alt pair. Were only its
  // first bytes dropped, the rest would come out as letters.
  EXPECT_EQ(Decode("\x1b\x1bOAa"), std::vector<KeyPress>{kA}) << "alt-up";
}

// The times lie on both sides of the delay: 10 ms still joins an Esc to what follows, 30 ms no
// longer does.
TEST(InputDecoderTest, TheEscDelayDecidesWhatAnEscIs) {
  struct TimedCase {
    const char* name;
    std::vector<Arrival> arrivals;
    std::vector<KeyPress> keys;
  };
  // In the sequence cut by the delay, Esc [ has become Alt-[ by 40 ms, which has no PC code and is
  // dropped, so A and b are plain letters. In the character cut by the delay, \xc3 is given up at
  // the delay, and the late \xa9 begins no character either, which leaves only b.
  const TimedCase cases[] = {
      {"a key soon after esc is alt with it", {{"\x1b", 0ms}, {"x", 10ms}}, {{0, 45}}},
      {"a key after the delay is a key of its own", {{"\x1b", 0ms}, {"x", 30ms}}, {keys::kEsc, kX}},
      {"a sequence in two reads", {{"\x1b[", 0ms}, {"A", 10ms}}, {keys::kUp}},
      {"a sequence cut by the delay", {{"\x1b[", 0ms}, {"Ab", 40ms}}, {{'A', 0x1E}, kB}},
      {"an esc held, then another", {{"\x1b", 0ms}, {"\x1b", 30ms}}, {keys::kEsc, keys::kEsc}},
      {"a character in two reads", {{"\xc3", 0ms}, {"\xa9", 5ms}}, {{0x82, 0}}},
      {"a character cut by the delay",
       {{"\xc3", 0ms},
        {"\xa9"
         "b",
         40ms}},
       {kB}},
  };
  for (const TimedCase& c : cases) {
    EXPECT_EQ(Decode(c.arrivals), c.keys) << c.name;
  }
}

// Steps the time by hand: nothing comes out 1 ms before the deadline, and the Esc comes out
// exactly at it. A caller can therefore sleep until Deadline() and call Expire then, and no
// deadline remains afterwards.
TEST(InputDecoderTest, HoldsAnEscUntilItsDeadline) {
  XtermEntry entry;
  InputDecoder decoder(LearnKeySequences(entry));
  std::vector<KeyPress> out;
  const Clock::time_point start{};
  decoder.Feed("\x1b", start, out);
  EXPECT_TRUE(out.empty());
  ASSERT_TRUE(decoder.Deadline());
  EXPECT_EQ(*decoder.Deadline(), start + InputDecoder::kEscDelay);
  decoder.Expire(start + InputDecoder::kEscDelay - 1ms, out);
  EXPECT_TRUE(out.empty());
  decoder.Expire(start + InputDecoder::kEscDelay, out);
  EXPECT_EQ(out, std::vector<KeyPress>{keys::kEsc});
  EXPECT_FALSE(decoder.Deadline());
}

// Each byte that is no character is dropped by itself: what follows it at
// once arrives whole.
TEST(InputDecoderTest, ABadByteCostsOnlyItself) {
  // Bytes UTF-8 never uses, continuation bytes without a start, characters cut short, overlong
  // forms, a surrogate and a value above U+10FFFF.
  const char* bad[] = {"\xff",
                       "\x80",
                       "\xbf",
                       "\xc3",
                       "\xe2\x82",
                       "\xc0\xaf",
                       "\xe0\x80\xaf",
                       "\xed\xa0\x80",
                       "\xf4\x90\x80\x80",
                       "\xf8\x88\x80\x80\x80",
                       "\xff\xfe"};
  // Each is followed by ASCII, then by a character of two bytes, which after a lone \xc3 must
  // still be begun by its own \xc3. Last, an Esc stands before it: the bad byte parts the Esc from
  // the a, so this is Esc and a, not Alt-a.
  for (const char* bytes : bad) {
    EXPECT_EQ(Decode(std::string(bytes) + "ab\r"), (std::vector<KeyPress>{kA, kB, keys::kEnter}))
        << testing::PrintToString(bytes);
    EXPECT_EQ(Decode(std::string(bytes) + "é"), (std::vector<KeyPress>{{0x82, 0}}))
        << testing::PrintToString(bytes);
    EXPECT_EQ(Decode("\x1b" + std::string(bytes) + "a"), (std::vector<KeyPress>{keys::kEsc, kA}))
        << testing::PrintToString(bytes);
  }
}

TEST(InputDecoderTest, TextIsDecodedByTheLocalesCharacterSet) {
  // The same four keys are expected from different bytes, é being 0x82 in code page 437 whatever
  // the terminal sends.
  const std::vector<KeyPress> cafe = {{'C', 0x2E}, kA, {'f', 0x21}, {0x82, 0}};
  // The C locale's ASCII: a UTF-8 terminal's text is taken as UTF-8.
  EXPECT_EQ(Decode({{"Café", 0ms}}, TextDecoder::ForCodeset("ANSI_X3.4-1968")), cafe);
  // In ISO-8859-1 é is the single byte 0xE9, which in UTF-8 would begin a character of three
  // bytes.
  EXPECT_EQ(Decode({{"Caf\xe9", 0ms}}, TextDecoder::ForCodeset("ISO-8859-1")), cafe);
  // 0x80 is a control character there, without a place in code page 437, so it is dropped and the
  // x after it kept.
  EXPECT_EQ(Decode({{"Caf\xe9\x80x", 0ms}}, TextDecoder::ForCodeset("ISO-8859-1")),
            (std::vector<KeyPress>{{'C', 0x2E}, kA, {'f', 0x21}, {0x82, 0}, kX}));
  // A character set of several bytes a character: the second byte is no letter.
  EXPECT_EQ(Decode({{"\xa8\xa6"
                     "a\xd6\xd0"
                     "b",
                     0ms}},
                   TextDecoder::ForCodeset("GB18030")),
            (std::vector<KeyPress>{{0x82, 0}, kA, kB}));
  // The first byte alone is no character yet, so it is held over the 5 ms until the second
  // completes it.
  EXPECT_EQ(Decode({{"\xa8", 0ms}, {"\xa6", 5ms}}, TextDecoder::ForCodeset("GB18030")),
            (std::vector<KeyPress>{{0x82, 0}}));
}

}  // namespace
}  // namespace lw::platform
