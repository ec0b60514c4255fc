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
  // Answers nullopt for a name outside the table. kf11 is in it although the PC has no such key,
  // so the F11 case drops a sequence the entry names.
  std::optional<std::string> String(std::string_view capName) override {
    static const std::map<std::string, std::string, std::less<>> kStrings = {
        {"kcuu1", "\x1bOA"},   {"kcub1", "\x1bOD"}, {"kf1", "\x1bOP"},    {"kf4", "\x1bOS"},
        {"kf13", "\x1b[1;2P"}, {"kbs", "\x7f"},     {"kdch1", "\x1b[3~"}, {"kf11", "\x1b[23~"},
    };
    const auto found = kStrings.find(capName);
    return found == kStrings.end() ? std::nullopt : std::optional(found->second);
  }
};

// Times count from the clock's epoch, not from the arrival before: 0, 400 and 800 ms are gaps of
// 400 ms.
struct Arrival {
  std::string bytes;
  std::chrono::milliseconds at;
};

// The keys of the arrivals, and of whatever is held once every wait after
// the last has run out.
std::vector<KeyPress> Decode(const std::vector<Arrival>& arrivals,
                             TextDecoder text = TextDecoder(),
                             std::chrono::milliseconds escDelay = InputDecoder::kEscDelay) {
  // The times are made up, so no test sleeps or depends on the machine's speed.
  XtermEntry entry;
  InputDecoder decoder(LearnKeySequences(entry), std::move(text), escDelay);
  std::vector<KeyPress> out;
  Clock::time_point last{};
  for (const Arrival& arrival : arrivals) {
    last = Clock::time_point{} + arrival.at;
    decoder.Feed(arrival.bytes, last, out);
  }
  // One step of kCharacterDelay releases what is held while escDelay is no longer than that; with
  // a longer one, a trailing Esc would still be held and the check below would fail.
  decoder.Expire(last + InputDecoder::kCharacterDelay, out);
  EXPECT_FALSE(decoder.Holds());
  return out;
}

// Each byte of `bytes` on its own, `gap` after the one before.
std::vector<Arrival> ByteByByte(std::string_view bytes, std::chrono::milliseconds gap) {
  std::vector<Arrival> arrivals;
  // Splits bytes, not characters: the é of "Café Bar\r" makes two arrivals, so its ten bytes at a
  // gap of 30 ms run from 0 to 270 ms.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    arrivals.push_back({std::string(1, bytes[i]), gap * static_cast<int>(i)});
  }
  return arrivals;
}

// The keys that type `text` (ASCII) on the US keyboard.
std::vector<KeyPress> Typed(std::string_view text) {
  std::vector<KeyPress> typed;
  for (const char c : text) {
    typed.push_back(keys::KeyForAscii(static_cast<std::uint8_t>(c)));
  }
  return typed;
}

std::vector<KeyPress> Decode(const std::string& bytes) {
  return Decode({{bytes, 0ms}});
}

// A KeyPress is the character and then the scan code, as the PC BIOS reports them. Further down,
// {0, 45} is a key without a character (Alt-X) and {0x82, 0} a character without a key (é).
constexpr KeyPress kA{'a', 0x1E};
constexpr KeyPress kB{'b', 0x30};
constexpr KeyPress kX{'x', 0x2D};

struct DecoderCase {
  const char* name;
  std::string bytes;
  std::vector<KeyPress> keys;
};

