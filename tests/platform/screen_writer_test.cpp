// The bytes of a frame: the screen writer over the strings of an xterm-like
// terminal, starting from a drawn blank screen with the cursor in the day
// field.

#include "platform/terminal/screen_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/parameter_string.h"

// Last: a macro for every capability name.
#include <term.h>

namespace lw::platform {
namespace {

// Returned by value, so a test can clear or replace single strings to describe a lesser terminal
// without touching the others.
TerminalStrings XtermStrings() {
  TerminalStrings s;
  // The %i adds one to both parameters, because the terminal counts from 1 and the writer from 0:
  // row 20, column 70 becomes "21;71".
  s.cup = "\x1b[%i%p1%d;%p2%dH";
  s.hpa = "\x1b[%i%p1%dG";
  s.cuf = "\x1b[%p1%dC";
  s.cub = "\x1b[%p1%dD";
  s.cuu = "\x1b[%p1%dA";
  s.cud = "\x1b[%p1%dB";
  s.cuf1 = "\x1b[C";
  s.cub1 = "\b";
  s.cuu1 = "\x1b[A";
  s.cud1 = "\n";
  s.cr = "\r";
  s.clear = "\x1b[H\x1b[2J";
  // Three ranges: colours 0 to 7 give 30 to 37, 8 to 15 give 90 to 97, and higher ones the 38;5
  // form. Colour 11 is therefore 90 + 3, or 93.
  s.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  s.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  s.colours = 256;
  s.bold = "\x1b[1m";
  s.blink = "\x1b[5m";
  s.rev = "\x1b[7m";
  s.smul = "\x1b[4m";
  s.sgr0 = "\x1b(B\x1b[m";
  s.op = "\x1b[39;49m";
  s.civis = "\x1b[?25l";
  s.cnorm = "\x1b[?12l\x1b[?25h";
  s.cvvis = "\x1b[?12;25h";
  s.cursorStyle = "\x1b[%p1%d q";
  s.autoMargins = true;
  // After a character in the last column the cursor waits there and wraps only when another is
  // written, so the bottom right cell can be drawn without scrolling.
  s.lateWrap = true;
  s.backgroundColourErase = true;
  s.rmam = "\x1b[?7l";
  s.smam = "\x1b[?7h";
  return s;
}

constexpr std::string_view kHide = "\x1b[?25l";
constexpr std::string_view kShow = "\x1b[?12l\x1b[?25h";
// Once the normal cursor is set, showing it again after hiding it.
constexpr std::string_view kReshow = "\x1b[?25h";
constexpr std::string_view kBlankColours = "\x1b(B\x1b[m\x1b[37;40m";

using Cells = std::array<std::uint8_t, 80 * 25 * 2>;

Cells BlankCells() {
  Cells cells{};
  for (std::size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = 0x07;
  }
  return cells;
}

struct CellChange {
  int row;
  int column;
  char character;
  std::uint8_t attr;
};

class Screen {
 public:
  explicit Screen(const TerminalStrings& strings = XtermStrings(),
                  ColourDepth depth = ColourDepth::kSixteen)
      : writer_(strings, depth, GlyphTable(false)) {}

  // `touched`: rows said to be written whole besides the cells changed.
  std::string Frame(const std::vector<CellChange>& changes,
                    FrameCursor cursor,
                    std::uint32_t touched = 0) {
    DisplayChanges written;
    for (int row = 0; row < 25; ++row) {
      if ((touched & (1u << row)) != 0) {
        written.Add(row, 0, 80);
      }
    }
    for (const CellChange& c : changes) {
      const auto at = static_cast<std::size_t>((c.row * 80 + c.column) * 2);
      cells_[at] = static_cast<std::uint8_t>(c.character);
      cells_[at + 1] = c.attr;
      written.Add(c.row, c.column, c.column + 1);
    }
    std::string out;
    writer_.WriteFrame(cells_, written, cursor, out);
    return out;
  }
  ScreenWriter& Writer() { return writer_; }
  Cells& CellsNow() { return cells_; }

