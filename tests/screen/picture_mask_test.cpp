/*
 * Checks two ways of laying a number out by a mask. MaskFormatter works on the text NumberToText
 * made, already rounded to seven digits, and marks a number that is too wide with "%" while
 * dropping its leading digits. PrintWithMask and its variant for a fixed number of cells take the
 * float itself, round its sixteen exact digits, and keep the whole number behind the "%" or turn
 * to an exponent. So 1234.565f is 1234.57 by the first way and 1234.56 by the second. The screen
 * tests share a headless machine and read the cells, colours and cursor back; the last test
 * compares random values with a reference worked out from snprintf's digits.
 */
#include "screen/picture_mask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/headless/headless_pc.h"
#include "screen/number_text.h"

namespace lw::screen {
namespace {

// ---- FormatWithMask ------------------------------------------------------

TEST(FormatWithMaskTest, TheFormsMasksOnEdgeValues) {
  // The sign takes one of the mask's positions, and a number too wide keeps its lowest digits
  // behind the "%": 12345678 has the text 1.234568E+07, which stands for 12345680 and leaves
  // "%680" in "####".
  const struct {
    float value;
    const char* text;
    const char* quantity;  // "####"
    const char* price;     // "####.##"
    const char* charge;    // "##.##"
  } cases[] = {
      {5.0f, " 5", "   5", "   5.00", " 5.00"},
      {-5.0f, "-5", "  -5", "  -5.00", "-5.00"},
      {12.5f, " 12.5", "  13", "  12.50", "12.50"},
      {0.5f, " .5", "   1", "   0.50", " 0.50"},
      {0.001f, " .001", "   0", "   0.00", " 0.00"},
      {0.999f, " .999", "   1", "   1.00", " 1.00"},
      {8.25f, " 8.25", "   8", "   8.25", " 8.25"},
      {100.0f, " 100", " 100", " 100.00", "%0.00"},
      {99.995f, " 99.995", " 100", " 100.00", "%0.00"},
      {1234567.0f, " 1234567", "%567", "%567.00", "%7.00"},
      {12345678.0f, " 1.234568E+07", "%680", "%680.00", "%0.00"},
      {-1000.0f, "-1000", "%000", "%000.00", "%0.00"},
      {2.5f, " 2.5", "   3", "   2.50", " 2.50"},
      {12.345f, " 12.345", "  12", "  12.35", "12.35"},
      {1234.565f, " 1234.565", "1235", "1234.57", "%4.57"},
      {-0.001f, "-.001", "  -0", "  -0.00", "-0.00"},
      {0.00000001f, " 1E-08", "   0", "   0.00", " 0.00"},
  };
  MaskFormatter formatter;
  for (const auto& c : cases) {
    const std::string text = NumberToText(c.value);
    EXPECT_EQ(text, c.text);
    // Each result is compared before the next call, which writes over it.
    EXPECT_EQ(formatter.FormatWithMask(text, "####"), c.quantity) << c.text;
    EXPECT_EQ(formatter.FormatWithMask(text, "####.##"), c.price) << c.text;
    EXPECT_EQ(formatter.FormatWithMask(text, "##.##"), c.charge) << c.text;
  }
}

// -999 just fills the four positions with its sign, while -32768 loses both its sign and its first
// two digits to the "%".
TEST(FormatWithMaskTest, Quantities) {
  MaskFormatter formatter;
  const struct {
    std::int16_t value;
    const char* shown;
  } cases[] = {{1, "   1"}, {9999, "9999"}, {10000, "%000"}, {-999, "-999"}, {-32768, "%768"}};
  for (const auto& c : cases) {
    EXPECT_EQ(formatter.FormatWithMask(NumberToText(c.value), "####"), c.shown) << c.value;
  }
}

TEST(FormatWithMaskTest, TheOtherMaskCharacters) {
  // A text that is shown is exactly as wide as its mask, signs, commas and repeated points
  // included. Rounding can push a number out: .96 in ".#" becomes 1.0, which has no position for
  // the 1, hence "%0". In "1000,000" the comma stands where 999,999 had it, and the carried 1 is
  // put in front.
  const struct {
    const char* text;
    const char* mask;
    const char* shown;
  } cases[] = {
      // "+": the sign is always shown.
      {" 5", "+###", "  +5"},
      {" 0", "+#.#", "+0.0"},
      {"-5", "+###", "  -5"},
      {" 5", "+", nullptr},
      // "$$" and "**": the dollar in front of the digits, the "*" fill.
      {" 5", "$$###", "   $5"},
      {"-5", "$$###", "  -$5"},
      {" 5", "$$", "$5"},
      {" 12", "$$", "%2"},
      {" 5", "**###", "****5"},
      {" 5", "**", "*5"},
      {" 5", "**$##.##", "***$5.00"},
      {" 5", "$$**#.#", "***$5.0"},
      {" 12345", "**##", "%345"},
      {" 5", "+**$#", "**+$5"},
      // ",": grouping by thousands with exactly one comma.
      {" 1000", "#,###", "1,000"},
      {" 1234567", "##,######", "1,234,567"},
      {" 1234567", "#,######", "%234,567"},
      {" 1234567", "#,###,###", "  1234567"},  // two commas: no separators
      {" 999.5", "#,###", " 1000"},            // the carried "1" gets none
      {" 999999.5", "##,#####", "1000,000"},
      {" 12.5", "#,###.#", "   12.5"},
      // ".": a point, and decimals after it.
      {" .5", ".##", ".50"},
      {" .5", ".", "%"},
      {" .25", ".#", ".3"},
      {" .96", ".#", "%0"},
      {" 5", "#..#", " 5.0"},  // a second "." changes nothing
      {" 1.5", "#.#.#", " 1.50"},
      // Exponent texts are shifted by their exponent.
      {" 1.5E+02", "####", " 150"},
      {" 1.5E-02", "#.###", "0.015"},
      {" 9.999999E-02", "#.##", "0.10"},
      // An empty number text is laid out as zero.
      {"", "####", "   0"},
      {"", ".##", ".00"},
      // Texts no NumberToText makes.
      {" INF", "####", "%   "},
      {" NAN", "**##", "%***"},
      {" 1E+1X", "####", "%   "},
      {"+5", "####", "   5"},  // any first character but "-" is the sign position
      {" 1.234E+100", "####", "%000"},
  };
  MaskFormatter formatter;
  for (const auto& c : cases) {
    const std::string_view shown = formatter.FormatWithMask(c.text, c.mask);
    // A null entry stands for an empty result. It needs its own branch because a string_view must
    // not be made from a null pointer.
    if (c.shown == nullptr) {
      EXPECT_TRUE(shown.empty()) << c.mask;
    } else {
      EXPECT_EQ(shown, c.shown) << '"' << c.text << "\" in \"" << c.mask << '"';
    }
  }
}

// A mask that cannot be laid out gives an empty text, which callers can tell from a number that is
// too wide, as that gives a text starting with "%".
TEST(FormatWithMaskTest, InvalidMasksGiveNoText) {
  MaskFormatter formatter;
  for (const char* mask : {"", "+", "$", "*", "$#", "*#", "#-#", "# #", "##A", "abc", "++#", "#+",
                           "#$$", "#**", "**$$", "$$$", "***", "-##"}) {
    EXPECT_TRUE(formatter.FormatWithMask(" 5", mask).empty()) << '"' << mask << '"';
  }
}

TEST(FormatWithMaskTest, MaskLengthIsBounded) {
  MaskFormatter formatter;
  // The longest mask still works, with the digit in its last position and blanks before it. One
  // character more gives nothing at all rather than a shortened result.
  const std::string longest(MaskFormatter::kLargestMask, '#');
  EXPECT_EQ(formatter.FormatWithMask(" 5", longest), std::string(longest.size() - 1, ' ') + "5");
  EXPECT_TRUE(formatter.FormatWithMask(" 5", longest + "#").empty());
}

TEST(FormatWithMaskTest, TheNextCallReusesTheResultBuffer) {
  MaskFormatter formatter;
  // The view points into the formatter's own buffer, so it shows "  12" after the second call,
  // while the copy keeps "   5". Whoever needs a result beyond the next call must copy it.
  const std::string_view first = formatter.FormatWithMask(" 5", "####");
  const std::string copy(first);
  formatter.FormatWithMask(" 12", "####");
  EXPECT_EQ(copy, "   5");
  EXPECT_EQ(first, "  12");
}

// ---- PrintWithMask -------------------------------------------------------

class PrintWithMaskTest : public ::testing::Test {
 protected:
  // Colour 14 on 0 gives attribute 14, which the tests below look for in the written cells.
  PrintWithMaskTest() : screen(pc.video) { screen.SetTextColour(14, 0); }

