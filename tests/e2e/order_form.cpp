/*
 * Drives the order form in a terminal by sending keys and waiting until the screen shows their
 * effect. A lookup from cell to field and a table of where Enter may lead feed one waiting step,
 * and both the filling of the header and the walk to the command prompt are built on that step.
 * Nothing is remembered between calls: the position is read from the terminal's screen each time.
 * The places come from the constants in the header, so a field that moves on the form has to move
 * there too.
 */
#include "e2e/order_form.h"

#include <string>

#include "e2e/keys.h"

namespace lw::e2e {

namespace {

// Fields of the whole entry sequence: 15 header fields, 14 items of two
// fields each when left empty, comments, three charges; and some spare.
constexpr int kMostEnterPresses = 15 + 2 * 14 + 4 + 5;

}  // namespace

bool ShowsCommandPrompt(const ScreenSnapshot& screen) {
  // The cell between the two marks is not looked at, so this holds with a command letter typed
  // there as well as with a blank field. A caller that needs one or the other must test column 76
  // itself.
  return screen.HasTextAt(24, 1, kCommandHintsRow24) && screen.HasTextAt(25, 74, "═►") &&
         screen.HasTextAt(25, 77, "◄═") &&
         screen.CursorAt(kCommandField.row, kCommandField.column) && screen.Modes().cursorVisible;
}

testing::AssertionResult WaitForBlankForm(PtyTerminal& terminal) {
  return terminal.WaitFor(
      [](const ScreenSnapshot& s) {
        return s.HasTextAt(1, 1, "Date") && s.HasTextAt(25, 1, kEntryHintsRow25) &&
               s.CursorAt(1, 6) && s.Modes().cursorVisible;
      },
      "the blank order form with the cursor in the day field");
}

std::optional<CellPlace> FieldHolding(CellPlace cell) {
  std::vector<FieldPlace> fields(kHeaderFields.begin(), kHeaderFields.end());
  for (int row = kFirstItemRow; row <= kLastItemRow; ++row) {
    fields.push_back({row, kCatalogueColumn, 11});
    fields.push_back({row, kQuantityColumn, 4});
    fields.push_back({row, kDescriptionColumn, 40});
    fields.push_back({row, kPriceColumn, 7});
  }
  // The %Tax field is 5 cells wide once a percentage is stored.
  for (const FieldPlace& field :
       {kComments, kShipping, kOtherCharges, FieldPlace{kTaxPercent.row, kTaxPercent.column, 5}}) {
    fields.push_back(field);
  }
  for (const FieldPlace& field : fields) {
    // The end is exclusive: the quantity field starts at column 13 and is 4 wide, so columns 13 to
    // 16 of row 7 give {7, 13}, while column 12, just past the 11 cells of the catalogue field,
    // belongs to no field.
    if (cell.row == field.row && cell.column >= field.column &&
        cell.column < field.column + field.width) {
      return CellPlace{field.row, field.column};
    }
  }
  return std::nullopt;
}

std::vector<CellPlace> FieldsAfterEnter(CellPlace field) {
  const CellPlace comments{kComments.row, kComments.column};
  for (std::size_t i = 0; i < kHeaderFields.size(); ++i) {
    if (field.row == kHeaderFields[i].row && field.column == kHeaderFields[i].column) {
      if (i + 1 < kHeaderFields.size()) {
        return {{kHeaderFields[i + 1].row, kHeaderFields[i + 1].column}};
      }
      return {{kFirstItemRow, kCatalogueColumn}};
    }
  }
  if (field.row >= kFirstItemRow && field.row <= kLastItemRow) {
    // Row 20 has no item below it, so its way on is the comments field.
    const CellPlace nextItem =
        field.row < kLastItemRow ? CellPlace{field.row + 1, kCatalogueColumn} : comments;
    switch (field.column) {
      case kCatalogueColumn:
        return {{field.row, kQuantityColumn}};
      case kQuantityColumn:  // an item cleared, or one with a quantity
        return {nextItem, {field.row, kDescriptionColumn}};
      case kDescriptionColumn:
        return {{field.row, kPriceColumn}};
      case kPriceColumn:
        return {nextItem};
      default:
        return {};
    }
  }
  if (field == comments) {
    return {{kShipping.row, kShipping.column}};
  }
  if (field == CellPlace{kShipping.row, kShipping.column}) {
    return {{kOtherCharges.row, kOtherCharges.column}};
  }
  if (field == CellPlace{kOtherCharges.row, kOtherCharges.column}) {
    return {{kTaxPercent.row, kTaxPercent.column}};
  }
  // The %Tax field ends here too, not only cells that start no field.
  return {};
}

testing::AssertionResult EnterAndWaitForTheNextField(PtyTerminal& terminal,
                                                     std::optional<CellPlace> field) {
  // Taken before Enter is sent, because the wait below needs the place the cursor left.
  const ScreenSnapshot before = terminal.Screen();
  const CellPlace cursor{before.CursorRow(), before.CursorColumn()};
  // A cursor just past a full field is in no field: with "24" in the day field (columns 6 and 7),
  // column 8 finds nothing and falls back to the bare cell, which has no known successors. Passing
  // `field` avoids that.
  const CellPlace here = field ? *field : FieldHolding(cursor).value_or(cursor);
  const std::vector<CellPlace> next = FieldsAfterEnter(here);
  terminal.Send(keys::kEnter);
  // The program may show the cursor on its way (a field blanked, a total
  // written) before it waits in the next field: only that field counts.
  return terminal.WaitFor(
      [&](const ScreenSnapshot& s) {
        if (ShowsCommandPrompt(s)) {
          return true;
        }
        if (!s.Modes().cursorVisible) {
          return false;
        }
        for (const CellPlace& place : next) {
          if (s.CursorAt(place.row, place.column)) {
            return true;
          }
        }
        // Without known successors, a visible cursor on a cell other than the old one has to do.
        return next.empty() && !s.CursorAt(before.CursorRow(), before.CursorColumn());
      },
      "the field after Enter at row " + std::to_string(here.row) + ", column " +
          std::to_string(here.column));
}

testing::AssertionResult EnterUntilCommandPrompt(PtyTerminal& terminal) {
  for (int press = 0; press < kMostEnterPresses; ++press) {
    // Tested before each press, so no Enter is sent to a prompt that already waits.
    if (ShowsCommandPrompt(terminal.Screen())) {
      return testing::AssertionSuccess();
    }
    if (auto moved = EnterAndWaitForTheNextField(terminal); !moved) {
      return moved;
    }
  }
  return testing::AssertionFailure()
         << "no command prompt after " << kMostEnterPresses << " presses of Enter\n"
         << terminal.Screen().Describe();
}

testing::AssertionResult QuitAtTheCommandPrompt(PtyTerminal& terminal) {
  terminal.Send("q");
  // Enter is held back until the letter shows, so that it confirms Q and not an empty field.
  if (auto marked = terminal.WaitForText(25, 76, "Q"); !marked) {
    return marked;
  }
  terminal.Send(keys::kEnter);
  return terminal.WaitForEnd();
}

testing::AssertionResult FillHeaderField(PtyTerminal& terminal, int index, std::string_view keys) {
  // `at` throws for an index outside 0 to 14; a negative one becomes a huge unsigned number and
  // throws as well.
  const FieldPlace field = kHeaderFields.at(static_cast<std::size_t>(index));
  if (auto inField = terminal.WaitForCursor(field.row, field.column); !inField) {
    return inField;
  }
  terminal.Send(keys);
  return EnterAndWaitForTheNextField(terminal, CellPlace{field.row, field.column});
}

testing::AssertionResult FillHeader(PtyTerminal& terminal,
                                    const std::array<std::string, 15>& keys) {
  for (int index = 0; index < static_cast<int>(keys.size()); ++index) {
    // An empty string sends Enter alone and leaves the field as it was.
    auto filled = FillHeaderField(terminal, index, keys[static_cast<std::size_t>(index)]);
    if (!filled) {
      return filled << "\n(after the keys of header field " << index + 1 << ")";
    }
  }
  return testing::AssertionSuccess();
}

}  // namespace lw::e2e
