// The output routines against the text buffer, and adapter detection over a
// table of adapter facts.

#include "screen/text_screen.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/cp437.h"
#include "platform/headless/headless_pc.h"
#include "screen/picture_mask.h"
#include "screen/retrace_counting_video.h"
#include "screen/teletype.h"

namespace lw::screen {
namespace {

using platform::AdapterFacts;

// Checks a text screen by driving its output routines against an emulated text buffer and reading
// back characters, attributes and cursor. The fixture tests share one ready-made machine per test,
// while the later tests build their own video from a set of adapter facts, so that one routine can
// be run as on a CGA and as on a colour VGA. Detection turns those facts into an adapter code, a
// segment and a retrace port. The last groups hold the cell routines to two promises: one wait per
// cell on a CGA, and the same resulting cells on both adapters.
struct ScreenTest : ::testing::Test {
  // This member has to stay above screen: members are built in the order of declaration, and
  // screen is built from pc.video.
  platform::HeadlessPc pc;
  TextScreen screen{pc.video};
};

TEST_F(ScreenTest, PrintColoredWritesFromTheCursorAndLeavesIt) {
  // Column 78 leaves room for three of the five characters: a, b and c take columns 78 to 80, d
  // and e go to row 4.
  screen.PlaceCursor(3, 78);
  screen.PrintColored("abcde", 0x1E);
  EXPECT_EQ(screen.CharAt(3, 78), 'a');
  EXPECT_EQ(screen.CharAt(3, 80), 'c');
  // Past column 80 the text goes on at column 1 of the next row.
  EXPECT_EQ(screen.CharAt(4, 1), 'd');
  EXPECT_EQ(screen.CharAt(4, 2), 'e');
  EXPECT_EQ(screen.AttrAt(4, 2), 0x1E);
  // The cursor is still where it was placed, although the text ended on another row. PrintColored
  // reads the cursor as its start and does not advance it.
  EXPECT_EQ(screen.CursorRow(), 3);
  EXPECT_EQ(screen.CursorColumn(), 78);
}

TEST_F(ScreenTest, KeepAttrWritesCharactersOnly) {
  // Gives ten cells a known attribute first, so that a write which touches attributes shows up
  // against 0x4F.
  screen.PaintWindow(2, 1, 2, 10, 0x4F);
  screen.PlaceCursor(2, 1);
  screen.PrintColored("xy", kKeepAttr);
  screen.PlaceCursor(2, 5);
  // The low byte of -1 is 255, which has the same effect here as kKeepAttr.
  screen.PrintColored("zz", -1);  // only the low byte counts
  EXPECT_EQ(screen.CharAt(2, 1), 'x');
  EXPECT_EQ(screen.CharAt(2, 6), 'z');
  // Takes in the four written cells (1, 2, 5 and 6) as well as their neighbours, so neither the
  // text nor the gap may change colour.
  for (int column = 1; column <= 10; ++column) {
    EXPECT_EQ(screen.AttrAt(2, column), 0x4F) << column;
  }
  // Clearing follows the same rule as printing: the characters turn to blanks while the attributes
  // stay.
  screen.ClearWindow(2, 1, 2, 10, kKeepAttr);
  EXPECT_EQ(screen.CharAt(2, 1), ' ');
  EXPECT_EQ(screen.AttrAt(2, 1), 0x4F);
}

TEST_F(ScreenTest, PaintWindowGivesTheValue255NoSpecialMeaning) {
  // In PaintWindow 255 is stored as an ordinary attribute, unlike in PrintColored and ClearWindow,
  // where it means that the old one is kept.
  screen.PaintWindow(1, 1, 1, 1, 255);
  EXPECT_EQ(screen.AttrAt(1, 1), 255);
}

TEST_F(ScreenTest, RectanglesTreatExactlyTheirCells) {
  screen.FillWindow(5, 10, 7, 11, 3, '|');
  // Scans the window and a border one cell wide around it: 20 cells, of which the 6 in rows 5 to 7
  // and columns 10 to 11 must have changed. The others still hold the buffer's initial blank with
  // attribute 7, so an off-by-one on any side fails.
  for (int row = 4; row <= 8; ++row) {
    for (int column = 9; column <= 12; ++column) {
      const bool inside = row >= 5 && row <= 7 && column >= 10 && column <= 11;
      EXPECT_EQ(screen.CharAt(row, column), inside ? '|' : ' ') << row << "," << column;
      EXPECT_EQ(screen.AttrAt(row, column), inside ? 3 : 7) << row << "," << column;
    }
  }
  // A window whose corners coincide is one cell, not an empty one; its left neighbour keeps the
  // bar.
  screen.ClearWindow(6, 11, 6, 11, 0x70);
  EXPECT_EQ(screen.CharAt(6, 11), ' ');
  EXPECT_EQ(screen.AttrAt(6, 11), 0x70);
  EXPECT_EQ(screen.CharAt(6, 10), '|');
}

TEST_F(ScreenTest, DrawBoxFramesAndLeavesTheInside) {
  // Fills exactly the inside of the box drawn next, so a frame that strays inwards by a cell
  // overwrites an x. Cell 2,2 is the first one inside the corner.
  screen.FillWindow(2, 2, 23, 79, 0x11, 'x');
  screen.DrawBox(1, 1, 24, 80, 2, 23);
  EXPECT_EQ(screen.CharAt(1, 1), 201);
  EXPECT_EQ(screen.CharAt(1, 80), 187);
  EXPECT_EQ(screen.CharAt(24, 1), 200);
  EXPECT_EQ(screen.CharAt(24, 80), 188);
  EXPECT_EQ(screen.CharAt(1, 40), 205);
  EXPECT_EQ(screen.CharAt(12, 1), 186);
  EXPECT_EQ(screen.CharAt(12, 80), 186);
  EXPECT_EQ(screen.AttrAt(12, 80), 23);
  EXPECT_EQ(screen.CharAt(12, 40), 'x');
  EXPECT_EQ(screen.AttrAt(2, 2), 0x11);
  EXPECT_EQ(screen.CharAt(25, 1), ' ');

  // A style outside 1 to 4 is taken as the character itself: 178 is used for the corners and sides
  // alike. The inside, columns 4 and 5 of row 4, still stays untouched.
  screen.DrawBox(3, 3, 5, 6, 178, 7);
  for (int column = 3; column <= 6; ++column) {
    EXPECT_EQ(screen.CharAt(3, column), 178);
    EXPECT_EQ(screen.CharAt(5, column), 178);
  }
  EXPECT_EQ(screen.CharAt(4, 3), 178);
  EXPECT_EQ(screen.CharAt(4, 4), 'x');
}

// The lines a box-drawing character shows, by Unicode's names for them:
// 0 none, 1 single, 2 double.
struct Arms {
  // The zero defaults let ArmsOf name just the lines a glyph has.
  int up = 0, down = 0, left = 0, right = 0;
  // Compares the four directions together, so a line too many fails just as a missing one does.
  friend bool operator==(const Arms&, const Arms&) = default;
};

// Knows straight lines and corners only. Tees, crosses and anything else give no arms, which can't
// match a frame cell, since each of those needs two.
Arms ArmsOf(char32_t glyph) {
  switch (glyph) {
    case U'\u2500':
      return {.left = 1, .right = 1};
    case U'\u2502':
      return {.up = 1, .down = 1};
    case U'\u250C':
      return {.down = 1, .right = 1};
    case U'\u2510':
      return {.down = 1, .left = 1};
    case U'\u2514':
      return {.up = 1, .right = 1};
    case U'\u2518':
      return {.up = 1, .left = 1};
    case U'\u2550':
      return {.left = 2, .right = 2};
    case U'\u2551':
      return {.up = 2, .down = 2};
    case U'\u2552':
      return {.down = 1, .right = 2};
    case U'\u2553':
      return {.down = 2, .right = 1};
    case U'\u2554':
      return {.down = 2, .right = 2};
    case U'\u2555':
      return {.down = 1, .left = 2};
    case U'\u2556':
      return {.down = 2, .left = 1};
    case U'\u2557':
      return {.down = 2, .left = 2};
    case U'\u2558':
      return {.up = 1, .right = 2};
    case U'\u2559':
      return {.up = 2, .right = 1};
    case U'\u255A':
      return {.up = 2, .right = 2};
    case U'\u255B':
      return {.up = 1, .left = 2};
    case U'\u255C':
      return {.up = 2, .left = 1};
    case U'\u255D':
      return {.up = 2, .left = 2};
    default:
      return {};
  }
}

// What the user sees of each style: a closed frame, its corners joining the
// horizontal and vertical lines in the style's weights, no line leading out
// of the frame or into it.
TEST_F(ScreenTest, EachBoxStyleDrawsAClosedFrame) {
  struct Case {
    int style;
    int horizontal, vertical;  // the weights of the lines
  };
  // Styles 3 and 4 mix the weights: 3 has double horizontals with single verticals, 4 the reverse.
  const Case cases[] = {{1, 1, 1}, {2, 2, 2}, {3, 2, 1}, {4, 1, 2}};
  // Four rows by five columns give each side at least two cells between its corners, so straight
  // pieces are tested as well as corners. The styles are drawn over one another in the same place.
  constexpr int kTop = 10, kBottom = 13, kLeft = 20, kRight = 24;
  for (const Case& c : cases) {
    screen.DrawBox(kTop, kLeft, kBottom, kRight, static_cast<std::int16_t>(c.style), 7);
    for (int row = kTop; row <= kBottom; ++row) {
      for (int column = kLeft; column <= kRight; ++column) {
        const bool onSide = column == kLeft || column == kRight;
        const bool onTopOrBottom = row == kTop || row == kBottom;
        if (!onSide && !onTopOrBottom) {
          continue;
        }
        // An arm is expected only towards a neighbour on the frame. In style 3 the cell at 10,20
        // is on the left side and the top, so up and left are 0, down is 1 and right is 2, which
        // is U+2552. At 11,20 only up and down remain.
        const Arms expected{.up = onSide && row > kTop ? c.vertical : 0,
                            .down = onSide && row < kBottom ? c.vertical : 0,
                            .left = onTopOrBottom && column > kLeft ? c.horizontal : 0,
                            .right = onTopOrBottom && column < kRight ? c.horizontal : 0};
        EXPECT_EQ(ArmsOf(platform::Cp437ToUnicode(screen.CharAt(row, column))), expected)
            << "style " << c.style << " at " << row << "," << column;
      }
    }
  }
}

TEST_F(ScreenTest, ClearScreenKeepsRow25AndHomesTheCursor) {
  screen.FillWindow(1, 1, 25, 80, 0x1F, '#');
  screen.PlaceCursor(10, 10);
  // Foreground 14 on background 1 makes 14 + 1 * 16 = 30, the attribute that ClearScreen then
  // gives to the cleared rows.
  screen.SetTextColour(14, 1);
  EXPECT_EQ(screen.TextColour(), 14 + 16);
  screen.ClearScreen();
  EXPECT_EQ(screen.CharAt(24, 80), ' ');
  EXPECT_EQ(screen.AttrAt(1, 1), 30);
  // Row 25 lies outside the cleared area, so both its character and its attribute survive from the
  // fill.
  EXPECT_EQ(screen.CharAt(25, 1), '#');
  EXPECT_EQ(screen.AttrAt(25, 80), 0x1F);
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST_F(ScreenTest, TeletypeWrapsAndScrollsAtTheBottom) {
  screen.FillWindow(1, 1, 1, 80, 7, 'A');
  screen.FillWindow(2, 1, 2, 80, 7, 'B');
  screen.PlaceCursor(25, 1);
  screen.SetTextColour(7, 0);
  // "end" lands on row 25, and the line feed there scrolls everything up by one: the B row becomes
  // row 1 and "end" row 24. "next" then fills columns 1 to 4 of the fresh bottom row, leaving the
  // cursor at column 5.
  WriteTeletype(screen, "end\r\nnext");
  EXPECT_EQ(screen.CharAt(1, 1), 'B');
  EXPECT_EQ(screen.CharAt(24, 1), 'e');
  EXPECT_EQ(screen.CharAt(25, 1), 'n');
  EXPECT_EQ(screen.CharAt(25, 5), ' ');
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.CursorColumn(), 5);
}

// One row of the detection table: the facts given and the three results expected. A retracePort of
// 0 stands for an adapter on which output does not wait.
struct DetectionCase {
  const char* name;
  AdapterFacts facts;
  std::uint8_t adapterCode;
  std::uint16_t segment;
  std::uint16_t retracePort;
};

AdapterFacts Facts(std::uint8_t crtc,
                   bool hercules,
                   platform::DisplayCombination combination,
                   platform::EgaInformation ega) {
  AdapterFacts facts;
  facts.crtcBaseByte = crtc;
  facts.herculesStatusToggles = hercules;
  facts.displayCombination = combination;
  facts.egaInformation = ega;
  return facts;
}

constexpr platform::DisplayCombination kNoCombination{0, 0};
// The second value tells absence from presence in the table: it is 0x10 here and 0 in the rows
// that describe an EGA.
constexpr platform::EgaInformation kNoEga{0, 0x10, 0};

TEST(DetectVideo, EveryAdapterCodeIsReachable) {
  // The rows cover codes 1 to 10. A display combination starting with 0x1A decides by its second
  // value, even where the CRTC byte suggests otherwise: MCGA mono has 0xD4 and still gives 8. In
  // the rows built by Facts the segment follows the CRTC byte, 0xB000 for 0xB4 and 0xB800 for
  // 0xD4, and only the CGA gets a retrace port.
  const DetectionCase cases[] = {
      {"MDA", Facts(0xB4, false, kNoCombination, kNoEga), 1, 0xB000, 0},
      {"Hercules", Facts(0xB4, true, kNoCombination, kNoEga), 2, 0xB000, 0},
      {"CGA", Facts(0xD4, false, kNoCombination, kNoEga), 3, 0xB800, 0x3DA},
      {"EGA mono", Facts(0xB4, false, kNoCombination, {1, 0, 0x00}), 4, 0xB000, 0},
      {"EGA colour", Facts(0xD4, false, kNoCombination, {0, 0, 0x09}), 5, 0xB800, 0},
      {"VGA mono", Facts(0xB4, false, {0x1A, 7}, kNoEga), 6, 0xB000, 0},
      {"VGA colour", Facts(0xD4, false, {0x1A, 8}, kNoEga), 7, 0xB800, 0},
      {"MCGA mono", Facts(0xD4, false, {0x1A, 0x0B}, kNoEga), 8, 0xB800, 0},
      {"MCGA colour", Facts(0xD4, false, {0x1A, 0x0C}, kNoEga), 9, 0xB800, 0},
      {"EGA both switches", Facts(0xD4, false, kNoCombination, {0, 0, 0x06}), 10, 0xB800, 0},
      // Both switches with a monochrome mode fall through to the CRTC test.
      {"EGA mono both switches", Facts(0xB4, false, kNoCombination, {1, 0, 0x06}), 1, 0xB000, 0},
      {"default facts", AdapterFacts::ColourVga(), 7, 0xB800, 0},
      {"monochrome facts", AdapterFacts::MonochromeAdapter(), 1, 0xB000, 0},
  };
  for (const DetectionCase& c : cases) {
    // Each row gets its own video and screen, so a detection already done can't carry over to the
    // next.
    platform::EmulatedVideo video(c.facts);
    TextScreen screen(video);
    EXPECT_FALSE(screen.Detected());
    screen.DetectVideo();
    EXPECT_EQ(screen.AdapterCode(), c.adapterCode) << c.name;
    EXPECT_EQ(screen.VideoSegment(), c.segment) << c.name;
    EXPECT_EQ(screen.RetracePort(), c.retracePort) << c.name;
  }
}

TEST(DetectVideo, RunsOnceAndBeforeTheFirstOutput) {
  platform::EmulatedVideo video;
  TextScreen screen(video);
  // Placing the cursor does not set off detection; the first print does, without an explicit call
  // to DetectVideo.
  screen.PlaceCursor(1, 1);
  EXPECT_FALSE(screen.Detected());
  screen.PrintColored("x", 7);
  EXPECT_TRUE(screen.Detected());
  EXPECT_EQ(screen.AdapterCode(), 7);
  EXPECT_EQ(screen.VideoSegment(), 0xB800);
}

TEST(DetectVideo, OutputOnACgaStillReachesTheBuffer) {
  platform::EmulatedVideo video(Facts(0xD4, false, kNoCombination, kNoEga));
  TextScreen screen(video);
  // The clear has to detect the CGA by itself before it writes. The last cell is then read from
  // the video directly, not back through the screen.
  screen.ClearWindow(1, 1, 2, 80, 0x17);
  EXPECT_EQ(screen.RetracePort(), 0x3DA);
  EXPECT_EQ(video.AttrAt(2, 80), 0x17);
}

// On a CGA every cell is accessed inside one retrace wait of its own, its
// character and attribute together; elsewhere there is no wait at all.
TEST(RetraceWait, OnePerCellOnACga) {
  struct Case {
    const char* name;
    std::function<void(TextScreen&)> output;
    int cgaWaits;
  };
  // The figures count cells, not accesses. A box of 3 by 3 costs 8 because its centre is left
  // alone, and moving five cells costs 5, as reading the source and writing the target share a
  // wait. The scroll moves 24 rows of 80 and blanks one more, 2000 in all.
  const Case cases[] = {
      {"one cell", [](TextScreen& s) { s.PrintColored("x", 0x1E); }, 1},
      {"one character alone", [](TextScreen& s) { s.PrintColored("x", kKeepAttr); }, 1},
      {"one cell read", [](TextScreen& s) { s.CharAt(1, 1); }, 1},
      {"a row cleared", [](TextScreen& s) { s.ClearWindow(1, 1, 1, 80, 7); }, 80},
      {"six cells filled", [](TextScreen& s) { s.FillWindow(1, 1, 2, 3, 7, 177); }, 6},
      {"six cells painted", [](TextScreen& s) { s.PaintWindow(1, 1, 2, 3, 0x4F); }, 6},
      {"a box of 3 by 3", [](TextScreen& s) { s.DrawBox(1, 1, 3, 3, 1, 7); }, 8},
      {"an amount", [](TextScreen& s) { PrintWithMask(s, "####.##", 7.5f); }, 7},
      {"five cells moved right over themselves",
       [](TextScreen& s) { s.MoveCells(s.CellOffset(1, 1), s.CellOffset(1, 2), 5); }, 5},
      {"a row's attributes alone",
       [](TextScreen& s) { s.WriteAttributes(s.CellOffset(1, 1), 80, 0x1E); }, 80},
      {"two runs filled, not the cells between",
       [](TextScreen& s) {
         const TextScreen::CellRange runs[] = {{s.CellOffset(1, 1), 3}, {s.CellOffset(1, 70), 2}};
         s.FillRuns(runs, {' ', 0});
       },
       5},
      {"a blank field scanned to its start",
       [](TextScreen& s) { s.UpToLastNonBlank(s.CellOffset(1, 1), 10); }, 10},
      {"a scroll of the whole screen",
       [](TextScreen& s) {
         s.PlaceCursor(25, 1);
         WriteTeletype(s, "\n");
       },
       24 * 80 + 80},
  };
  for (const Case& c : cases) {
    for (const bool cga : {true, false}) {
      platform::EmulatedVideo emulated(cga ? Facts(0xD4, false, kNoCombination, kNoEga)
                                           : AdapterFacts::ColourVga());
      testing::RetraceCountingVideo video(emulated);
      TextScreen screen(video);
      // The counter is not reset after this call, so the figures also require that detection
      // itself makes no waits.
      screen.DetectVideo();
      c.output(screen);
      EXPECT_EQ(video.Waits(), cga ? c.cgaWaits : 0) << c.name;
      if (cga) {
        // Checked on the CGA only: elsewhere no wait is made, so there is none for an access to
        // fall inside.
        EXPECT_EQ(video.AccessesOutsideAWait(), 0) << c.name;
      }
    }
  }
}

// The runs of cells do on every adapter what the cells one by one would:
// on a CGA they are taken a cell at a time, elsewhere in one copy.
TEST(CellRuns, AreTheSameOnACgaAndElsewhere) {
  using Cell = TextScreen::Cell;
  struct Case {
    const char* name;
    std::function<void(TextScreen&)> output;
    int row, column;          // the first cell to look at afterwards
    std::string characters;   // from there on
    // Needs at least as many entries as characters has, because the checking loop indexes both
    // with the same i.
    std::vector<Attr> attrs;  // of the same cells
  };
  // Before each case row 1 holds "abcdefgh" in 0x10 to 0x17 from column 1.
  const Case cases[] = {
      {"a run written across the end of a row",
       [](TextScreen& s) {
         // Starting at column 79, x and y finish row 1 and z goes to column 1 of row 2.
         const Cell cells[] = {{'x', 0x4F}, {'y', 0x4E}, {'z', 0x4D}};
         s.WriteCells(s.CellOffset(1, 79), cells);
       },
       1,
       79,
       "xyz",
       {0x4F, 0x4E, 0x4D}},
      {"characters alone keep the attributes",
       [](TextScreen& s) {
         const std::uint8_t text[] = {'1', '2', '3'};
         s.WriteCharacters(s.CellOffset(1, 2), text);
       },
       1,
       1,
       "a123e",
       {0x10, 0x11, 0x12, 0x13, 0x14}},
      {"attributes alone keep the characters",
       [](TextScreen& s) { s.WriteAttributes(s.CellOffset(1, 3), 2, 0x70); },
       1,
       1,
       "abcde",
       {0x10, 0x11, 0x70, 0x70, 0x14}},
      {"runs filled keep the cells between them",
       [](TextScreen& s) {
         // The third run has length 0 and must write nothing, so the h at column 8 keeps its 0x17.
         const TextScreen::CellRange runs[] = {
             {s.CellOffset(1, 2), 2}, {s.CellOffset(1, 6), 1}, {s.CellOffset(1, 8), 0}};
         s.FillRuns(runs, {'-', 0x07});
       },
       1,
       1,
       "a--de-gh",
       {0x10, 0x07, 0x07, 0x13, 0x14, 0x07, 0x16, 0x17}},
      {"cells moved right over themselves, as an insert",
       [](TextScreen& s) { s.MoveCells(s.CellOffset(1, 2), s.CellOffset(1, 3), 5); },
       1,
       1,
       "abbcdef",
       {0x10, 0x11, 0x11, 0x12, 0x13, 0x14, 0x15}},
      {"cells moved left over themselves, as a delete",
       [](TextScreen& s) { s.MoveCells(s.CellOffset(1, 3), s.CellOffset(1, 2), 5); },
       1,
       1,
       "acdefggh",
       {0x10, 0x12, 0x13, 0x14, 0x15, 0x16, 0x16, 0x17}},
  };
  for (const Case& c : cases) {
    for (const bool cga : {true, false}) {
      platform::EmulatedVideo video(cga ? Facts(0xD4, false, kNoCombination, kNoEga)
                                        : AdapterFacts::ColourVga());
      TextScreen screen(video);
      // Gives each cell its own character and attribute, so a cell moved from the wrong place, or
      // parted from its attribute, is noticed. In the overlapping move to the right, a plain copy
      // from the left would repeat the b instead of giving "abbcdef".
      for (int i = 0; i < 8; ++i) {
        screen.WriteCell(screen.CellOffset(1, 1 + i), static_cast<std::uint8_t>('a' + i),
                         static_cast<Attr>(0x10 + i));
      }
      c.output(screen);
      const std::string where = std::string(c.name) + (cga ? " on a CGA" : " on a VGA");
      for (std::size_t i = 0; i < c.characters.size(); ++i) {
        // Turns the position into a cell number from 0, so that a run can pass the end of a row.
        // From 1,79 the third cell is 78 + 2 = 80, which becomes row 2, column 1.
        const int cell = (c.row - 1) * 80 + c.column - 1 + static_cast<int>(i);
        // Reads the video itself, so the result does not depend on the screen's own reading
        // routine.
        EXPECT_EQ(video.CharAt(cell / 80 + 1, cell % 80 + 1), c.characters[i]) << where << " " << i;
        EXPECT_EQ(video.AttrAt(cell / 80 + 1, cell % 80 + 1), c.attrs[i]) << where << " " << i;
      }
    }
  }
}

TEST(CellRuns, UpToLastNonBlankScansFromTheRight) {
  for (const bool cga : {true, false}) {
    platform::EmulatedVideo video(cga ? Facts(0xD4, false, kNoCombination, kNoEga)
                                      : AdapterFacts::ColourVga());
    TextScreen screen(video);
    screen.PlaceCursor(1, 1);
    // Puts a in column 2 and b in column 4, with blanks around them, which gives the scans both
    // inner and trailing blanks.
    screen.PrintColored(" a b  ", 7);
    // The result is a length that includes the last non-blank cell: 4 for the b, with the blank
    // inside the text counted.
    EXPECT_EQ(screen.UpToLastNonBlank(screen.CellOffset(1, 1), 6), 4u);
    EXPECT_EQ(screen.UpToLastNonBlank(screen.CellOffset(1, 1), 2), 2u);
    // A range of blanks gives 0, whether it is a single cell or, as in the next check, the two
    // after the b. The length is counted from the start of the range, not of the row.
    EXPECT_EQ(screen.UpToLastNonBlank(screen.CellOffset(1, 1), 1), 0u);
    EXPECT_EQ(screen.UpToLastNonBlank(screen.CellOffset(1, 5), 2), 0u);
  }
}

}  // namespace
}  // namespace lw::screen
