#pragma once
// The field editor: edits one fixed-width text field in place in the text
// buffer and returns at the first key it does not handle itself, reporting
// that key as an ExitKey. It is the only reader of the keyboard.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/keyboard.h"
#include "screen/text_screen.h"

namespace lw::screen {

// The cursor's start and end scan lines: overtype is an underline, insert a
// full block; monochrome adapters have 14 scan lines, the others 8.
struct CursorShape {
  std::uint8_t start, end;
};
constexpr CursorShape CursorShapeFor(bool monochrome, bool insertMode) {
  const std::uint8_t bottom = monochrome ? 13 : 7;
  return insertMode ? CursorShape{0, bottom}
                    : CursorShape{static_cast<std::uint8_t>(bottom - 1), bottom};
}

// The characters a number field takes when typed: the digits, "+", "-", "."
// and the exponent's "E" or "e"; its other cells are blank.
constexpr bool NumberFieldTakes(std::uint8_t character) {
  return (character >= '0' && character <= '9') || character == '+' || character == '-' ||
         character == '.' || character == 'E' || character == 'e';
}

// How a call begins, from the low byte of exitKey on entry.
inline constexpr std::uint8_t kContinueField = 1;
inline constexpr std::uint8_t kContinueAtColumn = 2;

class FieldEditor {
 public:
  FieldEditor(TextScreen& screen, platform::Keyboard& keyboard)
      : screen_(screen), keyboard_(keyboard) {}
  FieldEditor(const FieldEditor&) = delete;
  FieldEditor& operator=(const FieldEditor&) = delete;

  // Edits `text` at (row, column) until a key ends the edit. `text` is
  // rewritten in place from the screen and never changes length; only the low
  // byte of `trimmedLength` is written; `exitKey` selects the beginning on
  // entry (1 continue, 2 continue at `column`, else a new edit) and holds the
  // ExitKey on return: a control key's character code, minus an extended key's
  // scan code, 0 for Ctrl-Break. May throw platform::InputExhausted.
  void EditField(std::string& text,
                 std::int16_t& trimmedLength,
                 std::int16_t& exitKey,
                 std::int16_t numericOnly,
                 std::int16_t upperCase,
                 std::int16_t exitColour,
                 std::int16_t editColour,
                 std::int16_t row,
                 std::int16_t column);

  // One thing to be done when the next key arrives, before the editor acts
  // on it: a notice stays on the screen until the user presses a key.
  void OnNextKey(std::function<void()> act) { onNextKey_ = std::move(act); }

  // Where the field begun last stands on the screen (1-based, both columns
  // inclusive), for checks from outside; nothing before the first edit.
  struct FieldPlace {
    int row;
    int firstColumn;
    int lastColumn;
  };
  std::optional<FieldPlace> CurrentField() const {
    if (!begun_) {
      return std::nullopt;
    }
    return FieldPlace{state_.row, state_.firstColumn, state_.lastColumn};
  }

 private:
  // The field begun last; it outlives the call so that a continue can use it.
  struct EditState {
    int row = 1;          // 1-based
    int firstColumn = 1;  // 1-based, both inclusive
    int lastColumn = 1;
    std::uint8_t page = 0;  // the active page when the edit began
    // The offset of the field's row in the buffer: of the active page and
    // for the cells per row of the mode, when the edit began.
    std::uint32_t rowStart = 0;
    bool upperCase = false;
    Attr editColour = 0;
    bool insertMode = false;
    int cursorColumn = 1;  // the cursor's cell: where the last call ended
    int Width() const { return lastColumn - firstColumn + 1; }
  };

  bool BeginNewEdit(const std::string& text,
                    std::int16_t upperCase,
                    std::int16_t editColour,
                    std::int16_t row,
                    std::int16_t column);
  void SetModeCursorShape();
  // Runs keys until one ends the edit; returns its ExitKey.
  std::int16_t RunKeyLoop(const std::string& passedText, std::int16_t numericOnly);
  void TypeCharacter(std::uint8_t character, bool numericOnly);
  void DeleteAtCursor();
  void MoveCursorToEnd();
  void ClearField();
  void RestoreField(const std::string& passedText);
  void FinishEdit(std::string& text,
                  std::int16_t& trimmedLength,
                  std::int16_t& exitKey,
                  std::int16_t exitColour,
                  std::int16_t exitKeyValue);

  std::uint32_t CellOffset(int column) const {
    return state_.rowStart + static_cast<std::uint32_t>((column - 1) * 2);
  }
  // Apart from the key loop, which then holds no function of its own for every key.
  [[gnu::noinline]] void ActOnNextKey();
  // A field is at most a row of cells.
  using FieldCells = std::array<TextScreen::Cell, 256>;

  TextScreen& screen_;
  platform::Keyboard& keyboard_;
  EditState state_;
  bool begun_ = false;  // no field has been begun yet
  std::function<void()> onNextKey_;
};

}  // namespace lw::screen