 private:
  ScreenWriter writer_;
  Cells cells_ = BlankCells();
};

const FrameCursor kDayField{{0, 5}, CursorLook::kUnderline};

TEST(ScreenWriterTest, TheFirstFrameClearsInTheBlankColoursAndPlacesTheCursor) {
  Screen screen;
  // The clear leaves the cursor at the top left, so five columns to the right reach the day field.
  // The cursor is shown last, once it is in place and has its style.
  EXPECT_EQ(screen.Frame({}, kDayField), std::string(kHide) + std::string(kBlankColours) +
                                             "\x1b[H\x1b[2J" + "\x1b[5C" + "\x1b[4 q" +
                                             std::string(kShow));
}

// Code 0 and 255 show as blanks too: after the clear they are there already.
TEST(ScreenWriterTest, TheFirstFrameSkipsWhatTheClearLeaves) {
  Screen screen;
  EXPECT_EQ(screen.Frame({{3, 0, '\0', 0x07}, {3, 1, '\xff', 0x07}, {3, 2, ' ', 0x70}}, kDayField),
            std::string(kHide) + std::string(kBlankColours) + "\x1b[H\x1b[2J" + "\x1b[4;3H" +
                "\x1b[30;47m \x1b[1;6H\x1b[4 q" + std::string(kShow));
}

struct FrameCase {
  const char* name;
  std::vector<CellChange> changes;
  FrameCursor cursor;
  std::uint32_t touched;  // rows marked touched besides those changed
  std::string bytes;
};

TEST(ScreenWriterTest, SendsOnlyWhatChanged) {
  const std::string hide(kHide);
  const std::string show(kReshow);
  const FrameCase cases[] = {
      {"an unchanged row", {}, kDayField, 1u << 3, ""},
      {"nothing, the cursor moved", {}, {{0, 7}, CursorLook::kUnderline}, 0, "\x1b[2C"},
      {"one cell elsewhere",
       {{2, 10, 'Q', 0x07}},
       kDayField,
       0,
       hide + "\n\n\x1b[5CQ\x1b[1;6H" + show},
      {"a typed key echoed", {{0, 5, 'a', 0x07}}, {{0, 6}, CursorLook::kUnderline}, 0, "a"},
      {"runs, a short gap written over",
       {{4, 2, 'A', 0x07},
        {4, 3, 'B', 0x07},
        {4, 10, 'C', 0x07},
        {4, 11, 'D', 0x07},
        {4, 13, 'E', 0x07}},
       kDayField,
       0,
       hide + "\x1b[5;3HAB\x1b[6CCD E\x1b[1;6H" + show},
      {"attribute changes",
       {{1, 0, 'X', 0x1E}, {1, 1, 'Y', 0x9E}, {1, 2, 'Z', 0x07}},
       kDayField,
       0,
       hide + "\n\r\x1b[93;44mX\x1b[5mY" + std::string(kBlankColours) + "Z\x1b[1;6H" + show},
      {"the insert mode's block", {}, {{0, 5}, CursorLook::kBlock}, 0, "\x1b[2 q"},
      {"the cursor hidden", {}, {{0, 5}, CursorLook::kHidden}, 0, hide},
  };
  for (const FrameCase& c : cases) {
    Screen screen;
    screen.Frame({}, kDayField);
    EXPECT_EQ(screen.Frame(c.changes, c.cursor, c.touched), c.bytes) << c.name;
  }
}

// How many glyphs of a frame's bytes are written while the cursor is in view
// (it is at the start of a frame that follows a shown one): the cursor
// strings above switch it, escape sequences and control characters write no
// glyph.
int GlyphsWrittenInView(std::string_view bytes) {
  bool inView = true;
  int glyphs = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::string_view rest = bytes.substr(i);
    if (rest.starts_with(kHide) || rest.starts_with(kShow) || rest.starts_with(kReshow)) {
      inView = !rest.starts_with(kHide);
      i += rest.starts_with(kHide) ? kHide.size()
                                   : (rest.starts_with(kShow) ? kShow.size() : kReshow.size());
    } else if (rest.starts_with("\x1b[")) {
      i += 2;  // to the final byte of the control sequence
      while (i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7E)) {
        ++i;
      }
      ++i;
    } else if (rest.starts_with("\x1b")) {
      i += 3;  // a character set: ESC ( B
    } else {
      glyphs += inView && static_cast<unsigned char>(bytes[i]) >= 0x20 ? 1 : 0;
      ++i;
    }
  }
  return glyphs;
}

