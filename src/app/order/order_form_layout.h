#pragma once
// The fixed layout of the order form: its label rows, the item grid and the
// two rows of key hints. Colours are attribute bytes (foreground + 16 x background).

#include <array>
#include <cstdint>
#include <string_view>

namespace lw::app::layout {

struct Label {
  int column;
  std::string_view text;
};

struct LabelRow {
  int row;
  int width;  // the row is written as one line of this many characters from column 1
  std::int16_t colour;
  std::array<Label, 9> labels;  // unused places have no text
};

inline constexpr std::int16_t kHeaderColour = 23;     // light grey on blue
inline constexpr std::int16_t kGridTitleColour = 49;  // blue on cyan
inline constexpr std::int16_t kFooterColour = 78;     // yellow on red

inline constexpr LabelRow kLabelRows[] = {
    {1,
     80,
     kHeaderColour,
     {{{1, "Date"},
       {8, "/"},
       {11, "/"},
       {17, "Phone"},
       {25, "Mail"},
       {32, "CC#"},
       {50, "Chk#"},
       {61, "MO#"},
       {77, "COD"}}}},
    {2, 80, kHeaderColour, {{{6, "dd"}, {9, "mm"}, {12, "yyyy"}, {18, "If phone, who took"}}}},
    {3, 80, kHeaderColour, {{{1, "Ordered from"}}}},
    {4, 80, kHeaderColour, {{{1, "Address"}}}},
    {5, 80, kHeaderColour, {{{1, "City"}, {54, "State"}, {65, "Zip"}}}},
    {6,
     80,
     kGridTitleColour,
     {{{2, "Cat No"}, {13, "Quan"}, {30, "Description"}, {60, "Price ea."}, {71, "Extension"}}}},
};

inline constexpr LabelRow kFooterRows[] = {
    {21, 70, kFooterColour, {{{1, "Comments"}, {58, "Sub total"}, {70, ">"}}}},
    {22,
     70,
     kFooterColour,
     {{{1, "Shipping charges"}, {24, "Other charges"}, {44, "%Tax"}, {58, "Tax"}, {70, ">"}}}},
    {23, 70, kFooterColour, {{{58, "Grand total"}, {70, ">"}}}},
};

// The item grid, rows 7 to 20: value columns in black, rules of "|" between them.
inline constexpr int kFirstItemRow = 7;
inline constexpr int kLastItemRow = 20;

struct Span {
  std::int16_t firstColumn;
  std::int16_t lastColumn;
  std::int16_t colour;
};

inline constexpr std::int16_t kBlackColour = 0;     // black on black: the value cells
inline constexpr std::int16_t kRuleColour = 3;      // cyan on black
inline constexpr std::int16_t kLastRuleColour = 4;  // red on black, before the extensions

inline constexpr Span kGridCells[] = {{1, 11, kBlackColour},
                                      {13, 16, kBlackColour},
                                      {19, 58, kBlackColour},
                                      {61, 67, kBlackColour}};
inline constexpr Span kGridRules[] = {{12, 12, kRuleColour},
                                      {17, 18, kRuleColour},
                                      {59, 60, kRuleColour},
                                      {69, 70, kLastRuleColour}};
inline constexpr std::int16_t kRuleCharacter = 124;

// The current text colour (foreground, background): the blanks of the
// form's clear; then, for the rest of the order, the extensions and totals
// (yellow on black); the blanks the program ends on (light grey on black).
struct TextColour {
  std::int16_t foreground;
  std::int16_t background;
};
inline constexpr TextColour kClearTextColour{0, 0};
inline constexpr TextColour kOrderTextColour{14, 0};
inline constexpr TextColour kQuitTextColour{7, 0};

// The hint bar on rows 24 and 25.
inline constexpr std::int16_t kHintColour = 49;      // blue on cyan
inline constexpr std::int16_t kHintNameColour = 63;  // white on cyan
inline constexpr std::int16_t kHintBarBackground = 48;
inline constexpr std::string_view kEntryHintLine =
    " LEDGERWRIGHT v1.0         <ESC> to back up      <ENTER> to accept ";
inline constexpr int kEntryHintNameWidth = 18;
inline constexpr std::string_view kCommandHintLine1 =
    " <ESC> back up     <ENTER> accept     <P> print order     <R> restart ";
inline constexpr std::string_view kCommandHintLine2 =
    " <F1> Date field   <F2> first Cat.No  <F4> save to disc   <Q> quit    ";

// A printout that failed is told on the first hint row, over its hints,
// until the next key.
inline constexpr std::int16_t kNoticeRow = 24;
inline constexpr std::int16_t kNoticeColour = 79;  // white on red
inline constexpr std::string_view kNotPrinted = "Not printed: ";
// While a printer is slow to answer, the first of the two rows blanked for
// the printout says so, still on black.
inline constexpr std::string_view kPrintingOn = "Printing on ";
inline constexpr std::string_view kPrinting = "Printing...";
inline constexpr std::int16_t kPrintingColour = 7;  // light grey on black

// The command prompt: one cell between two triangles at the bottom right.
inline constexpr std::int16_t kPromptRow = 25;
inline constexpr std::int16_t kPromptMarksColumn = 74;
inline constexpr std::int16_t kPromptColumn = 76;
inline constexpr std::int16_t kPromptMarksColour = 12;  // light red on black
inline constexpr std::string_view kPromptMarks = "\xCD\x10 \x11\xCD";

}  // namespace lw::app::layout
