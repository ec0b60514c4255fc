#include "screen/field_editor.h"

#include <algorithm>
#include <span>
#include <utility>

#include "platform/pc_keys.h"
#include "screen/cell_lanes.h"

namespace lw::screen {
namespace {

namespace keys = platform::keys;

std::uint8_t LowByte(std::int16_t value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}

// In both flags only the value 1 turns the option on.
bool FlagOn(std::int16_t flag) {
  return LowByte(flag) == 1;
}

std::uint8_t ToUpper(std::uint8_t character) {
  return character >= 'a' && character <= 'z' ? static_cast<std::uint8_t>(character - 32)
                                              : character;
}

constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kHiddenCursor = 0x20;

}  // namespace

// A field must lie on its row: a row off the screen or a first column off
// the row gives no field at all (the call returns at once, as for an empty
// text); a field running past the row's last cell is cut at that cell, and
// the characters of `text` beyond it are left as they were.
bool FieldEditor::BeginNewEdit(const std::string& text,
                               std::int16_t upperCase,
                               std::int16_t editColour,
                               std::int16_t row,
                               std::int16_t column) {
  platform::VideoHardware& video = screen_.Video();
  const platform::VideoMode mode = video.GetVideoMode();
  const int fieldRow = LowByte(row);
  const int firstColumn = LowByte(column);
  const int columns = mode.columns;
  if (text.empty() || fieldRow < 1 || fieldRow > kScreenRows || firstColumn < 1 ||
      firstColumn > columns) {
    return false;
  }
  const int width = static_cast<int>(
      std::min<std::size_t>(text.size(), static_cast<std::size_t>(columns - firstColumn + 1)));

  state_.row = fieldRow;
  state_.firstColumn = firstColumn;
  state_.lastColumn = firstColumn + width - 1;
  state_.page = mode.activePage;
  // Page 0, where the program always is, starts the buffer whatever a page's size.
  const std::uint32_t pageStart = mode.activePage == 0
                                      ? 0
                                      : static_cast<std::uint32_t>(mode.activePage) *
                                            video.ReadBiosWord(platform::kBiosPageSize);
  state_.rowStart = pageStart + static_cast<std::uint32_t>((fieldRow - 1) * columns * 2);
  state_.insertMode = false;
  state_.upperCase = FlagOn(upperCase);
  state_.editColour = LowByte(editColour);
  RestoreField(text);
  state_.cursorColumn = firstColumn;
  begun_ = true;
  return true;
}

void FieldEditor::SetModeCursorShape() {
  const CursorShape shape = CursorShapeFor(screen_.IsMonochrome(), state_.insertMode);
  screen_.Video().SetCursorShape(shape.start, shape.end);
}

// The characters of `passedText` go back into the field in editColour. Only a
// continue could pass a text narrower than the field (the callers never do);
// the cells it does not reach become blanks.
void FieldEditor::RestoreField(const std::string& passedText) {
  FieldCells cells;
  const auto width = static_cast<std::size_t>(state_.Width());
  const std::size_t passed = std::min(width, passedText.size());
  LayCells(std::span(reinterpret_cast<const std::uint8_t*>(passedText.data()), passed),
           state_.editColour, cells.data());
  std::fill(cells.begin() + static_cast<std::ptrdiff_t>(passed),
            cells.begin() + static_cast<std::ptrdiff_t>(width),
            TextScreen::Cell{kBlank, state_.editColour});
  if (state_.upperCase) {
    CapitaliseCells(std::span(cells.data(), passed));
  }
  screen_.WriteCells(CellOffset(state_.firstColumn), std::span(cells.data(), width));
}

void FieldEditor::ClearField() {
  FieldCells cells;
  const auto width = static_cast<std::size_t>(state_.Width());
  std::fill_n(cells.begin(), width, TextScreen::Cell{kBlank, state_.editColour});
  screen_.WriteCells(CellOffset(state_.firstColumn), std::span(cells.data(), width));
  state_.cursorColumn = state_.firstColumn;
}

// The cells right of the cursor move one to the left, whole: character and
// attribute; the last cell's character becomes a blank.
void FieldEditor::DeleteAtCursor() {
  screen_.MoveCells(CellOffset(state_.cursorColumn + 1), CellOffset(state_.cursorColumn),
                    static_cast<std::size_t>(state_.lastColumn - state_.cursorColumn));
  screen_.WriteByte(CellOffset(state_.lastColumn), kBlank);
}

// Typed characters are most keys: kept inside the key loop.
[[gnu::always_inline]] inline void FieldEditor::TypeCharacter(std::uint8_t character,
                                                              bool numericOnly) {
  if (numericOnly && !NumberFieldTakes(character)) {
    return;
  }
  if (state_.insertMode) {
    screen_.MoveCells(CellOffset(state_.cursorColumn), CellOffset(state_.cursorColumn + 1),
                      static_cast<std::size_t>(state_.lastColumn - state_.cursorColumn));
  }
  if (state_.upperCase) {
    character = ToUpper(character);
  }
  screen_.WriteByte(CellOffset(state_.cursorColumn), character);
  if (state_.cursorColumn < state_.lastColumn) {
    ++state_.cursorColumn;
  }
}

void FieldEditor::MoveCursorToEnd() {
  const auto filled = static_cast<int>(screen_.UpToLastNonBlank(
      CellOffset(state_.firstColumn), static_cast<std::size_t>(state_.Width())));
  state_.cursorColumn =
      std::clamp(state_.firstColumn + filled, state_.firstColumn, state_.lastColumn);
}

void FieldEditor::ActOnNextKey() {
  const std::function<void()> act = std::exchange(onNextKey_, nullptr);
  act();
}

std::int16_t FieldEditor::RunKeyLoop(const std::string& passedText, std::int16_t numericOnly) {
  platform::VideoHardware& video = screen_.Video();
  const bool numbersOnly = FlagOn(numericOnly);
  for (;;) {
    video.SetCursorPosition(state_.page, {static_cast<std::uint8_t>(state_.row - 1),
                                          static_cast<std::uint8_t>(state_.cursorColumn - 1)});
    const platform::KeyPress key = keyboard_.ReadKey();
    if (onNextKey_) [[unlikely]] {
      ActOnNextKey();
    }
    if (key.charCode >= 32) {  // a typed character, the usual key
      TypeCharacter(key.charCode, numbersOnly);
    } else if (key.charCode == keys::kBackspace.charCode) {
      if (state_.cursorColumn > state_.firstColumn) {
        --state_.cursorColumn;
        DeleteAtCursor();
      }
    } else if (key.charCode != 0) {
      return platform::ExitKeyOf(key);
    } else {
      switch (key.scanCode) {
        case keys::kLeft.scanCode:
          if (state_.cursorColumn == state_.firstColumn) {
            return platform::exit_keys::kLeft;
          }
          --state_.cursorColumn;
          break;
        case keys::kRight.scanCode:
          if (state_.cursorColumn == state_.lastColumn) {
            return platform::exit_keys::kRight;
          }
          ++state_.cursorColumn;
          break;
        case keys::kDel.scanCode:
          DeleteAtCursor();
          break;
        case keys::kHome.scanCode:
          state_.cursorColumn = state_.firstColumn;
          break;
        case keys::kEnd.scanCode:
          MoveCursorToEnd();
          break;
        case keys::kAltC.scanCode:
          ClearField();
          break;
        case keys::kAltR.scanCode:
          RestoreField(passedText);
          break;
        case keys::kIns.scanCode:
          state_.insertMode = !state_.insertMode;
          SetModeCursorShape();
          break;
        default:
          return platform::ExitKeyOf(key);
      }
    }
  }
}

void FieldEditor::FinishEdit(std::string& text,
                             std::int16_t& trimmedLength,
                             std::int16_t& exitKey,
                             std::int16_t exitColour,
                             std::int16_t exitKeyValue) {
  // The cursor's cell is already held in the edit state for a later continue.
  exitKey = exitKeyValue;

  FieldCells cells;
  const auto trimmed = static_cast<int>(screen_.ReadAndRecolour(
      CellOffset(state_.firstColumn),
      std::span(cells.data(), static_cast<std::size_t>(state_.Width())), LowByte(exitColour)));
  trimmedLength = static_cast<std::int16_t>((static_cast<std::uint16_t>(trimmedLength) & 0xFF00) |
                                            static_cast<std::uint16_t>(trimmed));

  // Never more than the text holds: its length stays as the caller made it.
  const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(state_.Width()));
  TakeCharacters(std::span(cells.data(), copied), text.data());

  const CursorShape shape = CursorShapeFor(screen_.IsMonochrome(), state_.insertMode);
  screen_.Video().SetCursorShape(kHiddenCursor, shape.end);
}

// A continue before any field has been begun has no field to continue: it is
// taken as a new edit of the field the arguments give.
void FieldEditor::EditField(std::string& text,
                            std::int16_t& trimmedLength,
                            std::int16_t& exitKey,
                            std::int16_t numericOnly,
                            std::int16_t upperCase,
                            std::int16_t exitColour,
                            std::int16_t editColour,
                            std::int16_t row,
                            std::int16_t column) {
  const std::uint8_t beginning = LowByte(exitKey);
  if (begun_ && beginning == kContinueField) {
    // Nothing is set up or redrawn.
  } else if (begun_ && beginning == kContinueAtColumn) {
    state_.cursorColumn = std::clamp<int>(LowByte(column), state_.firstColumn, state_.lastColumn);
  } else if (!BeginNewEdit(text, upperCase, editColour, row, column)) {
    return;
  }
  SetModeCursorShape();
  const std::int16_t exitKeyValue = RunKeyLoop(text, numericOnly);
  FinishEdit(text, trimmedLength, exitKey, exitColour, exitKeyValue);
}

}  // namespace lw::screen
