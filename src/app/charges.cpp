// The comments, the shipping and other charges and the tax percentage, and
// the three totals that follow them.

#include "app/entry_fields.h"
#include "app/number_fields.h"
#include "app/order_totals.h"
#include "app/program.h"
#include "screen/number_text.h"
#include "screen/picture_mask.h"

namespace lw::app {

EntryPosition Program::EnterCharges(EntryField start) {
  using namespace fields;
  EntryField step = start;
  std::string numberText;
  bool prepare = true;
  for (;;) {
    if (step == EntryField::Comments) {
      Edit(order_.comments, kCommentsField.numericOnly, kCommentsField.upperCase, kChargeExitColour,
           kCommentsField.row, kCommentsField.column);
      if (exitKey_ == exit_keys::kEsc) {
        currentItem_ = kLineItemCount;
        return {EntryField::UnitPrice};
      }
      if (exitKey_ == exit_keys::kEnter) {
        step = EntryField::Shipping;
      }
      prepare = true;
      continue;
    }

    const bool isShipping = step == EntryField::Shipping;
    const bool isTax = step == EntryField::TaxPercent;
    const ChargeField& field =
        isShipping ? kShippingField : (isTax ? kTaxPercentField : kOtherChargesField);
    float& stored =
        isShipping ? order_.shipping : (isTax ? order_.taxPercent : order_.otherCharges);
    if (prepare) {
      numberText = PrepareNumberText(stored, kChargeMask, field.blankWidth);
    }
    Edit(numberText, field.numericOnly, field.upperCase, kChargeExitColour, field.row,
         field.column);
    prepare = true;
    const AmountReading typed = ReadAmount(numberText);
    if (exitKey_ == exit_keys::kEsc) {
      // Only a positive percentage typed before Esc is kept; a typed charge is dropped.
      if (isTax && typed.reading == FieldReading::Value && typed.positive) {
        order_.taxPercent = typed.value;
      }
      step = isShipping ? EntryField::Comments
                        : (isTax ? EntryField::OtherCharges : EntryField::Shipping);
      continue;
    }
    if (exitKey_ != exit_keys::kEnter || typed.reading == FieldReading::Refused) {
      prepare = false;
      continue;
    }
    if (typed.reading == FieldReading::Value) {
      stored = typed.value;
    }
    if (isTax) {
      order_.taxRate = order_.taxPercent / 100.0f;
    }
    UpdateTotals();
    if (isTax) {
      return {EntryField::CommandPrompt};
    }
    step = isShipping ? EntryField::OtherCharges : EntryField::TaxPercent;
  }
}

void Program::UpdateTotals() {
  WorkOutTotals(order_);
  for (const fields::TotalLine& line : fields::kTotalLines) {
    const float value = order_.*line.value;
    if (value > 0) {
      ShowValue(line.row, line.column, line.mask, value);
    } else {
      BlankCells(line.row, fields::kValueColumn, fields::kValueCells);
    }
  }
}

// A value too wide for the column would run into the next row, over its
// labels, and into the saved file and the printout: it is kept to the column.
void Program::ShowValue(int row, std::int16_t column, std::string_view mask, float value) {
  screen_.PlaceCursor(static_cast<std::int16_t>(row), column);
  const int written = screen::PrintWithMaskInCells(screen_, mask, value, fields::kValueCells);
  // What a wider value wrote before is taken away.
  if (written < fields::kValueCells) {
    BlankCells(row, fields::kValueColumn, fields::kValueCells - written);
  }
}

}  // namespace lw::app
