// Typing and pasting into the real binary: text in any locale, a byte that is
// no character costing only itself, and Alt with a key the PC has no Alt key
// for ignored.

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

}  // namespace
}  // namespace lw::e2e
