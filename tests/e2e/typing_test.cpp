// Typing and pasting into the real binary: text in any locale, a byte that is
// no character costing only itself, Alt with a key the PC has no Alt key for
// ignored, sequences of keys the PC lacks leaving nothing behind, a
// bracketed paste taken as text, and a slow line's bytes kept together.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/order_form.h"
#include "e2e/pty_terminal.h"

namespace lw::e2e {
namespace {

// On the field "Ordered from", with every header field before it left empty.
testing::AssertionResult ReachOrderedFrom(PtyTerminal& terminal) {
  if (auto shown = WaitForBlankForm(terminal); !shown) {
    return shown;
  }
  for (int field = 0; field < kOrderedFromField; ++field) {
    if (auto next = FillHeaderField(terminal, field, ""); !next) {
      return next;
    }
  }
  return testing::AssertionSuccess();
}

const FieldPlace kOrderedFrom = kHeaderFields[kOrderedFromField];
const FieldPlace kAddress = kHeaderFields[kOrderedFromField + 1];
const FieldPlace kCity = kHeaderFields[kOrderedFromField + 2];

struct PasteCase {
  const char* name;
  std::vector<std::string> environment;
  std::string pasted;  // into "Ordered from", then Enter and "1 Main" into the address
  std::string shown;
  friend void PrintTo(const PasteCase& c, std::ostream* out) { *out << c.name; }
};

class PasteTest : public testing::TestWithParam<PasteCase> {};

TEST_P(PasteTest, WhatFollowsArrivesWhole) {
  LaunchOptions options;
  options.environment = GetParam().environment;
  PtyTerminal terminal(options);
  ASSERT_TRUE(ReachOrderedFrom(terminal));
  terminal.Send(GetParam().pasted + "\r1 Main\r");
  ASSERT_TRUE(terminal.WaitForText(kAddress.row, kAddress.column, "1 Main"));
  EXPECT_TRUE(
      terminal.Screen().HasTextAt(kOrderedFrom.row, kOrderedFrom.column, GetParam().shown + "  "))
      << terminal.Screen().Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Locales,
    PasteTest,
    testing::Values(
        // The C locale takes the terminal's UTF-8; its screen shows look-alikes.
        PasteCase{"CLocale", {"LANG=C", "LC_ALL=C"}, "Café Bar", "Cafe Bar"},
        PasteCase{"NoLocale", {"LANG=", "LC_ALL="}, "Café Bar", "Cafe Bar"},
        PasteCase{"Utf8WithBadBytes",
                  {},
                  "Caf\xff\xc3\xa9\x80 B\xe2\x82"
                  "ar\xc0",
                  "Café Bar"}),
    [](const testing::TestParamInfo<PasteCase>& param) { return std::string(param.param.name); });

// Alt-; and Alt-Enter (Esc with the key, at once) are no PC keys: the field
// stays the one being typed in, and nothing is typed elsewhere.
TEST(AltKeysTest, AltWithAKeyWithoutAltFormIsIgnored) {
  PtyTerminal terminal;
  ASSERT_TRUE(ReachOrderedFrom(terminal));
  terminal.Send("Ab");
  terminal.Send("\x1b;");
  terminal.Send("\x1b\r");
  terminal.Send("c\r");
  ASSERT_TRUE(terminal.WaitForCursor(kAddress.row, kAddress.column));
  const ScreenSnapshot s = terminal.Screen();
  EXPECT_TRUE(s.HasTextAt(kOrderedFrom.row, kOrderedFrom.column, "Abc ")) << s.Describe();
  const FieldPlace takenBy = kHeaderFields[kOrderedFromField - 1];
  EXPECT_TRUE(s.HasTextAt(takenBy.row, takenBy.column, "    ")) << s.Describe();
}

struct ShiftedKeysCase {
  const char* name;
  const char* term;
  const char* shiftHome;
  const char* shiftEnd;
  const char* shiftLeft;
  std::vector<std::string> unknown;  // sequences of keys the PC lacks
  friend void PrintTo(const ShiftedKeysCase& c, std::ostream* out) { *out << c.name; }
};

class ShiftedKeysTest : public testing::TestWithParam<ShiftedKeysCase> {};

// Shift with Home, End and Left acts as the key alone; a sequence of a key
// the PC lacks types nothing, whatever it looks like.
TEST_P(ShiftedKeysTest, ShiftGivesThePlainKeyAndUnknownSequencesLeaveNothing) {
  const ShiftedKeysCase& c = GetParam();
  PtyTerminal terminal(WithTerm(c.term));
  ASSERT_TRUE(ReachOrderedFrom(terminal));
  terminal.Send("Ab");
  terminal.Send(c.shiftHome);
  terminal.Send("X");
  for (const std::string& sequence : c.unknown) {
    terminal.Send(sequence);
  }
  terminal.Send(c.shiftEnd);
  terminal.Send("c");
  terminal.Send(c.shiftLeft);
  terminal.Send("D\r");
  ASSERT_TRUE(terminal.WaitForCursor(kAddress.row, kAddress.column));
  const ScreenSnapshot s = terminal.Screen();
  EXPECT_TRUE(s.HasTextAt(kOrderedFrom.row, kOrderedFrom.column, "XbD ")) << s.Describe();
  const FieldPlace takenBy = kHeaderFields[kOrderedFromField - 1];
  EXPECT_TRUE(s.HasTextAt(takenBy.row, takenBy.column, "    ")) << s.Describe();
}

INSTANTIATE_TEST_SUITE_P(Terminals,
                         ShiftedKeysTest,
                         testing::Values(ShiftedKeysCase{"Rxvt",
                                                         "rxvt-unicode-256color",
                                                         "\x1b[7$",
                                                         "\x1b[8$",
                                                         "\x1b[d",
                                                         {"\x1b[23$", "\x1b[24$", "\x1b[2@",
                                                          "\x1b[1;3A", "\x1b[99;9~"}},
                                         ShiftedKeysCase{"Xterm",
                                                         "xterm-256color",
                                                         "\x1b[1;2H",
                                                         "\x1b[1;2F",
                                                         "\x1b[1;2D",
                                                         {"\x1b[23;2~", "\x1b[1;3A", "\x1b[3;6~",
                                                          "\x1b[?1;2c", "\x1bO5A"}}),
                         [](const testing::TestParamInfo<ShiftedKeysCase>& param) {
                           return std::string(param.param.name);
                         });

// A pasted address fills its fields in turn; the Escs and the sequences in
// it do nothing, and after the paste Esc backs up a field again.
TEST(BracketedPasteTest, LineEndsAreEnterAndEscsInsideDoNothing) {
  PtyTerminal terminal;
  ASSERT_TRUE(ReachOrderedFrom(terminal));
  terminal.Paste("ACME\x1b Ltd\r\n1 Main\x1b[D St\x1b\r\nSpringfield\x1b[A\t");
  ASSERT_TRUE(terminal.WaitForCursor(kCity.row, kCity.column + 11));
  const ScreenSnapshot s = terminal.Screen();
  EXPECT_TRUE(s.HasTextAt(kOrderedFrom.row, kOrderedFrom.column, "ACME Ltd  ")) << s.Describe();
  EXPECT_TRUE(s.HasTextAt(kAddress.row, kAddress.column, "1 Main St  ")) << s.Describe();
  EXPECT_TRUE(s.HasTextAt(kCity.row, kCity.column, "Springfield  ")) << s.Describe();
  terminal.SendEscape();
  EXPECT_TRUE(terminal.WaitForCursor(kAddress.row, kAddress.column));
}

// A slow line: a character's bytes 30 ms apart make the character; with
// ESCDELAY, a cursor key's bytes 30 ms apart make the key.
struct SlowLineCase {
  const char* name;
  std::vector<std::string> environment;
  std::string before;  // typed into "Ordered from", then 30 ms, then `after` and Enter
  std::string after;
  std::string shown;
  friend void PrintTo(const SlowLineCase& c, std::ostream* out) { *out << c.name; }
};

class SlowLineTest : public testing::TestWithParam<SlowLineCase> {};

TEST_P(SlowLineTest, BytesThirtyMsApartMakeOneKey) {
  LaunchOptions options;
  options.environment = GetParam().environment;
  PtyTerminal terminal(options);
  ASSERT_TRUE(ReachOrderedFrom(terminal));
  terminal.Send(GetParam().before);
  terminal.Pause(30ms);
  terminal.Send(GetParam().after + "\r");
  ASSERT_TRUE(terminal.WaitForCursor(kAddress.row, kAddress.column));
  EXPECT_TRUE(
      terminal.Screen().HasTextAt(kOrderedFrom.row, kOrderedFrom.column, GetParam().shown + "  "))
      << terminal.Screen().Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Splits,
    SlowLineTest,
    testing::Values(
        SlowLineCase{"Character", {}, "Caf\xc3", "\xa9 Bar", "Café Bar"},
        SlowLineCase{"CursorKeyWithEscDelay", {"ESCDELAY=1000"}, "Ab\x1b", "[DX", "AX"}),
    [](const testing::TestParamInfo<SlowLineCase>& param) {
      return std::string(param.param.name);
    });

}  // namespace
}  // namespace lw::e2e
