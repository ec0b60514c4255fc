#pragma once
// Where things stand on the order form, and the few moves through it that
// several end-to-end tests make.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/pty_terminal.h"

namespace lw::e2e {

struct FieldPlace {
  int row;
  int column;
  int width;
};

// The header fields in entry order: day, month, year, phone mark, mail mark,
// card number, cheque number, money-order number, COD mark, taken by,
// ordered from, address, city, state, zip.
inline constexpr std::array<FieldPlace, 15> kHeaderFields = {{{1, 6, 2},
                                                              {1, 9, 2},
                                                              {1, 12, 4},
                                                              {1, 23, 1},
                                                              {1, 30, 1},
                                                              {1, 35, 14},
                                                              {1, 55, 5},
                                                              {1, 65, 11},
                                                              {1, 80, 1},
                                                              {2, 37, 44},
                                                              {3, 14, 67},
                                                              {4, 9, 72},
                                                              {5, 6, 47},
                                                              {5, 60, 3},
                                                              {5, 69, 11}}};
inline constexpr int kOrderedFromField = 10;  // index into kHeaderFields
inline constexpr int kZipField = 14;

struct CellPlace {
  int row;
  int column;
  friend bool operator==(const CellPlace&, const CellPlace&) = default;
};

// The item grid: item n on row n + 6, each with its four fields.
inline constexpr int kFirstItemRow = 7;
inline constexpr int kLastItemRow = 20;
inline constexpr int kCatalogueColumn = 1;
inline constexpr int kQuantityColumn = 13;
inline constexpr int kDescriptionColumn = 19;
inline constexpr int kPriceColumn = 61;

inline constexpr FieldPlace kCommandField = {25, 76, 1};
inline constexpr FieldPlace kComments = {21, 10, 45};
inline constexpr FieldPlace kShipping = {22, 18, 5};
inline constexpr FieldPlace kOtherCharges = {22, 38, 5};
inline constexpr FieldPlace kTaxPercent = {22, 49, 4};

// Attributes of the form's fields.
inline constexpr int kEditing = 112;     // black on light grey
inline constexpr int kHeaderShown = 27;  // light cyan on blue
inline constexpr int kItemShown = 14;    // yellow on black
inline constexpr int kChargeShown = 79;  // white on red
inline constexpr int kPromptMarks = 12;  // light red on black

inline constexpr std::string_view kCommandHintsRow24 =
    " <ESC> back up     <ENTER> accept     <P> print order     <R> restart ";
inline constexpr std::string_view kCommandHintsRow25 =
    " <F1> Date field   <F2> first Cat.No  <F4> save to disc   <Q> quit    ";
inline constexpr std::string_view kEntryHintsRow25 =
    " LEDGERWRIGHT v1.0         <ESC> to back up      <ENTER> to accept ";

// The command prompt waits: its hints, its marks and the cursor in its field.
bool ShowsCommandPrompt(const ScreenSnapshot& screen);

// The blank form of a fresh start, with the cursor in the day field.
testing::AssertionResult WaitForBlankForm(PtyTerminal& terminal);

// The first cell of the field of the entry sequence that holds `cell`.
std::optional<CellPlace> FieldHolding(CellPlace cell);

// The fields where Enter on the field at `field` (its first cell) may lead,
// besides the command prompt; none where that is not a field's first cell.
std::vector<CellPlace> FieldsAfterEnter(CellPlace field);

// Presses Enter in `field` (by default the one that holds the cursor) and waits until the next
// field, or the command prompt, waits for a key.
testing::AssertionResult EnterAndWaitForTheNextField(PtyTerminal& terminal,
                                                     std::optional<CellPlace> field = {});

// Presses Enter, field after field, until the command prompt waits, however
// much of the entry sequence lies between (header, line items, charges).
testing::AssertionResult EnterUntilCommandPrompt(PtyTerminal& terminal);

// At the command prompt: Q, the prompt's mark of it, Enter, and the end of the program.
testing::AssertionResult QuitAtTheCommandPrompt(PtyTerminal& terminal);

// Types `keys` into the header field `index` (where the cursor stands),
// presses Enter and waits for the next header field.
testing::AssertionResult FillHeaderField(PtyTerminal& terminal, int index, std::string_view keys);

// Fills the 15 header fields from the day field on, `keys[i]` then Enter
// into field i; ends on the field after the zip field.
testing::AssertionResult FillHeader(PtyTerminal& terminal, const std::array<std::string, 15>& keys);

}  // namespace lw::e2e
