#include "batch/export/order_workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "batch/amount_text.h"
#include "batch/order_date.h"
#include "batch/order_text.h"
#include "platform/safe_text.h"
#include "platform/utf8.h"

namespace lw::batch {
namespace {

// What a cell holds and how it shows.
enum class Kind { kText, kDate, kAmount, kCount, kPercent };

// A record holds the order's row, then its items' rows, each ended by
// kRowEnd; a cell is its kind (kText, kNumber, kDate) and its text, ended by
// kCellEnd, a zero byte, so that the library takes a text where it stands in
// the record. No text of a cell holds a control character: the order's
// texts are code page 437 glyphs and the file's name is made safe.
// (Shaped for speed: every cell of every order is appended into the one
// record and read back in place, without a text or a vector made for it.)
constexpr char kCellEnd = '\0';
constexpr char kRowEnd = '\x1e';
constexpr char kText = 'T';
constexpr char kNumber = 'N';
constexpr char kDate = 'D';

void AppendTextCell(std::string& record, std::string_view utf8) {
  record += kText;
  record += utf8;
  record += kCellEnd;
}

// A field's code page 437 text as a text cell: a text of printable ASCII (as
// most are) is its own UTF-8 and goes in as it stands, without its blanks.
void AppendFieldCell(std::string& record, std::string_view cp437) {
  const std::string_view text = Trimmed(cp437);
  if (std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; })) {
    AppendTextCell(record, text);
  } else {
    AppendTextCell(record, Utf8(cp437));
  }
}

// A number cell holds the amount the order shows, to the cent: summing the
// cells gives what summing the shown amounts gives. `append` writes the text
// it shows; one that is no number (an amount too large for the form, "INF")
// is a text cell.
template <typename Append>
void AppendNumberCell(std::string& record, Append append) {
  record += kNumber;
  const std::size_t at = record.size();
  append(record);
  double value = 0;
  const char* const end = record.data() + record.size();
  const auto parsed = std::from_chars(record.data() + at, end, value);
  if (parsed.ec != std::errc{} || parsed.ptr != end) {
    record[at - 1] = kText;
  }
  record += kCellEnd;
}

void AppendAmountCell(std::string& record,
                      float amount,
                      const std::optional<double>& shown = std::nullopt) {
  AppendNumberCell(record, [&](std::string& out) { AppendAmountText(out, amount, shown); });
}

void AppendCountCell(std::string& record, int count) {
  AppendNumberCell(record, [&](std::string& out) { out += std::to_string(count); });
}

// A spreadsheet's dates begin in 1900; an earlier one, like a date that is
// no day of the calendar, is the text the form shows.
std::string DateCell(const app::PurchaseOrder& order) {
  std::string cell;
  const std::optional<CalendarDate> date = CalendarDateOf(order);
  if (!date || date->year < 1900) {
    AppendTextCell(cell, DateText(order));
  } else {
    cell += kDate;
    cell += IsoDateText(*date);
    cell += kCellEnd;
  }
  return cell;
}

// What a row is made from: the order's file and date cell, the order and the
// amounts its cells show, and for a row of the line items sheet the item.
struct RowSource {
  std::string_view file;  // made safe
  std::string_view date;  // the cell, made once for the order's rows
  const app::PurchaseOrder& order;
  const app::ShownAmounts& shown;
  const app::LineItem* item = nullptr;
};

// A column of a sheet: its heading, the kind of its cells and how a row's
// cell is appended to the record.
struct Column {
  std::string_view heading;
  Kind kind;
  void (*append)(std::string& record, const RowSource& row);
};

// The order's text field `field` as a column's cell.
template <std::string app::PurchaseOrder::*field>
void OrderField(std::string& record, const RowSource& r) {
  AppendFieldCell(record, r.order.*field);
}

void FileCell(std::string& record, const RowSource& r) {
  AppendTextCell(record, r.file);
}

void DateOfRow(std::string& record, const RowSource& r) {
  record += r.date;
}

