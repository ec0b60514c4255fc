// The 15 header fields: Enter moves on, Esc moves back, any other key edits
// the same field again.

#include "app/order/entry_fields.h"
#include "app/program.h"

namespace lw::app {

EntryPosition Program::EnterHeader(int headerIndex) {
  for (;;) {
    const fields::HeaderField& field = fields::kHeaderFields[headerIndex];
    Edit(order_.*field.text, field.numericOnly, field.upperCase, fields::kHeaderExitColour,
         field.row, field.column);
    if (exitKey_ == exit_keys::kEnter) {
      if (headerIndex == fields::kHeaderFieldCount - 1) {
        currentItem_ = 1;
        return {EntryField::CatNo};
      }
      ++headerIndex;
    } else if (exitKey_ == exit_keys::kEsc && headerIndex > 0) {
      --headerIndex;
    }
  }
}

}  // namespace lw::app