// The cursor is out of sight while cells change, so that it is not seen
// running through them, and in view again at the end; only changes on the
// row the cursor stood on before the frame and the row it stands on after it
// (a typed key's echo, a field restored or recoloured there, the field left
// and the field entered) are written with the cursor in view: it is seen
// leaving the one row for the other. The cursor stands in the day field,
// (0, 5).
TEST(ScreenWriterTest, TheCursorIsOutOfSightWhileCellsChangeButOnItsOwnRows) {
  struct SightCase {
    const char* name;
    std::vector<CellChange> changes;
    FrameCursor cursor;
    int glyphsInView;
  };
  const SightCase cases[] = {
      {"a typed key's echo", {{0, 5, 'a', 0x07}}, {{0, 6}, CursorLook::kUnderline}, 1},
      {"a rubbed-out key's echo", {{0, 4, ' ', 0x70}}, {{0, 4}, CursorLook::kUnderline}, 1},
      {"the cursor's row behind it", {{0, 2, 'a', 0x07}}, {{0, 6}, CursorLook::kUnderline}, 1},
      {"the cursor's row beyond it", {{0, 9, 'a', 0x07}}, {{0, 6}, CursorLook::kUnderline}, 1},
      {"a field recoloured on the cursor's row",
       {{0, 1, 'a', 0x70}, {0, 2, 'b', 0x70}, {0, 30, 'c', 0x70}},
       kDayField,
       3},
      {"another row", {{3, 5, 'a', 0x07}}, kDayField, 0},
      {"the cursor's row and the next",
       {{0, 5, 'a', 0x07}, {1, 5, 'b', 0x07}},
       {{0, 6}, CursorLook::kUnderline},
       0},
      {"the row the cursor goes to", {{2, 5, 'a', 0x07}}, {{2, 6}, CursorLook::kUnderline}, 1},
      {"the row the cursor leaves", {{0, 5, 'a', 0x07}}, {{3, 5}, CursorLook::kUnderline}, 1},
      {"the field left and the field entered",
       {{0, 1, 'a', 0x70}, {3, 5, 'b', 0x07}, {3, 6, 'c', 0x07}},
       {{3, 5}, CursorLook::kUnderline},
       3},
      {"the rows left and entered and a third",
       {{0, 1, 'a', 0x70}, {2, 9, 'b', 0x07}, {3, 5, 'c', 0x07}},
       {{3, 5}, CursorLook::kUnderline},
       0},
      {"a typed key, the cursor hidden", {{0, 5, 'a', 0x07}}, {{0, 6}, CursorLook::kHidden}, 0},
  };
  for (const SightCase& c : cases) {
    Screen screen;
    screen.Frame({}, kDayField);
    const std::string bytes = screen.Frame(c.changes, c.cursor);
    EXPECT_EQ(GlyphsWrittenInView(bytes), c.glyphsInView) << c.name << ": " << bytes;
    if (c.glyphsInView == 0) {
      EXPECT_TRUE(bytes.starts_with(kHide)) << c.name << ": " << bytes;
      EXPECT_EQ(bytes.ends_with(kReshow), c.cursor.look != CursorLook::kHidden)
          << c.name << ": " << bytes;
    } else {
      EXPECT_EQ(bytes.find(kHide), std::string::npos) << c.name << ": " << bytes;
    }
  }
  // A whole frame drawn anew, the cursor where it was.
  Screen screen;
  screen.Frame({{3, 3, 'K', 0x07}}, kDayField);
  screen.Writer().Forget();
  const std::string again = screen.Frame({}, kDayField);
  EXPECT_EQ(GlyphsWrittenInView(again), 0) << again;
  EXPECT_TRUE(again.ends_with(kShow)) << again;
}

