#include "batch/order_csv.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>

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
bool TakenForAFormula(std::string_view text) {
  return !text.empty() && std::string_view("=+@\t\r").find(text.front()) != std::string_view::npos;
}

std::string TextField(std::string text) {
  if (TakenForAFormula(text)) {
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
// quote or a line break, its quotes doubled. (The look is a table lookup
// per byte: every text of every order passes through here.)
void AppendCsvField(std::string& record, std::string_view text) {
  static const std::array<bool, 256> kQuoted = [] {
    std::array<bool, 256> quoted{};
    for (const char c : {',', '"', '\r', '\n'}) {
      quoted[static_cast<unsigned char>(c)] = true;
    }
    return quoted;
  }();
  const bool quoted = std::any_of(text.begin(), text.end(),
                                  [](char c) { return kQuoted[static_cast<unsigned char>(c)]; });
  if (!quoted) {
    record += text;
    return;
  }
  record += '"';
  for (const char c : text) {
    record += c;
    if (c == '"') {
      record += '"';
    }
  }
  record += '"';
}

// The fields, each after a comma but the first.
void AppendCsvFields(std::string& out, std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (const std::string_view field : fields) {
    if (!first) {
      out += ',';
    }
    first = false;
    AppendCsvField(out, field);
  }
}

// A field's code page 437 text as a CSV field, appended to `out`. Shaped for
// speed: a text of printable ASCII that no spreadsheet takes for a formula
// (as most are) is its own UTF-8 and goes in as it is, with no text made for
// it, told from any other and from one to quote in one look at its bytes; any
// other goes the general way.
void AppendTextField(std::string& out, std::string_view cp437) {
  enum : unsigned char { kPlain = 0, kToQuote = 1, kNotPrintableAscii = 2 };
  static const std::array<unsigned char, 256> kKinds = [] {
    std::array<unsigned char, 256> kinds{};
    for (std::size_t code = 0; code < kinds.size(); ++code) {
      kinds[code] = code < 0x20 || code > 0x7E ? kNotPrintableAscii : kPlain;
    }
    kinds[static_cast<unsigned char>(',')] = kToQuote;
    kinds[static_cast<unsigned char>('"')] = kToQuote;
    return kinds;
  }();
  const std::string_view text = Trimmed(cp437);
  unsigned char kinds = kPlain;
  for (const char c : text) {
    kinds |= kKinds[static_cast<unsigned char>(c)];
  }
  if (kinds == kPlain && !TakenForAFormula(text)) {
    out += text;
  } else if (kinds == kToQuote && !TakenForAFormula(text)) {
    AppendCsvField(out, text);
  } else {
    AppendCsvField(out, TextField(Utf8(cp437)));
  }
}

// A count or an amount as a CSV field: digits, a point and a sign, which
// need no quotes.
void AppendCount(std::string& out, int count) {
  char digits[16];
  const auto written = std::to_chars(digits, digits + sizeof digits, count);
  out.append(digits, written.ptr);
}

// Appended to `out`, so that an order's rows are made in one text.
void AppendCsvRecord(std::string& out, std::initializer_list<std::string_view> fields) {
  AppendCsvFields(out, fields);
  out += "\r\n";
}

// Where no value cell has an amount of its own.
constexpr std::optional<double> kNoCells;

std::string CsvRecord(std::initializer_list<std::string_view> fields) {
  std::string record;
  AppendCsvRecord(record, fields);
  return record;
}

}  // namespace

std::string CsvHeading(CsvRows rows) {
  if (rows == CsvRows::kLineItems) {
    return CsvRecord({"file", "date", "supplier", "catalogue number", "quantity", "description",
                      "unit price", "extension"});
  }
  return CsvRecord({"file", "date", "supplier", "items", "subtotal", "shipping charges",
                    "other charges", "tax percent", "tax", "grand total"});
}

std::string CsvRowsOf(CsvRows rows,
                      std::string_view file,
                      const app::PurchaseOrder& order,
                      const app::ShownAmounts& shown) {
  if (rows == CsvRows::kOrders) {
    std::string record;
    record.reserve(160);
    AppendCsvFields(record, {TextField(platform::SafeText(file)), DateField(order),
                             TextField(Utf8(order.orderedFrom))});
    record += ',';
    AppendCount(record, ItemCount(order));
    for (const auto& [amount, cells] :
         {std::pair{order.subtotal, shown.subtotal}, std::pair{order.shipping, kNoCells},
          std::pair{order.otherCharges, kNoCells}}) {
      record += ',';
      AppendAmountText(record, amount, cells);
    }
    record += ',';
    record += PercentText(order.taxPercent);
    for (const auto& [amount, cells] :
         {std::pair{order.tax, shown.tax}, std::pair{order.grandTotal, shown.grandTotal}}) {
      record += ',';
      AppendAmountText(record, amount, cells);
    }
    record += "\r\n";
    return record;
  }
  std::string out;
  ForEachCsvItemRow(CsvItemsRecord(file, order, shown),
                    [&](std::string_view lead, std::string_view own) {
                      out += lead;
                      out += own;
                      return true;
                    });
  return out;
}

std::string CsvItemsRecord(std::string_view file,
                           const app::PurchaseOrder& order,
                           const app::ShownAmounts& shown) {
  std::string record;
  record.reserve(512);
  // A text's length is written before it, then the text.
  auto measured = [&](auto appendText) {
    const std::size_t at = record.size();
    record.append(sizeof(std::uint32_t), '\0');
    appendText();
    const auto length = static_cast<std::uint32_t>(record.size() - at - sizeof(std::uint32_t));
    std::memcpy(record.data() + at, &length, sizeof length);
  };
  measured([&] {
    AppendCsvFields(record, {TextField(platform::SafeText(file)), DateField(order),
                             TextField(Utf8(order.orderedFrom))});
    record += ',';
  });
  for (std::size_t index = 0; index < order.items.size(); ++index) {
    const app::LineItem& item = order.items[index];
    if (item.quantity == 0) {
      continue;  // a cleared item
    }
    measured([&] {
      AppendTextField(record, item.catNo);
      record += ',';
      AppendCount(record, item.quantity);
      record += ',';
      AppendTextField(record, item.description);
      record += ',';
      AppendAmountText(record, item.unitPrice);
      record += ',';
      AppendAmountText(record, item.extension, shown.extensions[index]);
      record += "\r\n";
    });
  }
  return record;
}

bool ForEachCsvItemRow(
    std::string_view record,
    const std::function<bool(std::string_view lead, std::string_view own)>& write) {
  // The text at `at`, after its length; `at` moves past it.
  auto next = [&](std::size_t& at) {
    std::uint32_t length = 0;
    std::memcpy(&length, record.data() + at, sizeof length);
    const std::string_view text = record.substr(at + sizeof length, length);
    at += sizeof length + length;
    return text;
  };
  std::size_t at = 0;
  const std::string_view lead = next(at);
  while (at < record.size()) {
    if (!write(lead, next(at))) {
      return false;
    }
  }
  return true;
}

}  // namespace lw::batch