  void PrintAt(int row, int column, std::string_view mask, float value) {
    screen.PlaceCursor(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column));
    PrintWithMask(screen, mask, value);
  }
  // The column is not wrapped here, so callers keep column + count - 1 within 80.
  std::string Cells(int row, int column, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
      text += static_cast<char>(screen.CharAt(row, column + i));
    }
    return text;
  }

  // Must stay declared before screen: members are built in order of declaration, and screen is
  // built from pc.video.
  platform::HeadlessPc pc;
  TextScreen screen;
};

TEST_F(PrintWithMaskTest, WritesRightAlignedOrMarked) {
  // A number too wide is written in full behind the "%" up to four positions more than the mask
  // has: 12345678.00 takes 11 against the 7 of "####.##". Beyond that the mask is filled with one
  // position kept for the sign, and an exponent follows, so 123456789 becomes " 123.46E+06". In
  // "###.##" 12345678.00 is already five positions over, and two digits stand before the point.
  const struct {
    const char* mask;
    float value;
    const char* written;
  } cases[] = {
      {"####.##", 0.5f, "   0.50"},
      {"####.##", 0.0f, "   0.00"},
      {"####.##", -0.001f, "  -0.00"},
      {"####.##", 7.5f, "   7.50"},
      {"####.##", 12.345f, "  12.35"},    // 12.34500026702881
      {"####.##", 1234.565f, "1234.56"},  // 1234.564941406250
      {"####.##", 0.125f, "   0.13"},     // an exact half rounds up
      {"####.##", -0.125f, "  -0.13"},    // away from zero
      {"####.##", 9999.99f, "9999.99"},
      {"####.##", 9999.995f, "%10000.00"},  // 9999.995117187500
      {"####.##", -999.99f, "-999.99"},
      {"####.##", -1234.5f, "%-1234.50"},
      {"####.##", 12345.6f, "%12345.60"},
      {"####.##", 12345678.0f, "%12345678.00"},  // four positions more: still whole
      {"####.##", -1234567.0f, "%-1234567.00"},
      {"####.##", 123456789.0f, "% 123.46E+06"},  // five more: exponent form
      {"####.##", -12345678.0f, "%-123.46E+05"},
      {"####.##", 999999999.0f, "% 100.00E+07"},
      {"####.##", std::numeric_limits<float>::max(), "% 340.28E+36"},
      {"###.##", 0.6f, "  0.60"},
      {"###.##", -99.5f, "-99.50"},
      {"###.##", 999.999f, "%1000.00"},
      {"###.##", 12345678.0f, "% 12.35E+06"},
  };
  // Each case gets a row of its own, so the table can hold no more cases than the screen's 25
  // rows.
  int row = 1;
  for (const auto& c : cases) {
    const int width = static_cast<int>(std::string_view(c.written).size());
    PrintAt(row, 10, c.mask, c.value);
    // One cell more than the text is read, to show that nothing is written after it.
    EXPECT_EQ(Cells(row, 10, width + 1), std::string(c.written) + " ")
        << c.value << " in \"" << c.mask << '"';
    ++row;
  }
}