TEST(ScreenWriterTest, CellsNotWrittenAreNotLookedAt) {
  Screen screen;
  screen.Frame({}, kDayField);
  auto& cells = screen.CellsNow();
  cells[(10 * 80 + 3) * 2] = 'W';
  cells[(10 * 80 + 5) * 2] = 'X';
  std::string out;
  screen.Writer().WriteFrame(cells, {}, kDayField, out);
  EXPECT_EQ(out, "");
  DisplayChanges written;
  written.Add(10, 0, 4);  // the W, not the X
  screen.Writer().WriteFrame(cells, written, kDayField, out);
  EXPECT_EQ(out, std::string(kHide) + "\x1b[11;4HW\x1b[1;6H" + std::string(kReshow));
}

TEST(ScreenWriterTest, NothingIsResetAfterAFrame) {
  Screen screen;
  screen.Frame({}, kDayField);
  const std::string first = screen.Frame({{5, 0, 'A', 0x1E}}, kDayField);
  EXPECT_EQ(first.find("\x1b[m"), std::string::npos) << first;
  // The colours stay set: the next cell in them needs none.
  const std::string second = screen.Frame({{6, 0, 'B', 0x1E}}, kDayField);
  // Six lines down from row 0 and a carriage return reach row 6, column 0. The B follows with no
  // colour string, since the frame before left 0x1E set.
  EXPECT_EQ(second, std::string(kHide) + "\x1b[6B\rB\x1b[1;6H" + std::string(kReshow));
}

