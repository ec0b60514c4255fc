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

// A value of one cell; a text stands for itself, a number for the text it
// shows, from which its width is taken.
struct Cell {
  std::string text;  // UTF-8
  std::optional<double> number;
  std::optional<CalendarDate> date;
};

Cell TextCell(std::string text) {
  return {std::move(text), std::nullopt, std::nullopt};
}

// A number cell holds the amount the order shows, to the cent: summing the
// cells gives what summing the shown amounts gives.
Cell NumberCell(std::string shown) {
  double value = 0;
  const auto [end, error] = std::from_chars(shown.data(), shown.data() + shown.size(), value);
  if (error != std::errc{} || end != shown.data() + shown.size()) {
    return TextCell(std::move(shown));  // an amount too large for the form ("INF")
  }
  return {std::move(shown), value, std::nullopt};
}

Cell DateCell(const app::PurchaseOrder& order) {
  // A spreadsheet's dates begin in 1900; an earlier one, like a date that
  // is no day of the calendar, is the text the form shows.
  const std::optional<CalendarDate> date = CalendarDateOf(order);
  if (!date || date->year < 1900) {
    return TextCell(DateText(order));
  }
  return {IsoDateText(*date), std::nullopt, date};
}

// What a row is made from: the order's file and date, the order and the
// amounts its cells show, and for a row of the line items sheet the item.
struct RowSource {
  std::string_view file;  // made safe
  const Cell& date;
  const app::PurchaseOrder& order;
  const app::ShownAmounts& shown;
  const app::LineItem* item = nullptr;
};

Cell Text(const std::string& field) {
  return TextCell(Utf8(field));
}

// A column of a sheet: its heading, the kind of its cells and how a row's
// cell is made.
struct Column {
  std::string_view heading;
  Kind kind;
  Cell (*cell)(const RowSource& row);
};

constexpr std::array kOrderColumns = {
    Column{"File", Kind::kText, [](const RowSource& r) { return TextCell(std::string(r.file)); }},
    Column{"Date", Kind::kDate, [](const RowSource& r) { return r.date; }},
    Column{"Supplier", Kind::kText, [](const RowSource& r) { return Text(r.order.orderedFrom); }},
    Column{"Address", Kind::kText, [](const RowSource& r) { return Text(r.order.address); }},
    Column{"City", Kind::kText, [](const RowSource& r) { return Text(r.order.city); }},
    Column{"State", Kind::kText, [](const RowSource& r) { return Text(r.order.state); }},
    Column{"Zip", Kind::kText, [](const RowSource& r) { return Text(r.order.zip); }},
    Column{"Phone", Kind::kText, [](const RowSource& r) { return Text(r.order.phoneMark); }},
    Column{"Mail", Kind::kText, [](const RowSource& r) { return Text(r.order.mailMark); }},
    Column{"Taken by", Kind::kText, [](const RowSource& r) { return Text(r.order.takenBy); }},
    Column{"Card number", Kind::kText, [](const RowSource& r) { return Text(r.order.cardNumber); }},
    Column{"Cheque number", Kind::kText,
           [](const RowSource& r) { return Text(r.order.checkNumber); }},
    Column{"Money order number", Kind::kText,
           [](const RowSource& r) { return Text(r.order.moneyOrderNumber); }},
    Column{"COD", Kind::kText, [](const RowSource& r) { return Text(r.order.codMark); }},
    Column{"Items", Kind::kCount,
           [](const RowSource& r) { return NumberCell(std::to_string(ItemCount(r.order))); }},
    Column{"Subtotal", Kind::kAmount,
           [](const RowSource& r) {
             return NumberCell(AmountText(r.order.subtotal, r.shown.subtotal));
           }},
    Column{"Shipping charges", Kind::kAmount,
           [](const RowSource& r) { return NumberCell(AmountText(r.order.shipping)); }},
    Column{"Other charges", Kind::kAmount,
           [](const RowSource& r) { return NumberCell(AmountText(r.order.otherCharges)); }},
    Column{"Tax percent", Kind::kPercent,
           [](const RowSource& r) { return NumberCell(PercentText(r.order.taxPercent)); }},
    Column{"Tax", Kind::kAmount,
           [](const RowSource& r) { return NumberCell(AmountText(r.order.tax, r.shown.tax)); }},
    Column{"Grand total", Kind::kAmount,
           [](const RowSource& r) {
             return NumberCell(AmountText(r.order.grandTotal, r.shown.grandTotal));
           }},
    Column{"Comments", Kind::kText, [](const RowSource& r) { return Text(r.order.comments); }},
};

