// Keys into the whole program on the headless PC. The first byte sets the
// scene (the main menu first or the order form, a colour or monochrome
// adapter, a printer that fails, a save that fails); each further byte picks
// a key of the terminal's key table (Ctrl keys and Alt keys included).
// Whenever the program waits for a key the order and the screen are checked:
// every text field of the order keeps its width, the cursor stands inside the
// field being edited, the totals are what the items and charges give, and the
// labels of rows 1 to 6 stay as drawn once the form is on the screen. After a
// failing save the program only ends, so nothing more is checked.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/order/exact_sum.h"
#include "app/order/order_form_layout.h"
#include "app/order/purchase_order.h"
#include "app/program.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/pc_key_table.h"
#include "platform/dos_file_system.h"
#include "platform/headless/headless_pc.h"

namespace {

using lw::app::LineItem;
using lw::app::PurchaseOrder;
using lw::platform::KeyPress;

// The extended keys of the table (function keys, cursor keys, Alt keys),
// which no ASCII character types.
const std::vector<KeyPress>& OtherKeys() {
  static const std::vector<KeyPress> keys = [] {
    lw::fuzz::XtermLikeEntry entry;
    std::vector<KeyPress> others;
    for (const KeyPress key : lw::fuzz::AllPcKeys(lw::platform::LearnKeySequences(entry))) {
      if (key.charCode == 0) {
        others.push_back(key);
      }
    }
    return others;
  }();
  return keys;
}

// A byte below 128 is the key of that ASCII character (the control keys,
// Enter and Esc included); one above picks an extended key, and the bytes
// left over type the code page 437 glyph of their own code.
KeyPress KeyFor(std::uint8_t byte) {
  if (byte < 128) {
    return lw::platform::keys::KeyForAscii(byte);
  }
  const std::size_t index = byte - 128u;
  if (index < OtherKeys().size()) {
    return OtherKeys()[index];
  }
  return {byte, 0};
}

bool SameFloat(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) ||
         (std::isnan(a) && std::isnan(b));
}

struct TextField {
  const char* name;
  const std::string& text;
  std::size_t width;
};

std::vector<TextField> TextFields(const PurchaseOrder& order) {
  static const PurchaseOrder kBlank;
  std::vector<TextField> fields = {
      {"orderDay", order.orderDay, kBlank.orderDay.size()},
      {"orderMonth", order.orderMonth, kBlank.orderMonth.size()},
      {"orderYear", order.orderYear, kBlank.orderYear.size()},
      {"phoneMark", order.phoneMark, kBlank.phoneMark.size()},
      {"mailMark", order.mailMark, kBlank.mailMark.size()},
      {"cardNumber", order.cardNumber, kBlank.cardNumber.size()},
      {"checkNumber", order.checkNumber, kBlank.checkNumber.size()},
      {"moneyOrderNumber", order.moneyOrderNumber, kBlank.moneyOrderNumber.size()},
      {"codMark", order.codMark, kBlank.codMark.size()},
      {"takenBy", order.takenBy, kBlank.takenBy.size()},
      {"orderedFrom", order.orderedFrom, kBlank.orderedFrom.size()},
      {"address", order.address, kBlank.address.size()},
      {"city", order.city, kBlank.city.size()},
      {"state", order.state, kBlank.state.size()},
      {"zip", order.zip, kBlank.zip.size()},
      {"comments", order.comments, kBlank.comments.size()},
  };
  for (const LineItem& item : order.items) {
    fields.push_back({"catNo", item.catNo, kBlank.items[0].catNo.size()});
    fields.push_back({"description", item.description, kBlank.items[0].description.size()});
  }
  return fields;
}

// Saves go nowhere; the save numbered `failingSave` (from 1) fails.
class SaveFiles final : public lw::platform::DosFileSystem {
 public:
  explicit SaveFiles(int failingSave) : failingSave_(failingSave) {}
  void ReplaceFile(std::string_view, std::string_view) override {
    if (++saves_ == failingSave_) {
      failed = true;
      lw::platform::ThrowFileFailure(lw::platform::DosError::kDiskFull,
                                     lw::platform::FileStep::kReplaceWrite);
    }
  }
  bool failed = false;

 private:
  int failingSave_;
  int saves_ = 0;
};

class InvariantChecks {
 public:
  InvariantChecks(lw::app::Program& program, const SaveFiles& files)
      : program_(program), files_(files) {}

