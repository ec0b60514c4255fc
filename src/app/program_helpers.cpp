// The helpers every step of the entry shares: one field edited through the
// entry's exit key, a number field prepared, edited and read back, and text
// and values put on the form.

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "app/order/entry_fields.h"
#include "app/order/number_fields.h"
#include "app/program.h"
#include "screen/number_text.h"
#include "screen/picture_mask.h"

namespace lw::app {
namespace {

QuantityReading ReadNumber(std::string_view text, std::int16_t) {
  return ReadQuantity(text);
}
AmountReading ReadNumber(std::string_view text, float) {
  return ReadAmount(text);
}

// Before rounding: a price or percentage whose text reads above 0 is kept on
// Esc even when it rounds to 0.
bool TypedPositive(const AmountReading& typed) {
  return typed.positive;
}
bool TypedPositive(const QuantityReading& typed) {
  return typed.value > 0;
}

}  // namespace

void Program::Edit(std::string& text,
                   std::int16_t numericOnly,
                   std::int16_t upperCase,
                   std::int16_t exitColour,
                   std::int16_t row,
                   std::int16_t column,
                   std::int16_t editColour) {
  std::int16_t trimmedLength = 0;  // the entry has no use for it
  editor_.EditField(text, trimmedLength, exitKey_, numericOnly, upperCase, exitColour, editColour,
                    row, column);
}

template <typename Number>
bool Program::EditNumber(Number& stored, const fields::NumberField& field, fields::OnEsc onEsc) {
  std::string text = PrepareNumberText(stored, field.mask, field.blankWidth);
  for (;;) {
    Edit(text, field.numericOnly, field.upperCase, field.exitColour, field.row, field.column);
    const auto typed = ReadNumber(text, stored);
    if (exitKey_ == exit_keys::kEsc) {
      if (onEsc == fields::OnEsc::KeepTypedPositive && typed.reading == FieldReading::Value &&
          TypedPositive(typed)) {
        stored = typed.value;
      }
      return false;
    }
    if (exitKey_ == exit_keys::kEnter && typed.reading != FieldReading::Refused) {
      if (typed.reading == FieldReading::Value) {
        stored = typed.value;
      }
      return true;
    }
  }
}
template bool Program::EditNumber(float&, const fields::NumberField&, fields::OnEsc);
template bool Program::EditNumber(std::int16_t&, const fields::NumberField&, fields::OnEsc);

// Quantities go through the 16-bit integer text, amounts through the single's.
template <typename Number>
std::string Program::PrepareNumberText(Number value, std::string_view mask, int blankWidth) {
  if (value == 0) {
    return std::string(static_cast<std::size_t>(blankWidth), ' ');
  }
  return std::string(formatter_.FormatWithMask(screen::NumberToText(value), mask));
}

void Program::PrintAt(int row, int column, std::string_view text, std::int16_t colour) {
  screen_.PlaceCursor(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column));
  screen_.PrintColored(text, colour);
}

void Program::BlankCells(int row, int column, int width) {
  static constexpr auto kBlankRow = [] {
    std::array<char, screen::kScreenColumns> blanks{};
    blanks.fill(' ');
    return blanks;
  }();
  const auto count = static_cast<std::size_t>(width);
  if (count <= kBlankRow.size()) {
    PrintAt(row, column, std::string_view(kBlankRow.data(), count), 0);
  } else {
    PrintAt(row, column, std::string(count, ' '), 0);
  }
}

// A value too wide for the column would run into the next row, over its
// labels, and into the saved file and the printout: it is kept to the column.
// The column is written as one run: blanks in black on black where a wider
// value stood before, then the value in the text colour, ending at column 80.
void Program::ShowValue(int row, std::string_view mask, float value) {
  const ValueTexts::LaidValue laid =
      valueTexts_.CellsFor(row, mask, value, fields::kValueCells, screen_.TextColour());
  screen_.WriteCells(screen_.CellOffset(row, fields::kValueColumn), laid.cells);
  // The cursor where PrintWithMask and the blanking would leave it.
  if (laid.blanks > 0) {
    screen_.PlaceCursor(static_cast<std::int16_t>(row), fields::kValueColumn);
  } else {
    screen_.PlaceCursor(static_cast<std::int16_t>(std::min(row + 1, screen::kScreenRows)), 1);
  }
}

void Program::BlankValueColumn(int row) {
  static constexpr auto kBlanks = [] {
    std::array<screen::TextScreen::Cell, fields::kValueCells> blanks{};
    blanks.fill({' ', 0});
    return blanks;
  }();
  screen_.WriteCells(screen_.CellOffset(row, fields::kValueColumn), kBlanks);
  // Where blanking the cells through the cursor leaves it.
  screen_.PlaceCursor(static_cast<std::int16_t>(row), fields::kValueColumn);
}

}  // namespace lw::app