constexpr std::array kOrderColumns = {
    Column{"File", Kind::kText, &FileCell},
    Column{"Date", Kind::kDate, &DateOfRow},
    Column{"Supplier", Kind::kText, &OrderField<&app::PurchaseOrder::orderedFrom>},
    Column{"Address", Kind::kText, &OrderField<&app::PurchaseOrder::address>},
    Column{"City", Kind::kText, &OrderField<&app::PurchaseOrder::city>},
    Column{"State", Kind::kText, &OrderField<&app::PurchaseOrder::state>},
    Column{"Zip", Kind::kText, &OrderField<&app::PurchaseOrder::zip>},
    Column{"Phone", Kind::kText, &OrderField<&app::PurchaseOrder::phoneMark>},
    Column{"Mail", Kind::kText, &OrderField<&app::PurchaseOrder::mailMark>},
    Column{"Taken by", Kind::kText, &OrderField<&app::PurchaseOrder::takenBy>},
    Column{"Card number", Kind::kText, &OrderField<&app::PurchaseOrder::cardNumber>},
    Column{"Cheque number", Kind::kText, &OrderField<&app::PurchaseOrder::checkNumber>},
    Column{"Money order number", Kind::kText, &OrderField<&app::PurchaseOrder::moneyOrderNumber>},
    Column{"COD", Kind::kText, &OrderField<&app::PurchaseOrder::codMark>},
    Column{"Items", Kind::kCount,
           [](std::string& record, const RowSource& r) {
             AppendCountCell(record, ItemCount(r.order));
           }},
    Column{"Subtotal", Kind::kAmount,
           [](std::string& record, const RowSource& r) {
             AppendAmountCell(record, r.order.subtotal, r.shown.subtotal);
           }},
    Column{"Shipping charges", Kind::kAmount,
           [](std::string& record, const RowSource& r) {
             AppendAmountCell(record, r.order.shipping);
           }},
    Column{"Other charges", Kind::kAmount,
           [](std::string& record, const RowSource& r) {
             AppendAmountCell(record, r.order.otherCharges);
           }},
    Column{"Tax percent", Kind::kPercent,
           [](std::string& record, const RowSource& r) {
             AppendNumberCell(record,
                              [&](std::string& out) { out += PercentText(r.order.taxPercent); });
           }},
    Column{"Tax", Kind::kAmount,
           [](std::string& record, const RowSource& r) {
             AppendAmountCell(record, r.order.tax, r.shown.tax);
           }},
    Column{"Grand total", Kind::kAmount,
           [](std::string& record, const RowSource& r) {
             AppendAmountCell(record, r.order.grandTotal, r.shown.grandTotal);
           }},
    Column{"Comments", Kind::kText, &OrderField<&app::PurchaseOrder::comments>},
};

constexpr std::array kItemColumns = {
    Column{"File", Kind::kText, &FileCell},
    Column{"Date", Kind::kDate, &DateOfRow},
    Column{"Supplier", Kind::kText, &OrderField<&app::PurchaseOrder::orderedFrom>},
    Column{"Catalogue number", Kind::kText,
           [](std::string& record, const RowSource& r) { AppendFieldCell(record, r.item->catNo); }},
    Column{
        "Quantity", Kind::kCount,
        [](std::string& record, const RowSource& r) { AppendCountCell(record, r.item->quantity); }},
    Column{"Description", Kind::kText,
           [](std::string& record, const RowSource& r) {
             AppendFieldCell(record, r.item->description);
           }},
    Column{"Unit price", Kind::kAmount,
           [](std::string& record, const RowSource& r) {
             AppendAmountCell(record, r.item->unitPrice);
           }},
    Column{"Extension", Kind::kAmount,
           [](std::string& record, const RowSource& r) {
             const auto index = static_cast<std::size_t>(r.item - r.order.items.data());
             AppendAmountCell(record, r.item->extension, r.shown.extensions[index]);
           }},
};

void AppendRow(std::string& record, std::span<const Column> columns, const RowSource& source) {
  for (const Column& column : columns) {
    column.append(record, source);
  }
  record += kRowEnd;
}

// One cell of a record's row, read where it stands.
struct CellView {
  char kind;
  std::string_view text;  // ended by a zero byte in the record
};

// The cell at `at` of `row`, and where the next begins.
CellView CellAt(std::string_view row, std::size_t& at) {
  const std::size_t end = row.find(kCellEnd, at);
  const CellView cell{row[at], row.substr(at + 1, end - at - 1)};
  at = end + 1;
  return cell;
}

