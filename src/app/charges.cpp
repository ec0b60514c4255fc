// The comments, the shipping and other charges and the tax percentage, and
// the three totals that follow them.

#include "app/order/entry_fields.h"
#include "app/order/number_fields.h"
#include "app/order/order_totals.h"
#include "app/program.h"
#include "screen/number_text.h"
#include "screen/picture_mask.h"

namespace lw::app {
namespace {

// The three number fields after the comments, in the order they are entered.
struct ChargeStep {
  EntryField field;
  float PurchaseOrder::*value;
  fields::NumberField where;
  EntryField back;  // where Esc goes
  EntryField next;  // where Enter goes
  // Only a positive percentage typed before Esc is kept; a typed charge is dropped.
  fields::OnEsc onEsc;
};
const ChargeStep kChargeSteps[] = {
    {EntryField::Shipping, &PurchaseOrder::shipping,
     fields::ChargeNumberField(fields::kShippingField), EntryField::Comments,
     EntryField::OtherCharges, fields::OnEsc::DropTyped},
    {EntryField::OtherCharges, &PurchaseOrder::otherCharges,
     fields::ChargeNumberField(fields::kOtherChargesField), EntryField::Shipping,
     EntryField::TaxPercent, fields::OnEsc::DropTyped},
    {EntryField::TaxPercent, &PurchaseOrder::taxPercent,
     fields::ChargeNumberField(fields::kTaxPercentField), EntryField::OtherCharges,
     EntryField::CommandPrompt, fields::OnEsc::KeepTypedPositive},
};

const ChargeStep& ChargeStepOf(EntryField field) {
  for (const ChargeStep& step : kChargeSteps) {
    if (step.field == field) {
      return step;
    }
  }
  return kChargeSteps[0];
}

}  // namespace

EntryPosition Program::EnterCharges(EntryField start) {
  using namespace fields;
  EntryField field = start;
  for (;;) {
    if (field == EntryField::Comments) {
      Edit(order_.comments, kCommentsField.numericOnly, kCommentsField.upperCase, kChargeExitColour,
           kCommentsField.row, kCommentsField.column);
      if (exitKey_ == exit_keys::kEsc) {
        currentItem_ = kLineItemCount;
        return {EntryField::UnitPrice};
      }
      if (exitKey_ == exit_keys::kEnter) {
        field = EntryField::Shipping;
      }
      continue;
    }
    const ChargeStep& step = ChargeStepOf(field);
    if (!EditNumber(order_.*step.value, step.where, step.onEsc)) {
      field = step.back;
      continue;
    }
    if (step.field == EntryField::TaxPercent) {
      order_.taxRate = order_.taxPercent / 100.0f;
    }
    UpdateTotals();
    if (step.next == EntryField::CommandPrompt) {
      return {EntryField::CommandPrompt};
    }
    field = step.next;
  }
}

void Program::UpdateTotals() {
  WorkOutTotals(order_);
  for (const fields::TotalLine& line : fields::kTotalLines) {
    const float value = order_.*line.value;
    if (value > 0) {
      ShowValue(line.row, line.mask, value);
    } else {
      BlankValueColumn(line.row);
    }
  }
}

}  // namespace lw::app