  void Check() {
    if (files_.failed) {
      return;
    }
    lw::screen::TextScreen& screen = program_.Screen();
    CheckLabels(screen);
    for (const TextField& field : TextFields(program_.Order())) {
      FUZZ_CHECK(field.text.size() == field.width, "%s is %zu wide, not %zu", field.name,
                 field.text.size(), field.width);
    }
    if (const auto field = program_.Editor().CurrentField()) {
      const int row = screen.CursorRow();
      const int column = screen.CursorColumn();
      FUZZ_CHECK(row == field->row && column >= field->firstColumn && column <= field->lastColumn,
                 "cursor at %d,%d outside the field at row %d, columns %d to %d", row, column,
                 field->row, field->firstColumn, field->lastColumn);
    }
    CheckTotals(program_.Order());
  }

 private:
  // The labels as the form drew them, taken at the first wait for a key.
  void CheckLabels(lw::screen::TextScreen& screen) {
    std::vector<std::pair<std::uint8_t, std::uint8_t>> cells;
    // The rows below the values too: a value never runs into them.
    using Rows = std::span<const lw::app::layout::LabelRow>;
    for (const Rows rows :
         {Rows(lw::app::layout::kLabelRows), Rows(lw::app::layout::kFooterRows)}) {
      for (const auto& labelRow : rows) {
        for (const auto& label : labelRow.labels) {
          for (std::size_t i = 0; i < label.text.size(); ++i) {
            const int column = label.column + static_cast<int>(i);
            cells.emplace_back(screen.CharAt(labelRow.row, column),
                               screen.AttrAt(labelRow.row, column));
          }
        }
      }
    }
    if (labels_.empty()) {
      // The main menu comes before the form, when it is asked for.
      if (screen.CharAt(1, 1) == 'D') {
        labels_ = std::move(cells);
      }
      return;
    }
    FUZZ_CHECK(cells == labels_, "a label of rows 1 to 6 or 21 to 23 changed");
  }

  // The totals as the items and charges give them: each extension added in
  // item order, rounded to a single after each addition; the tax from the
  // rate; the grand total rounded once.
  static void CheckTotals(const PurchaseOrder& order) {
    float subtotal = 0;
    for (const LineItem& item : order.items) {
      subtotal = subtotal + item.extension;
    }
    const float tax = order.taxRate * subtotal;
    // The exact addition itself is checked against a quad sum in its own test.
    const float grandTotal =
        lw::app::SumRoundedOnce({subtotal, tax, order.shipping, order.otherCharges});
    FUZZ_CHECK(SameFloat(order.subtotal, subtotal), "subtotal %g, the items give %g",
               static_cast<double>(order.subtotal), static_cast<double>(subtotal));
    FUZZ_CHECK(SameFloat(order.tax, tax), "tax %g, rate and subtotal give %g",
               static_cast<double>(order.tax), static_cast<double>(tax));
    FUZZ_CHECK(SameFloat(order.grandTotal, grandTotal), "grand total %g, not %g",
               static_cast<double>(order.grandTotal), static_cast<double>(grandTotal));
  }

  lw::app::Program& program_;
  const SaveFiles& files_;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> labels_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::uint8_t scene = data[0];
  const bool fromMainMenu = (scene & 1) != 0;
  const bool monochrome = (scene & 2) != 0;
  SaveFiles files((scene & 4) != 0 ? 1 + ((scene >> 3) & 3) : 0);
  lw::platform::HeadlessPc machine(files, monochrome
                                              ? lw::platform::AdapterFacts::MonochromeAdapter()
                                              : lw::platform::AdapterFacts::ColourVga());
  if ((scene & 0x20) != 0) {
    machine.printer.acceptCount = (scene >> 6) * 600;  // fails at the start, or within a row
  }
  lw::app::Program program(machine.pc());
  InvariantChecks checks(program, files);
  machine.keyboard.PushCheck([&checks] { checks.Check(); });
  for (std::size_t i = 1; i < size; ++i) {
    machine.keyboard.Push(KeyFor(data[i]));
    machine.keyboard.PushCheck([&checks] { checks.Check(); });
  }
  const lw::app::ProgramResult result = fromMainMenu ? program.RunFromMainMenu() : program.Run();
  FUZZ_CHECK(result.failureMessage.empty() == !files.failed, "failure message \"%s\"",
             result.failureMessage.c_str());
  return 0;
}