// The date of a date cell's text, "2027-01-02".
lxw_datetime DateOf(std::string_view iso) {
  lxw_datetime day{};
  auto number = [&](std::size_t from, std::size_t length, int& value) {
    std::from_chars(iso.data() + from, iso.data() + from + length, value);
  };
  number(0, 4, day.year);
  number(5, 2, day.month);
  number(8, 2, day.day);
  return day;
}

// The characters a spreadsheet shows for the UTF-8 text.
std::size_t ShownWidth(std::string_view utf8) {
  return platform::CountUtf8Characters(utf8);
}

constexpr double kWidestColumn = 80;  // characters; a longer text wraps out of sight

// One sheet of the workbook, continued on a further sheet ("Line items 2")
// when it has all the rows a sheet can hold.
class Sheet {
 public:
  Sheet(lxw_workbook* workbook, std::string name, std::span<const Column> columns)
      : workbook_(workbook), name_(std::move(name)), columns_(columns) {}

  // A new sheet of the series, with its heading row.
  bool Begin(lxw_format* const (&formats)[5], lxw_error& error) {
    const std::string name =
        sheets_.empty() ? name_ : name_ + " " + std::to_string(sheets_.size() + 1);
    current_ = workbook_add_worksheet(workbook_, name.c_str());
    if (current_ == nullptr) {
      error = LXW_ERROR_CREATING_TMPFILE;
      return false;
    }
    sheets_.push_back(current_);
    widths_.resize(columns_.size());
    for (std::size_t column = 0; column < columns_.size(); ++column) {
      const std::string heading(columns_[column].heading);
      worksheet_write_string(current_, 0, static_cast<lxw_col_t>(column), heading.c_str(),
                             formats[static_cast<int>(Kind::kText)]);
      widths_[column] = std::max(widths_[column], heading.size());
    }
    worksheet_freeze_panes(current_, 1, 0);
    row_ = 1;
    return true;
  }

  void AddRow(std::string_view row, lxw_format* const (&formats)[5], lxw_error& error) {
    if (current_ == nullptr || (row_ == LXW_ROW_MAX && !Begin(formats, error))) {
      return;
    }
    std::size_t at = 0;
    for (std::size_t column = 0; column < columns_.size() && at < row.size(); ++column) {
      const CellView cell = CellAt(row, at);
      const auto place = static_cast<lxw_col_t>(column);
      lxw_error wrote = LXW_NO_ERROR;
      if (cell.kind == kDate) {
        lxw_datetime day = DateOf(cell.text);
        wrote = worksheet_write_datetime(current_, row_, place, &day,
                                         formats[static_cast<int>(Kind::kDate)]);
      } else if (cell.kind == kNumber) {
        double value = 0;
        std::from_chars(cell.text.data(), cell.text.data() + cell.text.size(), value);
        wrote = worksheet_write_number(current_, row_, place, value,
                                       formats[static_cast<int>(columns_[column].kind)]);
      } else if (!cell.text.empty()) {
        // A text cell whatever it holds: "=1+2" stays those four characters.
        wrote = worksheet_write_string(current_, row_, place, cell.text.data(), nullptr);
      }
      if (wrote != LXW_NO_ERROR && error == LXW_NO_ERROR) {
        error = wrote;
      }
      widths_[column] = std::max(widths_[column], ShownWidth(cell.text));
    }
    ++row_;
  }

  // The widths of every sheet of the series, from what all of them hold.
  void FitColumns() {
    for (lxw_worksheet* sheet : sheets_) {
      for (std::size_t column = 0; column < columns_.size(); ++column) {
        const double width = std::min(kWidestColumn, static_cast<double>(widths_[column]) + 2);
        worksheet_set_column(sheet, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column),
                             width, nullptr);
      }
    }
  }

 private:
  lxw_workbook* workbook_;
  std::string name_;
  std::span<const Column> columns_;
  std::vector<lxw_worksheet*> sheets_;
  lxw_worksheet* current_ = nullptr;
  lxw_row_t row_ = 0;
  std::vector<std::size_t> widths_;
};

}  // namespace

