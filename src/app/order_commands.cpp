// The two commands of the prompt that act on the whole order: F4 saves the
// form as a text file, P prints it.

#include "app/order/order_form_layout.h"
#include "app/program.h"
#include "platform/program_end.h"
#include "store/order_text_file.h"
#include "store/print_screen.h"

namespace lw::app {
namespace {

// The name F4 saves under, in capitals as the file system keeps it: a
// title the user knows the printout by in the spooler's queue.
std::string PrintoutTitle(const PurchaseOrder& order) {
  std::string title = store::OrderTextFileName(order.orderDay, order.orderMonth, order.orderedFrom);
  for (char& c : title) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return title;
}

}  // namespace

// A save that fails ends the program; before the message, the order goes to
// a rescue copy outside the current directory, so that it is not lost.
void Program::SaveOrder() {
  try {
    store::SaveOrderText(screen_, pc_.files, order_.orderDay, order_.orderMonth,
                         order_.orderedFrom);
  } catch (const platform::FileFailure&) {
    const platform::RescueCopy copy = pc_.files.KeepRescueCopy(
        store::OrderTextFileName(order_.orderDay, order_.orderMonth, order_.orderedFrom),
        store::OrderTextImage(screen_));
    rescueNote_ = copy.kept ? "ledgerwright: the order was kept in " + copy.place
                            : "ledgerwright: the order could not be kept: " + copy.reason;
    throw;
  }
}

std::string Program::PrintOrder() {
  std::int16_t printerNumber = 1;  // the first parallel printer
  const std::int16_t activePage = -1;
  pc_.printer.NameNextPrintout(PrintoutTitle(order_));
  // Shown once every character is sent: the printed page never holds it.
  pc_.printer.OnSlowAnswer([this](std::string_view destination) {
    const std::string text =
        destination.empty() ? std::string(layout::kPrinting)
                            : std::string(layout::kPrintingOn) + std::string(destination) + "...";
    PrintAt(layout::kNoticeRow, 1, text.substr(0, layout::kCommandHintLine1.size()),
            layout::kPrintingColour);
  });
  store::PrintScreen(screen_, pc_.printer, printerNumber, activePage);
  // A printout that failed is told, so that it is never taken for one that
  // was made; the printer's own reason where it gave one.
  std::string reason = pc_.printer.LastFailure();
  if (reason.empty() && printerNumber == -1) {
    reason = "the printer is not ready";
  }
  // One that was taken but will not come out now (a stopped printer) is
  // told as well.
  return reason.empty() ? pc_.printer.LastWarning() : std::string(layout::kNotPrinted) + reason;
}

void Program::ShowPrintNotice(const std::string& notice) {
  // As wide as the hints it covers; they are drawn again at the next key.
  const std::size_t width = layout::kCommandHintLine1.size();
  std::string text = notice.substr(0, width);
  text.resize(width, ' ');
  PrintAt(layout::kNoticeRow, 1, text, layout::kNoticeColour);
  // Keys typed while the printout was under way were typed without the
  // notice: they neither clear it nor act on what it tells (a Q and Enter
  // would end the program before the notice was read).
  pc_.keyboard.DropTypedKeys();
  editor_.OnNextKey([this] {
    // The editor's cursor stays where it is.
    const int row = screen_.CursorRow();
    const int column = screen_.CursorColumn();
    PrintAt(layout::kNoticeRow, 1, layout::kCommandHintLine1, layout::kHintColour);
    screen_.PlaceCursor(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column));
  });
}

}  // namespace lw::app
