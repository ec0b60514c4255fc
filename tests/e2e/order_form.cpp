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

testing::AssertionResult EnterUntilCommandPrompt(PtyTerminal& terminal) {
  for (int press = 0; press < kMostEnterPresses; ++press) {
    const ScreenSnapshot before = terminal.Screen();
    if (ShowsCommandPrompt(before)) {
      return testing::AssertionSuccess();
    }
    terminal.Send(keys::kEnter);
    const int row = before.CursorRow();
    const int column = before.CursorColumn();
    // Consecutive fields of the sequence never start in the same cell.
    auto moved = terminal.WaitFor(
        [&](const ScreenSnapshot& s) {
          return ShowsCommandPrompt(s) || (s.Modes().cursorVisible && !s.CursorAt(row, column));
        },
        "the next field after Enter at row " + std::to_string(row) + ", column " +
            std::to_string(column));
    if (!moved) {
      return moved;
    }
  }
  return testing::AssertionFailure()
         << "no command prompt after " << kMostEnterPresses << " presses of Enter\n"
         << terminal.Screen().Describe();
}

testing::AssertionResult FillHeaderField(PtyTerminal& terminal, int index, std::string_view keys) {
  terminal.Send(keys);
  terminal.Send(keys::kEnter);
  const FieldPlace here = kHeaderFields.at(static_cast<std::size_t>(index));
  if (index + 1 < static_cast<int>(kHeaderFields.size())) {
    const FieldPlace next = kHeaderFields.at(static_cast<std::size_t>(index + 1));
    return terminal.WaitForCursor(next.row, next.column);
  }
  return terminal.WaitFor(
      [&](const ScreenSnapshot& s) {
        return s.Modes().cursorVisible && !s.CursorAt(here.row, here.column);
      },
      "the field after the zip field");
}

testing::AssertionResult FillHeader(PtyTerminal& terminal,
                                    const std::array<std::string, 15>& keys) {
  for (int index = 0; index < static_cast<int>(keys.size()); ++index) {
    auto filled = FillHeaderField(terminal, index, keys[static_cast<std::size_t>(index)]);
    if (!filled) {
      return filled << "\n(after the keys of header field " << index + 1 << ")";
    }
  }
  return testing::AssertionSuccess();
}

}  // namespace lw::e2e