constexpr std::array kItemColumns = {
    Column{"File", Kind::kText, [](const RowSource& r) { return TextCell(std::string(r.file)); }},
    Column{"Date", Kind::kDate, [](const RowSource& r) { return r.date; }},
    Column{"Supplier", Kind::kText, [](const RowSource& r) { return Text(r.order.orderedFrom); }},
    Column{"Catalogue number", Kind::kText, [](const RowSource& r) { return Text(r.item->catNo); }},
    Column{"Quantity", Kind::kCount,
           [](const RowSource& r) { return NumberCell(std::to_string(r.item->quantity)); }},
    Column{"Description", Kind::kText,
           [](const RowSource& r) { return Text(r.item->description); }},
    Column{"Unit price", Kind::kAmount,
           [](const RowSource& r) { return NumberCell(AmountText(r.item->unitPrice)); }},
    Column{"Extension", Kind::kAmount,
           [](const RowSource& r) {
             const auto index = static_cast<std::size_t>(r.item - r.order.items.data());
             return NumberCell(AmountText(r.item->extension, r.shown.extensions[index]));
           }},
};

// A record holds the order's row, then its items' rows, each ended by
// kRowEnd; a cell is its kind (kText, kNumber, kDate) and its text, ended by
// kCellEnd. No text of a cell holds a control character: the order's texts
// are code page 437 glyphs and the file's name is made safe.
constexpr char kCellEnd = '\x1f';
constexpr char kRowEnd = '\x1e';
constexpr char kText = 'T';
constexpr char kNumber = 'N';
constexpr char kDate = 'D';

void AppendRow(std::string& record, std::span<const Column> columns, const RowSource& source) {
  for (const Column& column : columns) {
    const Cell cell = column.cell(source);
    if (cell.date) {
      record += kDate + IsoDateText(*cell.date);
    } else {
      record += (cell.number ? kNumber : kText) + cell.text;
    }
    record += kCellEnd;
  }
  record += kRowEnd;
}

std::vector<Cell> ReadRow(std::string_view row) {
  std::vector<Cell> cells;
  for (std::size_t at = 0; at < row.size();) {
    const std::size_t end = row.find(kCellEnd, at);
    const char kind = row[at];
    std::string text(row.substr(at + 1, end - at - 1));
    if (kind == kDate) {
      CalendarDate date{};
      std::sscanf(text.c_str(), "%d-%d-%d", &date.year, &date.month, &date.day);
      cells.push_back({std::move(text), std::nullopt, date});
    } else {
      cells.push_back(kind == kNumber ? NumberCell(std::move(text)) : TextCell(std::move(text)));
    }
    at = end + 1;
  }
  return cells;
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

  void AddRow(const std::vector<Cell>& cells, lxw_format* const (&formats)[5], lxw_error& error) {
    if (current_ == nullptr || (row_ == LXW_ROW_MAX && !Begin(formats, error))) {
      return;
    }
    for (std::size_t column = 0; column < cells.size(); ++column) {
      const Cell& cell = cells[column];
      const auto at = static_cast<lxw_col_t>(column);
      lxw_error wrote = LXW_NO_ERROR;
      if (cell.date) {
        lxw_datetime day{cell.date->year, cell.date->month, cell.date->day, 0, 0, 0};
        wrote = worksheet_write_datetime(current_, row_, at, &day,
                                         formats[static_cast<int>(Kind::kDate)]);
      } else if (cell.number) {
        wrote = worksheet_write_number(current_, row_, at, *cell.number,
                                       formats[static_cast<int>(columns_[column].kind)]);
      } else if (!cell.text.empty()) {
        // A text cell whatever it holds: "=1+2" stays those four characters.
        wrote = worksheet_write_string(current_, row_, at, cell.text.c_str(), nullptr);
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
  const Cell date = DateCell(order);
  std::string record;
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
        .AddRow(ReadRow(record.substr(at, end - at)), sheets_->formats, sheets_->error);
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
