// The 15 header fields: Enter moves on, Esc moves back, any other key edits
// the same field again.

#include "app/entry_fields.h"
#include "app/program.h"

namespace lw::app {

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