TEST(InputDecoderTest, DecodesByTable) {
  // Many rows end in an x that must come out alone: a dropped sequence may neither leak its tail
  // as characters nor swallow the next key. A sequence broken by a foreign byte is dropped up to
  // that byte, which is read afresh: Esc [ 1 2 CR a gives Enter and a. Literals are cut after \x1b
  // where a hex digit follows, since "\x1bc" would be one escape.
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
      {"shift with the cursor and editing keys, xterm",
       "\x1b[1;2A\x1b[1;2B\x1b[1;2C\x1b[1;2D\x1b[1;2H\x1b[1;2F\x1b[2;2~\x1b[3;2~\x1b[5;2~\x1b[6;2~",
       {keys::kUp, keys::kDown, keys::kRight, keys::kLeft, keys::kHome, keys::kEnd, keys::kIns,
        keys::kDel, keys::kPgUp, keys::kPgDn}},
      {"shift with the cursor and editing keys, rxvt",
       "\x1b[a\x1b[b\x1b[c\x1b[d\x1b[7$\x1b[8$\x1b[2$\x1b[3$\x1b[5$\x1b[6$",
       {keys::kUp, keys::kDown, keys::kRight, keys::kLeft, keys::kHome, keys::kEnd, keys::kIns,
        keys::kDel, keys::kPgUp, keys::kPgDn}},
      // What follows each is a key of its own, however it could continue it.
      {"rxvt's shifted keys the pc lacks (shift-f11, shift-f12)",
       "\x1b[23$7\x1b[24$$x",
       {{'7', 0x08}, {'$', 0x05}, kX}},
      {"modified keys the pc lacks", "\x1b[1;3A\x1b[1;6D\x1b[3;5~\x1b[13;2u\x1bO5Ax", {kX}},
      {"private and intermediate bytes", "\x1b[?25;1 q\x1b[>0;1;2c\x1b[!px", {kX}},
      {"a sequence cut by a byte that cannot be in it",
       "\x1b[12\ra\x1b[1;\x1b[A\x1b[3é",
       {keys::kEnter, kA, keys::kUp, {0x82, 0}}},
      {"an overlong sequence, to its end", "\x1b[" + std::string(100, '1') + ";2~x", {kX}},
      // Its "$" as the 33rd byte: dropped to its end, as when the first 32 came alone.
      {"rxvt's digits and \"$\" past the longest sequence",
       "\x1b[" + std::string(30, '4') + "$~x",
       {kX}},
      {"esc o with a byte that begins no sequence", "\x1bO\rx", {{0, 24}, keys::kEnter, kX}},
  };
  for (const DecoderCase& c : cases) {
    EXPECT_EQ(Decode(c.bytes), c.keys) << c.name;
  }
}

// Alt with a key that has no PC code is not reported, and takes nothing with it.
TEST(InputDecoderTest, AltWithAKeyThatHasNoPcCodeIsDropped) {
  // The a shows that the key is dropped whole: é is two bytes and € three, and none comes out by
  // itself.
  for (const std::string key : {";", " ", "/", "'", ",", "\r", "\t", "\x7f", "é", "€"}) {
    EXPECT_EQ(Decode("\x1b" + key + "a"), std::vector<KeyPress>{kA}) << key;
  }
  // Esc [ with more at once begins a control sequence: Alt-[ stands alone.
  EXPECT_EQ(Decode({{"\x1b[", 0ms}, {"a", 40ms}}), std::vector<KeyPress>{kA}) << "[";
  // An Esc before the sequence of Up is Alt-Up, which is dropped, whereas before F1 it gives
  // keys::AltF(1) above.
  EXPECT_EQ(Decode("\x1b\x1bOAa"), std::vector<KeyPress>{kA}) << "alt-up";
}

