// Any bytes as a saved order file (the seeds are files the program saved).
// A file that is refused says why. A file that is read gives the cells it
// holds, every text of the order at its field's width, each character that
// is not a blank in a colour that shows it, and an order whose extensions
// and totals are those its value cells show. Opened on the headless PC, the form
// shows those cells and holds that order at the command prompt, and F4 at
// once saves the very bytes that were read.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "app/order/entry_fields.h"
#include "app/order/saved_order.h"
#include "app/program.h"
#include "fuzz/fuzz_check.h"
#include "platform/headless/headless_pc.h"
#include "screen/number_text.h"
#include "screen/picture_mask.h"
#include "store/memory_files.h"

namespace {

using lw::app::PurchaseOrder;
using lw::app::SavedOrder;

void CheckTextWidths(const PurchaseOrder& order) {
  const PurchaseOrder blank;
  for (const lw::app::fields::HeaderField& field : lw::app::fields::kHeaderFields) {
    FUZZ_CHECK((order.*field.text).size() == (blank.*field.text).size(), "a header text's width");
  }
  for (const lw::app::LineItem& item : order.items) {
    FUZZ_CHECK(item.catNo.size() == 11 && item.description.size() == 40, "an item text's width");
  }
  FUZZ_CHECK(order.comments.size() == 45, "the comments' width");
}

// The amount the value cells of `row` show, as the form would show `value`
// there (blank where the form shows none), or read from them.
bool ShowsAmount(std::string_view bytes, int row, std::string_view mask, float value, bool shown) {
  const std::string_view cells = bytes.substr(static_cast<std::size_t>((row - 1) * 80 + 70), 10);
  std::string expected(10, ' ');
  if (shown) {
    const std::string text = lw::screen::PrintedTextInCells(mask, value, 10);
    expected.replace(10 - text.size(), text.size(), text);
  }
  if (cells == expected) {
    return true;
  }
  std::string_view text = cells.substr(std::min(cells.find_first_not_of(' '), cells.size()));
  if (text.starts_with('%')) {
    text.remove_prefix(1);
  }
  return static_cast<float>(lw::screen::TextToNumber(text)) == value;
}

// Every extension and total is the one the file's value cells show.
void CheckAmountsShown(const PurchaseOrder& order, std::string_view bytes) {
  for (std::size_t index = 0; index < order.items.size(); ++index) {
    const lw::app::LineItem& item = order.items[index];
    FUZZ_CHECK(ShowsAmount(bytes, static_cast<int>(index) + 7, "####.##", item.extension,
                           item.quantity > 0),
               "item %zu's extension is not the one its cells show", index + 1);
  }
  for (const lw::app::fields::TotalLine& line : lw::app::fields::kTotalLines) {
    FUZZ_CHECK(ShowsAmount(bytes, line.row, line.mask, order.*line.value, order.*line.value > 0),
               "the total of row %d is not the one its cells show", line.row);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto read = lw::app::ReadSavedOrder(bytes);
  if (const auto* refused = std::get_if<lw::app::UnreadableOrder>(&read)) {
    FUZZ_CHECK(!refused->reason.empty(), "a refusal without a reason");
    return 0;
  }
  const SavedOrder& saved = std::get<SavedOrder>(read);
  FUZZ_CHECK(size == 1842, "an order read from %zu bytes", size);
  for (std::size_t index = 0; index < saved.cells.size(); ++index) {
    const lw::app::FormCell cell = saved.cells[index];
    FUZZ_CHECK(cell.character == data[index], "cell %zu is not the file's byte", index);
    const int foreground = cell.attr & 0x0F;
    const int background = (cell.attr >> 4) & 0x07;
    FUZZ_CHECK(cell.character == ' ' || foreground != background,
               "the character of cell %zu is hidden in colour %d", index, cell.attr);
  }
  CheckTextWidths(saved.order);
  CheckAmountsShown(saved.order, bytes);

  lw::store::testing::MemoryFiles files;
  lw::platform::HeadlessPc pc(files);
  lw::app::Program program(pc.pc());
  bool checked = false;
  pc.keyboard.PushCheck([&] {
    checked = true;
    FUZZ_CHECK(program.Order() == saved.order, "the opened form holds another order");
    for (int row = 1; row <= 23; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const lw::app::FormCell cell =
            saved.cells[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
        FUZZ_CHECK(pc.video.CharAt(row, column) == cell.character &&
                       pc.video.AttrAt(row, column) == cell.attr,
                   "row %d, column %d is not shown as read", row, column);
      }
    }
  });
  pc.keyboard.Push(lw::platform::keys::kF4);
  program.RunOnSavedOrder(saved);
  FUZZ_CHECK(checked, "the opened form never waited for a key");
  FUZZ_CHECK(files.files.size() == 1, "F4 saved %zu files", files.files.size());
  FUZZ_CHECK(files.files.begin()->second == bytes, "F4 saved other bytes than were read");
  return 0;
}