struct OrderWorkbook::Sheets {
  lxw_workbook* workbook = nullptr;
  // By Kind: the headings' bold for kText, then each kind's number format.
  lxw_format* formats[5] = {};
  std::optional<Sheet> orders;
  std::optional<Sheet> items;
  lxw_error error = LXW_NO_ERROR;
  int systemError = 0;  // errno at the first failure
};

OrderWorkbook::OrderWorkbook(const std::string& path) : sheets_(std::make_unique<Sheets>()) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  errno = 0;
  sheets_->workbook = workbook_new_opt(path.c_str(), &options);
  if (sheets_->workbook == nullptr) {
    sheets_->error = LXW_ERROR_MEMORY_MALLOC_FAILED;
    sheets_->systemError = errno;
    return;
  }
  lxw_format* bold = workbook_add_format(sheets_->workbook);
  format_set_bold(bold);
  auto numberFormat = [&](const char* shown) {
    lxw_format* format = workbook_add_format(sheets_->workbook);
    format_set_num_format(format, shown);
    return format;
  };
  sheets_->formats[static_cast<int>(Kind::kText)] = bold;
  sheets_->formats[static_cast<int>(Kind::kDate)] = numberFormat("yyyy-mm-dd");
  sheets_->formats[static_cast<int>(Kind::kAmount)] = numberFormat("0.00");
  sheets_->formats[static_cast<int>(Kind::kCount)] = nullptr;    // General
  sheets_->formats[static_cast<int>(Kind::kPercent)] = nullptr;  // General: 8, 7.25
  sheets_->orders.emplace(sheets_->workbook, "Orders", kOrderColumns);
  sheets_->items.emplace(sheets_->workbook, "Line items", kItemColumns);
  // Both sheets, with their headings, even for a directory without orders.
  if (!sheets_->orders->Begin(sheets_->formats, sheets_->error) ||
      !sheets_->items->Begin(sheets_->formats, sheets_->error)) {
    sheets_->systemError = errno;
  }
}

OrderWorkbook::~OrderWorkbook() {
  if (sheets_->workbook != nullptr) {
    // Never closed: its temporary files go, and nothing is written.
    lxw_workbook_free(sheets_->workbook);
  }
}

std::string OrderWorkbook::Record(std::string_view file,
                                  const app::PurchaseOrder& order,
                                  const app::ShownAmounts& shown) {
  const std::string name = platform::SafeText(file);
  const std::string date = DateCell(order);
  std::string record;
  record.reserve(1024);
  AppendRow(record, kOrderColumns, {name, date, order, shown});
  for (const app::LineItem& item : order.items) {
    if (item.quantity != 0) {  // not a cleared item
      AppendRow(record, kItemColumns, {name, date, order, shown, &item});
    }
  }
  return record;
}

void OrderWorkbook::Add(std::string_view record) {
  if (sheets_->workbook == nullptr) {
    return;
  }
  const lxw_error before = sheets_->error;
  bool first = true;
  for (std::size_t at = 0; at < record.size();) {
    const std::size_t end = record.find(kRowEnd, at);
    (first ? *sheets_->orders : *sheets_->items)
        .AddRow(record.substr(at, end - at), sheets_->formats, sheets_->error);
    first = false;
    at = end + 1;
  }
  if (before == LXW_NO_ERROR && sheets_->error != LXW_NO_ERROR) {
    sheets_->systemError = errno;
  }
}

std::string OrderWorkbook::Close() {
  lxw_workbook* workbook = std::exchange(sheets_->workbook, nullptr);
  if (workbook == nullptr) {
    return sheets_->systemError != 0 ? std::strerror(sheets_->systemError)
                                     : lxw_strerror(sheets_->error);
  }
  if (sheets_->error != LXW_NO_ERROR) {
    lxw_workbook_free(workbook);
    return sheets_->systemError != 0 ? std::strerror(sheets_->systemError)
                                     : lxw_strerror(sheets_->error);
  }
  sheets_->orders->FitColumns();
  sheets_->items->FitColumns();
  errno = 0;
  const lxw_error closed = workbook_close(workbook);
  if (closed == LXW_NO_ERROR) {
    return "";
  }
  return errno != 0 ? std::strerror(errno) : lxw_strerror(closed);
}

}  // namespace lw::batch