TEST(InputDecoderTest, TheEscDelayDecidesWhatAnEscIs) {
  struct TimedCase {
    const char* name;
    std::vector<Arrival> arrivals;
    std::vector<KeyPress> keys;
  };
  // The rows bracket the default delay: bytes 10 ms apart are joined and an Esc is given up after
  // 30 ms, so kEscDelay must lie between the two. When time cuts a sequence, Esc [ alone becomes
  // Alt-[, which has no PC code, and the late "Ab" is typed as A and b; Esc [ 2 3 is more than
  // Alt-[ and is dropped with its digits.
  const TimedCase cases[] = {
      {"a key soon after esc is alt with it", {{"\x1b", 0ms}, {"x", 10ms}}, {{0, 45}}},
      {"a key after the delay is a key of its own", {{"\x1b", 0ms}, {"x", 30ms}}, {keys::kEsc, kX}},
      {"a sequence in two reads", {{"\x1b[", 0ms}, {"A", 10ms}}, {keys::kUp}},
      {"a sequence cut by the delay", {{"\x1b[", 0ms}, {"Ab", 40ms}}, {{'A', 0x1E}, kB}},
      {"an unknown sequence cut by the delay, dropped whole",
       {{"\x1b[23", 0ms}, {"b", 40ms}},
       {kB}},
      {"an rxvt shifted key in three reads", {{"\x1b[2", 0ms}, {"3", 5ms}, {"$b", 10ms}}, {kB}},
      {"an esc held, then another", {{"\x1b", 0ms}, {"\x1b", 30ms}}, {keys::kEsc, keys::kEsc}},
      {"a character in two reads", {{"\xc3", 0ms}, {"\xa9", 5ms}}, {{0x82, 0}}},
      // A slow line: the rest of a character is waited for longer than an Esc's.
      {"a character split by 30 ms", {{"\xc3", 0ms}, {"\xa9", 30ms}}, {{0x82, 0}}},
      {"a character of three bytes 400 ms apart",
       {{"\xe2", 0ms}, {"\x96", 400ms}, {"\x91", 800ms}},
       {{0xB0, 0}}},
      {"a lead byte whose rest never comes",
       {{"\xc3", 0ms},
        {"\xa9"
         "b",
         1000ms}},
       {kB}},
      {"esc, then a split character",
       {{"\x1b", 0ms}, {"\xc3", 30ms}, {"\xa9", 60ms}},
       {keys::kEsc, {0x82, 0}}},
  };
  for (const TimedCase& c : cases) {
    EXPECT_EQ(Decode(c.arrivals), c.keys) << c.name;
  }
}

TEST(InputDecoderTest, HoldsWhatIsUndecidedUntilItsDeadline) {
  struct DeadlineCase {
    const char* name;
    std::string bytes;
    std::chrono::milliseconds escDelay;
    std::chrono::milliseconds deadline;
    std::vector<KeyPress> keys;  // once the deadline has come
  };
  // The deadline shows which wait applies: an Esc or a control sequence outside a paste waits
  // escDelay, while a split character and an Esc inside a paste wait kCharacterDelay. With
  // escDelay at 2000 ms the split character waits that long too: the longer one counts.
  const DeadlineCase cases[] = {
      {"an esc", "\x1b", InputDecoder::kEscDelay, InputDecoder::kEscDelay, {keys::kEsc}},
      {"an esc with ESCDELAY", "\x1b", 300ms, 300ms, {keys::kEsc}},
      {"the start of a character",
       "\xe2\x96",
       InputDecoder::kEscDelay,
       InputDecoder::kCharacterDelay,
       {}},
      {"the start of a character, ESCDELAY longer", "\xe2", 2000ms, 2000ms, {}},
      {"an esc in a paste",
       "\x1b[200~a\x1b",
       InputDecoder::kEscDelay,
       InputDecoder::kCharacterDelay,
       {kA}},
      {"an overlong sequence",
       "\x1b[" + std::string(40, '1'),
       InputDecoder::kEscDelay,
       InputDecoder::kEscDelay,
       {}},
  };
  for (const DeadlineCase& c : cases) {
    XtermEntry entry;
    InputDecoder decoder(LearnKeySequences(entry), TextDecoder(), c.escDelay);
    std::vector<KeyPress> out;
    const Clock::time_point start{};
    decoder.Feed(c.bytes, start, out);
    ASSERT_TRUE(decoder.Deadline()) << c.name;
    EXPECT_EQ(*decoder.Deadline(), start + c.deadline) << c.name;
    // The deadline is inclusive: one millisecond earlier the input is still held, and at the exact
    // time it is released or dropped.
    decoder.Expire(start + c.deadline - 1ms, out);
    EXPECT_TRUE(decoder.Holds()) << c.name;
    decoder.Expire(start + c.deadline, out);
    EXPECT_EQ(out, c.keys) << c.name;
    EXPECT_FALSE(decoder.Deadline()) << c.name;
  }
}

// "Café Bar" typed over a line that gives a byte every 30 ms arrives whole.
TEST(InputDecoderTest, TextFromASlowLineArrivesWhole) {
  // The two bytes of é arrive at 90 and 120 ms, a gap at which an Esc would already be given up;
  // the character's longer wait joins them.
  EXPECT_EQ(Decode(ByteByByte("Café Bar\r", 30ms)), (std::vector<KeyPress>{{'C', 0x2E},
                                                                           kA,
                                                                           {'f', 0x21},
                                                                           {0x82, 0},
                                                                           {' ', 0x39},
                                                                           {'B', 0x30},
                                                                           kA,
                                                                           {'r', 0x13},
                                                                           keys::kEnter}));
}

