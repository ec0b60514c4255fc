#include "batch/order_csv.h"

#include <initializer_list>
#include <string_view>

#include "batch/amount_text.h"
#include "batch/order_date.h"
#include "batch/order_text.h"
#include "platform/safe_text.h"

namespace lw::batch {
namespace {

// A text as a CSV field: one that a spreadsheet would take for a formula
// (beginning with "=", "+" or "@") or that a spreadsheet's import turns into
// one (a tab or a carriage return first) is written after an apostrophe,
// which spreadsheets take as "text follows". "-" stays as it is: negative
// amounts and the names of orders of a blank or one-digit day begin with it.
std::string TextField(std::string text) {
  if (!text.empty() && std::string_view("=+@\t\r").find(text.front()) != std::string_view::npos) {
    text.insert(text.begin(), '\'');
  }
  return text;
}

// The date in ISO 8601 when it is a calendar date, else as the form shows it.
std::string DateField(const app::PurchaseOrder& order) {
  if (const std::optional<CalendarDate> date = CalendarDateOf(order)) {
    return IsoDateText(*date);
  }
  return TextField(DateText(order));
}

// One field of a CSV record (RFC 4180): quoted when it holds a comma, a
// quote or a line break, its quotes doubled.
std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    return std::string(text);
  }
  std::string quoted = "\"";
  for (const char c : text) {
    quoted += c;
    if (c == '"') {
      quoted += '"';
    }
  }
  return quoted + "\"";
}

std::string CsvRecord(std::initializer_list<std::string> fields) {
  std::string record;
  bool first = true;
  for (const std::string& field : fields) {
    if (!first) {
      record += ',';
    }
    first = false;
    record += CsvField(field);
  }
  return record + "\r\n";
}

}  // namespace

std::string CsvLines(const std::vector<ListedOrder>& orders, CsvRows rows) {
  std::string out;
  if (rows == CsvRows::kLineItems) {
    out += CsvRecord({"file", "date", "supplier", "catalogue number", "quantity", "description",
                      "unit price", "extension"});
    for (const ListedOrder& listed : orders) {
      for (const app::LineItem& item : listed.order.items) {
        if (item.quantity == 0) {
          continue;  // a cleared item
        }
        out += CsvRecord({TextField(platform::SafeText(listed.file)), DateField(listed.order),
                          TextField(Utf8(listed.order.orderedFrom)), TextField(Utf8(item.catNo)),
                          std::to_string(item.quantity), TextField(Utf8(item.description)),
                          AmountText(item.unitPrice), AmountText(item.extension)});
      }
    }
    return out;
  }
  out += CsvRecord({"file", "date", "supplier", "items", "subtotal", "shipping charges",
                    "other charges", "tax percent", "tax", "grand total"});
  for (const ListedOrder& listed : orders) {
    const app::PurchaseOrder& order = listed.order;
    out += CsvRecord({TextField(platform::SafeText(listed.file)), DateField(order),
                      TextField(Utf8(order.orderedFrom)), std::to_string(ItemCount(order)),
                      AmountText(order.subtotal), AmountText(order.shipping),
                      AmountText(order.otherCharges), PercentText(order.taxPercent),
                      AmountText(order.tax), AmountText(order.grandTotal)});
  }
  return out;
}

}  // namespace lw::batch
