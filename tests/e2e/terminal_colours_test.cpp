// The form on terminals of each colour depth, on one too small to show it,
// and on one that draws the characters of ambiguous width two cells wide.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/order_form.h"
#include "e2e/pty_terminal.h"
#include "e2e/terminal_as_found.h"

namespace lw::e2e {
namespace {

struct ColourCase {
  const char* name;
  std::vector<std::string> environment;
  std::vector<std::string> arguments;
  ColourForm form;  // how every cell's colours are sent
};

class ColourDepthTest : public testing::TestWithParam<ColourCase> {};

// In every depth each cell shows the PC's colour: by its own RGB value where
// the terminal takes direct colour, by the nearest of 256 where it has them,
// by the theme's palette when the user asks for it.
TEST_P(ColourDepthTest, EveryCellShowsThePcColourInTheDepthsOwnForm) {
  LaunchOptions options;
  options.environment = GetParam().environment;
  options.arguments = GetParam().arguments;
  PtyTerminal terminal(options);
  ASSERT_TRUE(WaitForBlankForm(terminal));
  const ScreenSnapshot s = terminal.Screen();
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      ASSERT_EQ(s.Cell(row, column).colourForm, GetParam().form)
          << "row " << row << ", column " << column;
    }
  }
  EXPECT_TRUE(s.AttrRunIs(1, 1, 5, 23)) << s.DescribeAttrs(1);     // light grey on blue
  EXPECT_TRUE(s.AttrRunIs(6, 1, 80, 49)) << s.DescribeAttrs(6);    // blue on cyan
  EXPECT_EQ(s.Attr(7, 69), 4) << s.DescribeAttrs(7);               // red rule
  EXPECT_TRUE(s.AttrRunIs(21, 1, 70, 78)) << s.DescribeAttrs(21);  // yellow on red
  EXPECT_TRUE(s.AttrRunIs(25, 1, 18, 63)) << s.DescribeAttrs(25);  // white on cyan
}

INSTANTIATE_TEST_SUITE_P(
    Depths,
    ColourDepthTest,
    testing::Values(ColourCase{"DirectColour", {"COLORTERM=truecolor"}, {}, ColourForm::kRgb},
                    ColourCase{"Of256", {}, {}, ColourForm::kOf256},
                    ColourCase{"ThemeAskedFor",
                               {"COLORTERM=truecolor"},
                               {"--colours=terminal"},
                               ColourForm::kPalette}),
    [](const testing::TestParamInfo<ColourCase>& param) { return std::string(param.param.name); });

// Whether one of the SGR sequences in `output` has the parameter `wanted`
// (the program sends several in one where it can).
bool SgrHasParameter(const std::string& output, std::string_view wanted) {
  for (std::size_t at = output.find("\x1b["); at != std::string::npos;
       at = output.find("\x1b[", at + 1)) {
    const std::size_t end = output.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || output[end] != 'm') {
      continue;
    }
    const std::string_view parameters = std::string_view(output).substr(at + 2, end - at - 2);
    for (std::size_t first = 0; first <= parameters.size();) {
      const std::size_t last = std::min(parameters.find(';', first), parameters.size());
      if (parameters.substr(first, last - first) == wanted) {
        return true;
      }
      first = last + 1;
    }
  }
  return false;
}

// TERM=xterm says 8 colours; xterm itself has 16: the bright colours are
// sent as colours (SGR 90 to 97), not as bold, and the form looks the same.
TEST(EightColourTermTest, XtermItselfShowsBrightColoursAsColours) {
  for (const bool xterm : {false, true}) {
    SCOPED_TRACE(xterm ? "xterm itself" : "another terminal");
    LaunchOptions options = WithTerm("xterm");
    if (xterm) {
      options.environment = {"XTERM_VERSION=XTerm(379)"};
    }
    PtyTerminal terminal(options);
    ASSERT_TRUE(WaitForBlankForm(terminal));
    EXPECT_TRUE(terminal.Screen().AttrRunIs(21, 1, 70, 78));  // yellow on red
    const bool brightYellow = SgrHasParameter(terminal.Output(), "93");
    const bool bold = SgrHasParameter(terminal.Output(), "1");
    EXPECT_EQ(brightYellow, xterm);
    EXPECT_EQ(bold, !xterm);
  }
}