// A cursor key split by 30 ms is Esc and two characters unless ESCDELAY
// gives the Esc time for its sequence.
TEST(InputDecoderTest, EscDelayLetsASlowSequenceArriveWhole) {
  const std::vector<Arrival> split = {{"\x1b", 0ms}, {"[D", 30ms}};
  EXPECT_EQ(Decode(split), (std::vector<KeyPress>{keys::kEsc, {'[', 0x1A}, {'D', 0x20}}));
  EXPECT_EQ(Decode(split, TextDecoder(), EscDelayFrom("100")), std::vector<KeyPress>{keys::kLeft});
  // The D comes 150 ms after its Esc although the delay is 100 ms: the wait starts anew with the
  // bytes that arrive, so the gaps count and not the length of the whole sequence. The second Esc
  // is released by the last wait in Decode.
  EXPECT_EQ(Decode(ByteByByte("\x1b[1;2D\x1b", 30ms), TextDecoder(), EscDelayFrom("100")),
            (std::vector<KeyPress>{keys::kLeft, keys::kEsc}));
}

TEST(InputDecoderTest, EscDelayIsReadAsMilliseconds) {
  struct SettingCase {
    const char* value;
    std::chrono::milliseconds delay;
  };
  // Plain decimal digits from 0 to 60000 are taken. 0 is a setting of its own, not a missing one,
  // and a value past the limit, such as 60001, falls back to the default instead of being cut down
  // to the limit.
  const SettingCase cases[] = {
      {nullptr, InputDecoder::kEscDelay},
      {"100", 100ms},
      {"0", 0ms},
      {"60000", 60000ms},
      {"", InputDecoder::kEscDelay},
      {"60001", InputDecoder::kEscDelay},
      {"-5", InputDecoder::kEscDelay},
      {"10ms", InputDecoder::kEscDelay},
      {" 10", InputDecoder::kEscDelay},
      {"1e3", InputDecoder::kEscDelay},
      {"99999999999999999999", InputDecoder::kEscDelay},
  };
  for (const SettingCase& c : cases) {
    EXPECT_EQ(EscDelayFrom(c.value), c.delay) << (c.value ? c.value : "(not set)");
  }
}

// A paste is text: line ends are Enter, an Esc and control sequences never
// act as keys, other control characters are dropped; after it, keys again.
TEST(InputDecoderTest, APasteIsText) {
  const std::string start = "\x1b[200~";
  const std::string end = "\x1b[201~";
  // What "ACME\r1 Main\n2\r\n\rx" must give: the lone CR and the lone LF are an Enter each, the CR
  // LF pair is one Enter, and the CR after it another, hence two Enters between 2 and x.
  std::vector<KeyPress> lines = Typed("ACME");
  lines.push_back(keys::kEnter);
  for (const KeyPress key : Typed("1 Main")) {
    lines.push_back(key);
  }
  lines.insert(lines.end(), {keys::kEnter, {'2', 0x03}, keys::kEnter, keys::kEnter, kX});
  struct PasteCase {
    const char* name;
    std::vector<Arrival> arrivals;
    std::vector<KeyPress> keys;
  };
  // Inside a paste, Esc b gives b and not Alt-B, and a second start mark is dropped like other
  // sequences. A CR at the end of one read and an LF 35 ms later are still one Enter. In the last
  // row the end mark is incomplete after a second: the half mark is dropped, the paste is over,
  // and Esc [ A is Up again instead of being dropped.
  const PasteCase cases[] = {
      {"line ends of each kind", {{start + "ACME\r1 Main\n2\r\n\rx" + end, 0ms}}, lines},
      {"esc and sequences inside",
       {{start + "a\x1b\x1b" + "b\x1b[Dc\x1bOAd\x1b[1;2H\x1b[200~e\x1b[" + std::string(40, '9') +
             "~f" + end,
         0ms}},
       Typed("abcdef")},
      {"control characters and c1 dropped",
       {{start + "a\tb\x08" + "c\x7f" + "d\x03" + "e" + '\0' + "f\xc2\x85\xc2\x9bé€" + end, 0ms}},
       {kA, kB, {'c', 0x2E}, {'d', 0x20}, {'e', 0x12}, {'f', 0x21}, {0x82, 0}}},
      {"keys again after it",
       {{start + "a" + end + "\x1b[A\r\x1b", 0ms}},
       {kA, keys::kUp, keys::kEnter, keys::kEsc}},
      {"marks and line ends split across reads",
       {{"\x1b[20", 0ms}, {"0~a\r", 5ms}, {"\nb\x1b", 40ms}, {"[20", 80ms}, {"1~\x1b", 500ms}},
       {kA, keys::kEnter, kB, keys::kEsc}},
      {"a character split inside", {{start + "\xc3", 0ms}, {"\xa9" + end, 300ms}}, {{0x82, 0}}},
      {"no end mark within a second",
       {{start + "a\x1b[20", 0ms}, {"1~\x1b[A", 1000ms}},
       {kA, {'1', 0x02}, {'~', 0x29}, keys::kUp}},
  };
  for (const PasteCase& c : cases) {
    EXPECT_EQ(Decode(c.arrivals), c.keys) << c.name;
  }
}