TEST(ScreenWriterTest, TheCursorMovesTheCheapestWay) {
  TerminalStrings strings = XtermStrings();
  const CursorMoves moves(strings);
  struct MoveCase {
    std::optional<CellPosition> from;
    CellPosition to;
    std::string bytes;
  };
  const MoveCase cases[] = {
      {std::nullopt, {0, 0}, "\x1b[1;1H"},
      {CellPosition{3, 4}, {3, 4}, ""},
      {CellPosition{3, 4}, {3, 5}, "\x1b[C"},
      {CellPosition{3, 4}, {3, 2}, "\b\b"},
      {CellPosition{3, 40}, {3, 0}, "\r"},
      {CellPosition{3, 40}, {3, 1}, "\x1b[2G"},
      {CellPosition{3, 4}, {4, 4}, "\n"},
      {CellPosition{3, 4}, {2, 4}, "\x1b[A"},
      {CellPosition{3, 4}, {20, 70}, "\x1b[21;71H"},
      {CellPosition{3, 4}, {3, 60}, "\x1b[56C"},
  };
  // The same moves where the absolute move is one the terminfo library
  // formats (not formatted ahead).
  strings.cup = "\x1b[%p1%{1}%+%d;%p2%{1}%+%dH";
  const CursorMoves formatted(strings);
  for (const MoveCase& c : cases) {
    for (const CursorMoves* m : {&moves, &formatted}) {
      std::string out;
      m->Append(out, c.from, c.to);
      EXPECT_EQ(out, c.bytes) << c.to.row << "," << c.to.column;
    }
  }
  // The moves planned from the tables formatted ahead are those weighed
  // move by move, between cells all over the screen: on this terminal, and
  // on one without steps up or left or a move to a column, where some
  // relative moves cannot be made.
  TerminalStrings fewer = XtermStrings();
  fewer.cuu = fewer.cuu1 = fewer.cub = fewer.cub1 = fewer.hpa = "";
  TerminalStrings fewerFormatted = fewer;
  fewerFormatted.cup = strings.cup;
  const CursorMoves fewerMoves(fewer);
  const CursorMoves fewerWeighed(fewerFormatted);
  for (const auto& [tabled, weighedMoves] :
       {std::pair{&moves, &formatted}, std::pair{&fewerMoves, &fewerWeighed}}) {
    int differing = 0;
    for (int from = 0; from < 80 * 25; from += 7) {
      for (int to = 0; to < 80 * 25; to += 3) {
        const CellPosition a{from / 80, from % 80};
        const CellPosition b{to / 80, to % 80};
        std::string planned;
        std::string weighed;
        tabled->Append(planned, a, b);
        weighedMoves->Append(weighed, a, b);
        differing += planned != weighed ? 1 : 0;
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

TEST(ScreenWriterTest, TheUsualTemplatesAreFormattedAsTheTerminfoLibraryDoes) {
  // The last template has an escaped percent sign and takes its second parameter first, so neither
  // can be handled by simply filling in numbers from left to right.
  const char* templates[] = {"\x1b[%i%p1%d;%p2%dH", "\x1b[%p1%dC", "\x1b[%p1%d q", "\x1b[%i%p1%dG",
                             "%%\x1b[%p2%d;%p1%dx"};
  for (const char* t : templates) {
    const ParameterString fast(t);
    for (const auto& [p1, p2] : {std::pair{0, 0}, {4, 9}, {24, 79}, {123, 7}}) {
      // The terminfo library's own tiparm is the reference here, so no expected strings are
      // written out.
      EXPECT_EQ(fast.Format(p1, p2), std::string(tiparm(t, p1, p2))) << t;
    }
  }
  // These templates hold conditions and arithmetic, unlike those above: 11 is in the middle range
  // and gives 9 followed by 11 - 8.
  EXPECT_EQ(ParameterString(XtermStrings().setaf).Format(11), "\x1b[93m");
  EXPECT_EQ(ParameterString(XtermStrings().setab).Format(4), "\x1b[44m");
}

TEST(ScreenWriterTest, EightColoursShowBrightAsBoldAndMonochromeAsAMonochromeDisplay) {
  TerminalStrings eight = XtermStrings();
  eight.setaf = "\x1b[3%p1%dm";
  eight.setab = "\x1b[4%p1%dm";
  eight.colours = 8;
  Screen colours(eight, ColourDepth::kEight);
  colours.Frame({}, kDayField);
  EXPECT_EQ(colours.Frame({{0, 5, 'Y', 0x1E}}, {{0, 6}, CursorLook::kUnderline}), "\x1b[1;33;44mY");

  TerminalStrings mono = XtermStrings();
  mono.setaf.clear();
  mono.setab.clear();
  mono.colours = -1;
  Screen monochrome(mono, ColourDepth::kMonochrome);
  const std::string first = monochrome.Frame({}, kDayField);
  EXPECT_NE(first.find("\x1b(B\x1b[m\x1b[H\x1b[2J"), std::string::npos) << first;
  EXPECT_EQ(
      monochrome.Frame({{0, 5, 'R', 0x70}, {0, 6, 'H', 0x00}}, {{0, 7}, CursorLook::kUnderline}),
      "\x1b[7mR\x1b(B\x1b[m ");
}

TEST(ScreenWriterTest, TheLinuxConsoleShowsTheBlockAsItsVeryVisibleCursor) {
  TerminalStrings console = XtermStrings();
  // With no style string, the cursor's shape can only be chosen by which show string is sent:
  // cvvis for the block and cnorm for the underline.
  console.cursorStyle.clear();
  console.blockAsVeryVisible = true;
  console.civis = "\x1b[?25l\x1b[?1c";
  console.cnorm = "\x1b[?25h\x1b[?0c";
  console.cvvis = "\x1b[?25h\x1b[?8c";
  Screen screen(console);
  const std::string first = screen.Frame({}, kDayField);
  EXPECT_TRUE(first.ends_with("\x1b[5C\x1b[?25h\x1b[?0c")) << first;
  EXPECT_EQ(screen.Frame({}, {{0, 5}, CursorLook::kBlock}), "\x1b[?25h\x1b[?8c");
  EXPECT_EQ(screen.Frame({}, {{0, 5}, CursorLook::kUnderline}), "\x1b[?25h\x1b[?0c");
}

TEST(ScreenWriterTest, TheBottomRightCellNeverScrollsTheScreen) {
  TerminalStrings early = XtermStrings();
  // This terminal wraps as soon as the last column is written, so a character in the bottom right
  // cell would scroll the whole screen. Wrapping is turned off just for that character and on
  // again after it.
  early.lateWrap = false;
  Screen withMargins(early);
  withMargins.Frame({}, kDayField);
  EXPECT_EQ(withMargins.Frame({{24, 79, 'Z', 0x07}}, kDayField),
            std::string(kHide) + "\x1b[25;80H\x1b[?7lZ\x1b[?7h\x1b[1;6H" + std::string(kReshow));

  // If wrapping cannot be turned off, the last cell is left out: Y in column 78 is sent, but Z
  // never is.
  early.rmam.clear();
  Screen without(early);
  without.Frame({}, kDayField);
  EXPECT_EQ(without.Frame({{24, 79, 'Z', 0x07}, {24, 78, 'Y', 0x07}}, kDayField),
            std::string(kHide) + "\x1b[25;79HY\x1b[1;6H" + std::string(kReshow));
}

TEST(ScreenWriterTest, WithoutBackgroundColourEraseEveryCellIsDrawn) {
  TerminalStrings strings = XtermStrings();
  // An erase may then leave a background other than the one set, so the clear cannot be counted on
  // for blanks and each of the 2000 cells is written.
  strings.backgroundColourErase = false;
  Screen screen(strings);
  const std::string first = screen.Frame({}, kDayField);
  // Every blank, and the one in the cursor style.
  EXPECT_EQ(std::count(first.begin(), first.end(), ' '), 80 * 25 + 1);
}

TEST(ScreenWriterTest, GlyphsInUtf8OrAsciiLookalikes) {
  // The locale has to be UTF-8 while the tables are built. It is set back to "C" before the first
  // glyph is asked for, so the glyphs must not depend on the locale at that point.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  const GlyphTable unicode(true);
  const GlyphTable ascii(false);
  std::setlocale(LC_CTYPE, "C");
  EXPECT_EQ(unicode.Of(0x10), "►");
  EXPECT_EQ(unicode.Of(0xC9), "╔");
  EXPECT_EQ(unicode.Of(0x7F), "⌂");
  EXPECT_EQ(unicode.Of('A'), "A");
  EXPECT_EQ(ascii.Of(0x10), ">");
  EXPECT_EQ(ascii.Of(0xCD), "=");
  EXPECT_EQ(ascii.Of(0xDB), "#");
}

TEST(ScreenWriterTest, ANoticeAndAForgottenScreenAreDrawnAnew) {
  Screen screen;
  screen.Frame({{3, 3, 'K', 0x07}}, kDayField);
  std::string notice;
  screen.Writer().WriteNotice(std::vector<std::string>{"too small", "do this"}, notice);
  // Each line at the start of its row; the cursor then below them.
  EXPECT_EQ(notice, std::string(kHide) + "\x1b[H\x1b[2Jtoo small\x1b[2;1Hdo this\x1b[3;1H");
  const std::string again = screen.Frame({}, kDayField);
  EXPECT_TRUE(again.starts_with("\x1b[H\x1b[2J\x1b[4;4HK")) << again;
  screen.Writer().Forget();
  const std::string forgotten = screen.Frame({}, kDayField);
  EXPECT_TRUE(forgotten.starts_with(std::string(kHide) + std::string(kBlankColours))) << forgotten;
  EXPECT_NE(forgotten.find("\x1b[4 q"), std::string::npos);
}

}  // namespace
}  // namespace lw::platform
