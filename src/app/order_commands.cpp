// The two commands of the prompt that act on the whole order: F4 saves the
// form as a text file, P prints it.

#include "app/program.h"
#include "store/order_text_file.h"
#include "store/print_screen.h"

namespace lw::app {

void Program::SaveOrder() {
  store::SaveOrderText(screen_, pc_.files, order_.orderDay, order_.orderMonth, order_.orderedFrom);
}

void Program::PrintOrder() {
  std::int16_t printerNumber = 1;  // the first parallel printer
  const std::int16_t activePage = -1;
  // Whether the printer took the whole screen is not looked at.
  store::PrintScreen(screen_, pc_.printer, printerNumber, activePage);
}

}  // namespace lw::app