// Each byte that is no character is dropped by itself: what follows it at
// once arrives whole.
TEST(InputDecoderTest, ABadByteCostsOnlyItself) {
  // Besides stray bytes and cut characters, the list has forms that look complete but are not
  // UTF-8: overlong ones (c0 af, e0 80 af), a surrogate (ed a0 80) and a value past U+10FFFF (f4
  // 90 80 80).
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
  for (const char* bytes : bad) {
    // After a lead byte such as c3, the a proves the character broken and must itself still be
    // read.
    EXPECT_EQ(Decode(std::string(bytes) + "ab\r"), (std::vector<KeyPress>{kA, kB, keys::kEnter}))
        << testing::PrintToString(bytes);
    EXPECT_EQ(Decode(std::string(bytes) + "é"), (std::vector<KeyPress>{{0x82, 0}}))
        << testing::PrintToString(bytes);
    // An Esc before é is Alt and vanishes with it, but before a byte that is no character it stays
    // a key of its own.
    EXPECT_EQ(Decode("\x1b" + std::string(bytes) + "a"), (std::vector<KeyPress>{keys::kEsc, kA}))
        << testing::PrintToString(bytes);
  }
}

TEST(InputDecoderTest, TextIsDecodedByTheLocalesCharacterSet) {
  const std::vector<KeyPress> cafe = {{'C', 0x2E}, kA, {'f', 0x21}, {0x82, 0}};
  // The C locale's ASCII: a UTF-8 terminal's text is taken as UTF-8.
  EXPECT_EQ(Decode({{"Café", 0ms}}, TextDecoder::ForCodeset("ANSI_X3.4-1968")), cafe);
  EXPECT_EQ(Decode({{"Caf\xe9", 0ms}}, TextDecoder::ForCodeset("ISO-8859-1")), cafe);
  // 80 is a C1 control character in ISO-8859-1, so it is dropped and x follows é directly.
  EXPECT_EQ(Decode({{"Caf\xe9\x80x", 0ms}}, TextDecoder::ForCodeset("ISO-8859-1")),
            (std::vector<KeyPress>{{'C', 0x2E}, kA, {'f', 0x21}, {0x82, 0}, kX}));
  // A character set of several bytes a character: the second byte is no letter.
  EXPECT_EQ(Decode({{"\xa8\xa6"
                     "a\xd6\xd0"
                     "b",
                     0ms}},
                   TextDecoder::ForCodeset("GB18030")),
            (std::vector<KeyPress>{{0x82, 0}, kA, kB}));
  // A character of another multibyte set is also held between reads: a8 waits, and a6 5 ms later
  // completes é.
  EXPECT_EQ(Decode({{"\xa8", 0ms}, {"\xa6", 5ms}}, TextDecoder::ForCodeset("GB18030")),
            (std::vector<KeyPress>{{0x82, 0}}));
}

}  // namespace
}  // namespace lw::platform