// NO_COLOR: no colour is sent; the form looks as on a monochrome display,
// the field being edited in reverse, the bright texts bold.
TEST(NoColourTest, TheFormHasAMonochromeDisplaysLook) {
  LaunchOptions options;
  options.environment = {"NO_COLOR=1", "COLORTERM=truecolor"};
  PtyTerminal terminal(options);
  // The whole first frame, not only its first row: a pty may hand it over in pieces.
  ASSERT_TRUE(WaitForBlankForm(terminal));
  const ScreenSnapshot s = terminal.Screen();
  EXPECT_TRUE(s.AttrRunIs(1, 1, 5, 0x07)) << s.DescribeAttrs(1);
  EXPECT_TRUE(s.AttrRunIs(1, 6, 2, 0x70)) << s.DescribeAttrs(1);
  EXPECT_TRUE(s.AttrRunIs(25, 1, 18, 0x0F)) << s.DescribeAttrs(25);
  // No SGR sequence sets a colour (30 to 49, 90 to 107).
  const std::string& output = terminal.Output();
  for (std::size_t at = output.find("\x1b["); at != std::string::npos;
       at = output.find("\x1b[", at + 1)) {
    const std::size_t end = output.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || output[end] != 'm') {
      continue;
    }
    std::string parameters = output.substr(at + 2, end - at - 2) + ";";
    for (std::size_t from = 0, to; (to = parameters.find(';', from)) != std::string::npos;
         from = to + 1) {
      const int value = to > from ? std::stoi(parameters.substr(from, to - from)) : 0;
      EXPECT_FALSE((value >= 30 && value <= 49) || (value >= 90 && value <= 107))
          << "colour " << value << " at byte " << at;
    }
  }
}

class NoticeKeyTest : public testing::TestWithParam<const char*> {};

// At 80 x 24, on a terminal not known to grow its window, the notice says
// what to do; Q or Ctrl-C there ends the program with exit code 0 and the
// terminal as found.
TEST_P(NoticeKeyTest, EndsTheProgramFromTheNotice) {
  LaunchOptions options;
  options.rows = 24;
  PtyTerminal terminal(options);
  ASSERT_TRUE(terminal.WaitFor(
      [](const ScreenSnapshot& s) {
        return s.HasTextAt(1, 1, "Ledgerwright needs 80 columns by 25 rows") &&
               s.HasTextAt(2, 1, "Make the window one row taller") &&
               s.HasTextAt(3, 1, "Q or Ctrl-C ends the program.");
      },
      "the notice"));
  EXPECT_TRUE(terminal.SizeRequests().empty());
  terminal.Send("x");  // any other key is dropped
  terminal.Send(GetParam());
  ASSERT_TRUE(terminal.WaitForEnd());
  EXPECT_TRUE(terminal.End()->exited) << terminal.End()->Describe();
  EXPECT_EQ(terminal.End()->exitCode, 0);
  ExpectTheScreenModesAsFound(terminal);
  EXPECT_TRUE(SameLineSettings(terminal.LineSettings(), PtyTerminal::FreshLineSettings()));
}

INSTANTIATE_TEST_SUITE_P(Keys,
                         NoticeKeyTest,
                         testing::Values("q", "Q", "\x03"),
                         [](const testing::TestParamInfo<const char*>& param) {
                           return std::string(param.param[0] == '\x03' ? "CtrlC" : "") +
                                  (param.param[0] == 'q' ? "LowerQ" : "") +
                                  (param.param[0] == 'Q' ? "UpperQ" : "");
                         });

// Characters of ambiguous width typed into "Ordered from": their glyphs
// where the terminal draws them one cell wide, their look-alikes where two,
// the columns after them in place; the probe's answer never reaches a field.
TEST(AmbiguousWidthTest, ATerminalThatDrawsThemWideGetsTheLookalikes) {
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "wide" : "narrow");
    LaunchOptions options;
    options.drawsAmbiguousWide = wide;
    PtyTerminal terminal(options);
    ASSERT_TRUE(WaitForBlankForm(terminal));
    for (int field = 0; field < kOrderedFromField; ++field) {
      ASSERT_TRUE(FillHeaderField(terminal, field, ""));
    }
    const FieldPlace orderedFrom = kHeaderFields[kOrderedFromField];
    terminal.Send("\u00bd\u00b1\u00b0A");  // ½±°A
    ASSERT_TRUE(terminal.WaitForCursor(orderedFrom.row, orderedFrom.column + 4));
    EXPECT_EQ(terminal.Screen().Text(orderedFrom.row, orderedFrom.column, 5),
              wide ? "%+oA " : "\u00bd\u00b1\u00b0A ");
    EXPECT_TRUE(terminal.Screen().HasTextAt(1, 1, "Date   /  /"));  // nothing typed there
  }
}

}  // namespace
}  // namespace lw::e2e
