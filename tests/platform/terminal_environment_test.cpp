// What the environment and the terminfo entry make of a terminal: its kind,
// the sequences it is sent beyond its entry, and the colours of the form.

#include "platform/terminal/terminal_environment.h"

#include <gtest/gtest.h>

#include <string>

namespace lw::platform {
namespace {

// Checks two decisions taken from plain values, without a real terminal: which kind of terminal an
// environment describes, with the extras that kind gets, and how many colours the form uses. Small
// helpers build each environment from a TERM value and then set further fields on it. The tables
// hand these to KindOf and ExtrasOf in the first test, and to ChooseColourDepth together with the
// entry's colours in the second.
TerminalEnvironment Term(std::string term) {
  TerminalEnvironment environment;
  environment.term = std::move(term);
  return environment;
}

// The version flag is what marks xterm itself: the same TERM value without it is expected to come
// out as kOther.
TerminalEnvironment Xterm() {
  TerminalEnvironment environment = Term("xterm-256color");
  environment.xtermVersion = true;
  return environment;
}

// Takes the flag as a pointer to member, so one helper serves every bool setting. The environment
// is passed by value and returned, so calls can be nested: With(Xterm(),
// &TerminalEnvironment::kittyWindow) has both flags set.
TerminalEnvironment With(TerminalEnvironment environment, bool TerminalEnvironment::*setting) {
  environment.*setting = true;
  return environment;
}

TerminalEnvironment ColourTerm(TerminalEnvironment environment, std::string colourTerm) {
  environment.colourTerm = std::move(colourTerm);
  return environment;
}

// One environment with the kind and the extras expected of it; the name labels a failure.
struct KindCase {
  const char* name;
  TerminalEnvironment environment;
  TerminalKind kind;
  TerminalExtras extras;  // xterm's Alt mode, cursor style, grows when asked
};

// DECSET 1036 goes to xterm itself alone, the request for a window to the
// terminals that show the rows they report; the cursor style beyond the
// entry to the terminals known to take it; inside screen or tmux their own
// rules hold, whatever terminal is around them.
TEST(TerminalEnvironmentTest, EachTerminalGetsTheSequencesItTakes) {
  const TerminalExtras none{false, false, false};
  const TerminalExtras cursorOnly{false, true, false};
  // Several rows set competing signs to fix which one wins. Kitty's window flag beats xterm's
  // version flag, as a terminal started from xterm can inherit its variables. For the same reason
  // the screen and tmux flags win over xterm's.
  const KindCase cases[] = {
      {"xterm itself", Xterm(), TerminalKind::kXterm, {true, true, true}},
      {"xterm-256color of another terminal", Term("xterm-256color"), TerminalKind::kOther, none},
      {"Konsole", With(Term("xterm-256color"), &TerminalEnvironment::konsoleVersion),
       TerminalKind::kKonsole, cursorOnly},
      {"a VTE terminal",
       With(Term("xterm-256color"), &TerminalEnvironment::vteVersion),
       TerminalKind::kVte,
       {false, true, true}},
      {"kitty started from xterm", With(Xterm(), &TerminalEnvironment::kittyWindow),
       TerminalKind::kKitty, cursorOnly},
      {"kitty by its TERM", Term("xterm-kitty"), TerminalKind::kKitty, cursorOnly},
      {"Alacritty", Term("alacritty"), TerminalKind::kAlacritty, cursorOnly},
      {"rxvt-unicode", Term("rxvt-unicode-256color"), TerminalKind::kRxvt, {false, false, true}},
      {"screen in xterm", With(Xterm(), &TerminalEnvironment::insideScreen), TerminalKind::kScreen,
       none},
      {"screen by its TERM", Term("screen-256color"), TerminalKind::kScreen, none},
      {"tmux in xterm", With(Xterm(), &TerminalEnvironment::insideTmux), TerminalKind::kTmux,
       cursorOnly},
      {"the Linux console", Term("linux"), TerminalKind::kLinuxConsole, none},
      {"vt220", Term("vt220"), TerminalKind::kOther, none},
  };
  for (const KindCase& c : cases) {
    const TerminalKind kind = KindOf(c.environment);
    EXPECT_EQ(kind, c.kind) << c.name;
    // The extras are looked up from the computed kind, not the expected one, so a wrong kind can
    // make the checks below fail as well.
    const TerminalExtras extras = ExtrasOf(kind);
    EXPECT_EQ(extras.xtermAltMode, c.extras.xtermAltMode) << c.name;
    EXPECT_EQ(extras.cursorStyle, c.extras.cursorStyle) << c.name;
    EXPECT_EQ(extras.growsWhenAsked, c.extras.growsWhenAsked) << c.name;
  }
}

// One call of ChooseColourDepth: its three inputs in the order of the arguments, then the depth
// expected.
struct DepthCase {
  const char* name;
  EntryColours entry;  // colours, colour strings, direct colour
  TerminalEnvironment environment;
  ColourChoice choice;
  ColourDepth depth;
};

TEST(TerminalEnvironmentTest, TheColoursFollowTheEntryTheEnvironmentAndTheChoice) {
  // An entry without colours has -1 here, not 0, and the direct-colour entry has 0x1000000, which
  // is 16777216 or 256 * 256 * 256.
  const EntryColours of256{256, true, false};
  const EntryColours direct{0x1000000, true, true};
  const EntryColours eight{8, true, false};
  const EntryColours none{-1, false, false};
  const auto pc = ColourChoice::kPc;
  const auto theme = ColourChoice::kTerminal;
  // Used with both choices below: under kPc the flag gives monochrome, under kTerminal the user's
  // explicit choice outranks it and gives sixteen colours.
  const TerminalEnvironment noColour = With(Term("xterm-256color"), &TerminalEnvironment::noColour);
  // With kPc, a COLORTERM of truecolor or 24bit lifts even an 8-colour entry to direct colour, but
  // not inside screen and not where the entry has no colours at all. With kTerminal the depth
  // stops at sixteen: the direct entry drops to sixteen, while the 8-colour one stays at eight.
  // Xterm itself gets sixteen although its entry names only eight.
  const DepthCase cases[] = {
      {"direct-colour entry", direct, Term("xterm-direct"), pc, ColourDepth::kDirect},
      {"COLORTERM truecolor", of256, ColourTerm(Term("xterm-256color"), "truecolor"), pc,
       ColourDepth::kDirect},
      {"COLORTERM 24bit", eight, ColourTerm(Term("xterm"), "24bit"), pc, ColourDepth::kDirect},
      {"COLORTERM of another kind", of256, ColourTerm(Term("xterm-256color"), "yes"), pc,
       ColourDepth::kOf256},
      {"screen passes COLORTERM on", of256,
       ColourTerm(With(Term("screen-256color"), &TerminalEnvironment::insideScreen), "truecolor"),
       pc, ColourDepth::kOf256},
      {"tmux takes direct colour", of256,
       ColourTerm(With(Term("tmux-256color"), &TerminalEnvironment::insideTmux), "truecolor"), pc,
       ColourDepth::kDirect},
      {"256 colours", of256, Term("xterm-256color"), pc, ColourDepth::kOf256},
      {"16 colours", {16, true, false}, Term("xterm-16color"), pc, ColourDepth::kSixteen},
      {"8 colours", eight, Term("linux"), pc, ColourDepth::kEight},
      {"xterm itself under TERM=xterm", eight,
       With(Term("xterm"), &TerminalEnvironment::xtermVersion), pc, ColourDepth::kSixteen},
      {"the theme's colours", direct, ColourTerm(Term("xterm-direct"), "truecolor"), theme,
       ColourDepth::kSixteen},
      {"the theme's 8 colours", eight, Term("linux"), theme, ColourDepth::kEight},
      {"NO_COLOR", of256, noColour, pc, ColourDepth::kMonochrome},
      {"NO_COLOR empty is not set", of256, Term("xterm-256color"), pc, ColourDepth::kOf256},
      {"the theme's colours asked for over NO_COLOR", of256, noColour, theme,
       ColourDepth::kSixteen},
      {"no colours", none, Term("vt220"), pc, ColourDepth::kMonochrome},
      {"no colours, COLORTERM set", none, ColourTerm(Term("vt220"), "truecolor"), pc,
       ColourDepth::kMonochrome},
  };
  for (const DepthCase& c : cases) {
    EXPECT_EQ(ChooseColourDepth(c.entry, c.environment, c.choice), c.depth) << c.name;
  }
}

}  // namespace
}  // namespace lw::platform