TEST_F(PrintWithMaskTest, WritesInTheTextColourAndEndsTheLine) {
  // Foreground 15 on background 1 makes the attribute 1 * 16 + 15 = 31.
  screen.SetTextColour(15, 1);
  const Attr before = screen.AttrAt(3, 73);
  PrintAt(3, 74, "####.##", 8.25f);
  EXPECT_EQ(Cells(3, 74, 7), "   8.25");
  for (int column = 74; column <= 80; ++column) {
    EXPECT_EQ(screen.AttrAt(3, column), 31) << column;
  }
  EXPECT_EQ(screen.AttrAt(3, 73), before);  // untouched
  // The value ends exactly in column 80: one row down, not two.
  EXPECT_EQ(screen.CursorRow(), 4);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(Cells(4, 1, 80), std::string(80, ' '));
}

TEST_F(PrintWithMaskTest, KeepAttrValueIsWrittenAsAColour) {
  screen.SetTextColour(15, 15);  // attribute 255
  PrintAt(3, 1, "#", 5.0f);
  EXPECT_EQ(screen.AttrAt(3, 1), 255);
}

// "%12345.60" has nine characters and only seven cells are left from column 74, so "60" goes on in
// the next row in the same colour. The line then ends from there, which puts the cursor two rows
// below the start.
TEST_F(PrintWithMaskTest, WrapsPastColumn80) {
  PrintAt(21, 74, "####.##", 12345.6f);
  EXPECT_EQ(Cells(21, 74, 7), "%12345.");
  EXPECT_EQ(Cells(22, 1, 3), "60 ");
  EXPECT_EQ(screen.AttrAt(22, 1), 14);
  EXPECT_EQ(screen.AttrAt(22, 2), 14);
  EXPECT_EQ(screen.CursorRow(), 23);
  EXPECT_EQ(screen.CursorColumn(), 1);

  PrintAt(5, 78, "###.##", 0.6f);
  EXPECT_EQ(Cells(5, 78, 3), "  0");
  EXPECT_EQ(Cells(6, 1, 4), ".60 ");
  EXPECT_EQ(screen.CursorRow(), 7);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

// In row 25 the end of the line only takes the cursor back to column 1. A scroll after writing
// would move the value out of row 25, and a wrap to the top would show "60" in row 1.
TEST_F(PrintWithMaskTest, NeverGoesBelowTheLastRow) {
  PrintAt(25, 74, "####.##", 0.5f);
  EXPECT_EQ(Cells(25, 74, 7), "   0.50");
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.CursorColumn(), 1);

  // What would fall below the last row is not written anywhere on the screen.
  const std::string firstRow = Cells(1, 1, 80);
  PrintAt(25, 74, "####.##", 12345.6f);
  EXPECT_EQ(Cells(25, 74, 7), "%12345.");
  EXPECT_EQ(Cells(1, 1, 80), firstRow);
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

// The form's extensions and totals: columns 71 to 80, nothing on the next row.
TEST_F(PrintWithMaskTest, InCellsEndsAtColumn80AndNeverReachesTheNextRow) {
  // The limit is 10 cells, the "%" included: "%999999.94" just fits, while 1000000.00 would need
  // 11 with its mark. As a float 999999.99 is 1000000, so it takes the exponent form.
  const struct {
    const char* mask;
    float value;
    const char* written;
  } cases[] = {
      {"####.##", 7.5f, "   7.50"},
      {"####.##", 9999.99f, "9999.99"},
      {"####.##", 9999.995f, "%10000.00"},
      {"####.##", 123456.78f, "%123456.78"},  // 123456.78125
      {"####.##", 999999.94f, "%999999.94"},  // the widest written in full
      {"####.##", -12345.6f, "%-12345.60"},
      // Wider than 10 cells: PrintWithMask's exponent form with three digits.
      {"####.##", 999999.99f, "% 1.00E+06"},
      {"####.##", 16777218.0f, "% 1.68E+07"},
      {"####.##", -1234567.0f, "%-1.23E+06"},
      {"####.##", 9995000.0f, "% 1.00E+07"},  // rounding carries into the exponent
      {"####.##", 123456789.0f, "% 1.23E+08"},
      {"####.##", 4.58e33f, "% 4.58E+33"},
      {"####.##", std::numeric_limits<float>::max(), "% 3.40E+38"},
      {"###.##", 0.6f, "  0.60"},
      {"###.##", 999.999f, "%1000.00"},
      {"###.##", 123456.7f, "%123456.70"},
      {"###.##", 1234567.0f, "% 1.23E+06"},
  };
  // The marks fill columns 71 to 80 in attribute 7, so both a stray character and a cell left in
  // its old colour can be seen.
  const std::string marks(10, 'x');
  for (const auto& c : cases) {
    for (int row : {7, 25}) {
      screen.PlaceCursor(static_cast<std::int16_t>(row), 71);
      screen.PrintColored(marks, 7);
      if (row < 25) {
        screen.PlaceCursor(static_cast<std::int16_t>(row + 1), 1);
        screen.PrintColored(marks, 7);
      }
      // The cursor is at column 74 for both masks, yet the value is laid out to end at column 80:
      // "  0.60" takes columns 75 to 80 and "%123456.78" takes 71 to 80.
      screen.PlaceCursor(static_cast<std::int16_t>(row), 74);
      const int written = PrintWithMaskInCells(screen, c.mask, c.value, 10);
      const std::string expected = c.written;
      EXPECT_EQ(written, static_cast<int>(expected.size())) << c.value;
      // The cells left of the value are the caller's.
      EXPECT_EQ(Cells(row, 71, 10), marks.substr(expected.size()) + expected)
          << c.value << " in \"" << c.mask << '"';
      // The value's leftmost cell: with 7 written it is column 81 - 7 = 74.
      EXPECT_EQ(screen.AttrAt(row, 81 - written), 14);
      EXPECT_EQ(screen.AttrAt(row, 80), 14);
      if (row < 25) {
        EXPECT_EQ(Cells(row + 1, 1, 10), marks) << c.value;
      }
      EXPECT_EQ(screen.CursorRow(), std::min(row + 1, 25));
      EXPECT_EQ(screen.CursorColumn(), 1);
    }
  }
}

// Neither has digits to round, so the name follows the "%" and a sign position without being
// padded to the mask's width.
TEST_F(PrintWithMaskTest, ValuesTheFormNeverStores) {
  PrintAt(2, 1, "####.##", std::numeric_limits<float>::infinity());
  EXPECT_EQ(Cells(2, 1, 6), "% INF ");
  PrintAt(3, 1, "####.##", std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(Cells(3, 1, 6), "% NAN ");
}

// Masks are read differently here than by FormatWithMask, which gives no text for a single "$"
// before the digits.
TEST_F(PrintWithMaskTest, MasksBeyondTheFormsOwn) {
  PrintAt(2, 1, "####", 12.5f);  // no point: whole numbers, rounded half up
  EXPECT_EQ(Cells(2, 1, 5), "  13 ");
  PrintAt(3, 1, ".##", 0.5f);  // no integer position left for the "0"
  EXPECT_EQ(Cells(3, 1, 4), ".50 ");
  PrintAt(4, 1, "#.##", -0.5f);  // the "-" takes the only integer position
  EXPECT_EQ(Cells(4, 1, 5), "-.50 ");
  PrintAt(5, 1, "$##.##", 5.0f);  // other characters count for nothing
  EXPECT_EQ(Cells(5, 1, 6), " 5.00 ");
}

// The text a value gets through a mask, worked out here from C's sixteen
// significant digits and the half-up rule, agrees with the mask's own over
// random values of the sizes amounts have and over the values near a half.
TEST(PrintedTextTest, AgreesWithTheSixteenDigitsRoundedHalfUp) {
  std::mt19937 random(20270102);
  const std::string_view masks[] = {"####.##", "###.##", "##.##", "#.###", "####"};
  for (int index = 0; index < 200000; ++index) {
    const std::string_view mask = masks[random() % std::size(masks)];
    // For "####.##" the point is at 4 of 7 characters, which leaves 2 decimals and 4 integer
    // positions.
    const int decimals = mask.find('.') == std::string_view::npos
                             ? 0
                             : static_cast<int>(mask.size() - mask.find('.') - 1);
    const int integers = static_cast<int>(mask.size()) - (decimals > 0 ? decimals + 1 : 0);
    // Hundredths and thousandths with a half-unit added now and then: ties and near-ties.
    const double base =
        static_cast<double>(static_cast<std::int64_t>(random() % 200000001) - 100000000) / 1000.0;
    // Narrowed to a float before its digits are taken, so the reference and the code under test
    // round the same number.
    const float value = static_cast<float>(random() % 3 == 0 ? base + 0.0005 : base);
    // The reference: the sixteen digits, then half up at the mask's decimals.
    char sixteen[40];
    // The layout is fixed once the sign is gone: the first digit at 0, the point at 1, fifteen
    // digits from 2 to 16, the "e" at 17 and the exponent with its sign from 18.
    std::snprintf(sixteen, sizeof sixteen, "%.15e", std::fabs(static_cast<double>(value)));
    const std::string digits = std::string(1, sixteen[0]) + std::string(sixteen + 2, 15);
    const int firstPower = std::atoi(sixteen + 18);
    std::string kept;  // the digits from 10^max(firstPower, 0) down to 10^-decimals
    // Positions outside the sixteen digits count as zeros. For 12.345f in "##.##" the first power
    // is 1, and powers 1 down to -2 give "1234". For 0.006f the first power is -3, and powers 0
    // down to -2 give "000".
    for (int power = std::max(firstPower, 0); power >= -decimals; --power) {
      const int at = firstPower - power;
      kept += at >= 0 && at < 16 ? digits[static_cast<std::size_t>(at)] : '0';
    }
    // The first digit dropped decides the rounding. For 12.345f it is at 1 + 2 + 1 = 4, a 5, so
    // "1234" becomes "1235". A negative place means the value starts further right still, and
    // nothing is carried.
    const int next = firstPower + decimals + 1;
    bool carry = next >= 0 && next < 16 && digits[static_cast<std::size_t>(next)] >= '5';
    for (std::size_t at = kept.size(); carry && at-- > 0;) {
      // The carry is worked out before the digit changes, since the next line needs the old
      // digit's answer: a 9 turns to 0 and carries on to the left, and any other digit goes up by
      // one and ends the loop.
      carry = kept[at] == '9';
      kept[at] = carry ? '0' : static_cast<char>(kept[at] + 1);
    }
    // Still set only when every kept digit was a 9, as in "999", now "000", which becomes "1000".
    if (carry) {
      kept.insert(kept.begin(), '1');
    }
    std::string whole = kept.substr(0, kept.size() - static_cast<std::size_t>(decimals));
    // When all digits are zeros the search finds nothing, and the min then erases the whole
    // string.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    // Taken from the value before rounding, so -0.001 in "####.##" keeps its minus as "-0.00".
    const bool negative = value < 0;
    // The zero before the point needs a free integer position: in "#.###" 0.5 gives "0.500", but
    // the minus of -0.5 takes that position and leaves "-.500".
    if (whole.empty() && integers - (negative ? 1 : 0) >= 1) {
      whole = "0";
    }
    std::string fixed = (negative ? "-" : "") + whole;
    if (decimals > 0) {
      fixed += "." + kept.substr(kept.size() - static_cast<std::size_t>(decimals));
    }
    // Also keeps the unsigned subtraction for the padding below from wrapping round.
    if (fixed.size() > mask.size()) {
      continue;  // the overflow forms are the masks' tests'
    }
    SCOPED_TRACE(std::string(mask) + " " + sixteen);
    ASSERT_EQ(PrintedTextInCells(mask, value, 10),
              std::string(mask.size() - fixed.size(), ' ') + fixed);
  }
}

}  // namespace
}  // namespace lw::screen
