// The floor of --xlsx: what any writer of the same workbook through
// libxlsxwriter must do at least. Lists the folder, sorts the names and reads
// every file once, as the listing floor does, and writes the workbook's two
// sheets (Orders, a row an order; Line items, a row an item with a quantity)
// in libxlsxwriter's constant memory mode, with the same cells in the same
// formats: the headings bold, the heading row frozen, texts as string cells
// (none for a blank field), dates as date cells, amounts as number cells
// shown "0.00", counts and the tax percentage as numbers, the columns as wide
// as their longest text. The cells come from a fixed parse of each file (the
// fields at their places, blanks trimmed, numbers by strtod), with none of
// the program's checks, and the rows go in name order, not date order.
//
// Usage: workbook_floor FOLDER OUT.xlsx

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "floor/sorted_names.h"

namespace {

constexpr std::size_t kOrderBytes = 1842;
constexpr int kColumns = 80;
constexpr int kFirstItemRow = 7;
constexpr int kItems = 14;

// A field's cells: row and column from 1, and width.
struct Place {
  int row;
  int column;
  int width;
};

std::string_view Field(std::string_view order, Place place) {
  std::string_view text = order.substr(
      static_cast<std::size_t>((place.row - 1) * kColumns + place.column - 1), place.width);
  while (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  }
  while (!text.empty() && text.back() == ' ') {
    text.remove_suffix(1);
  }
  return text;
}

double Number(std::string_view order, Place place) {
  const std::string text(Field(order, place));
  return std::strtod(text.c_str(), nullptr);
}

enum Kind { kText, kDate, kNumber, kAmount };

struct Column {
  const char* heading;
  Kind kind;
  Place place;  // where a fixed parse takes it; unused for the file, date and count
};

// The orders sheet: the file, the date, the header's texts, the item count,
// the charges and totals, the comments.
constexpr std::array<Column, 22> kOrderColumns = {{
    {"File", kText, {}},
    {"Date", kDate, {}},
    {"Supplier", kText, {3, 14, 67}},
    {"Address", kText, {4, 9, 72}},
    {"City", kText, {5, 6, 47}},
    {"State", kText, {5, 60, 3}},
    {"Zip", kText, {5, 69, 11}},
    {"Phone", kText, {1, 23, 1}},
    {"Mail", kText, {1, 30, 1}},
    {"Taken by", kText, {2, 37, 44}},
    {"Card number", kText, {1, 35, 14}},
    {"Cheque number", kText, {1, 55, 5}},
    {"Money order number", kText, {1, 65, 11}},
    {"COD", kText, {1, 80, 1}},
    {"Items", kNumber, {}},
    {"Subtotal", kAmount, {21, 71, 10}},
    {"Shipping charges", kAmount, {22, 18, 5}},
    {"Other charges", kAmount, {22, 38, 5}},
    {"Tax percent", kNumber, {22, 49, 5}},
    {"Tax", kAmount, {22, 71, 10}},
    {"Grand total", kAmount, {23, 71, 10}},
    {"Comments", kText, {21, 10, 45}},
}};

// The line items sheet; the places' rows are those of item 1.
constexpr std::array<Column, 8> kItemColumns = {{
    {"File", kText, {}},
    {"Date", kDate, {}},
    {"Supplier", kText, {3, 14, 67}},
    {"Catalogue number", kText, {kFirstItemRow, 1, 11}},
    {"Quantity", kNumber, {kFirstItemRow, 13, 4}},
    {"Description", kText, {kFirstItemRow, 19, 40}},
    {"Unit price", kAmount, {kFirstItemRow, 61, 7}},
    {"Extension", kAmount, {kFirstItemRow, 71, 10}},
}};

struct Formats {
  lxw_format* bold;
  lxw_format* date;
  lxw_format* amount;
};

template <std::size_t N>
class Sheet {
 public:
  Sheet(lxw_workbook* workbook,
        const char* name,
        const std::array<Column, N>& columns,
        const Formats& formats)
      : sheet_(workbook_add_worksheet(workbook, name)), columns_(columns), formats_(formats) {
    for (std::size_t c = 0; c < N; ++c) {
      worksheet_write_string(sheet_, 0, static_cast<lxw_col_t>(c), columns_[c].heading,
                             formats_.bold);
      widths_[c] = std::string_view(columns_[c].heading).size();
    }
    worksheet_freeze_panes(sheet_, 1, 0);
  }

  // A row of `order`, `rowOffset` rows below the places' rows.
  void Add(std::string_view order, const std::string& file, int items, int rowOffset) {
    for (std::size_t c = 0; c < N; ++c) {
      const auto at = static_cast<lxw_col_t>(c);
      Place place = columns_[c].place;
      if (place.row >= kFirstItemRow) {
        place.row += rowOffset;
      }
      switch (columns_[c].kind) {
        case kText: {
          const std::string text(c == 0 ? std::string_view(file) : Field(order, place));
          if (!text.empty()) {
            worksheet_write_string(sheet_, row_, at, text.c_str(), nullptr);
          }
          widths_[c] = std::max(widths_[c], text.size());
          break;
        }
        case kDate: {
          lxw_datetime day{std::atoi(std::string(Field(order, {1, 12, 4})).c_str()),
                           std::atoi(std::string(Field(order, {1, 9, 2})).c_str()),
                           std::atoi(std::string(Field(order, {1, 6, 2})).c_str()),
                           0,
                           0,
                           0};
          worksheet_write_datetime(sheet_, row_, at, &day, formats_.date);
          widths_[c] = std::max<std::size_t>(widths_[c], 10);
          break;
        }
        case kNumber:
        case kAmount: {
          const double value = place.width == 0 ? items : Number(order, place);
          worksheet_write_number(sheet_, row_, at, value,
                                 columns_[c].kind == kAmount ? formats_.amount : nullptr);
          break;
        }
      }
    }
    ++row_;
  }

  void FitColumns() {
    for (std::size_t c = 0; c < N; ++c) {
      worksheet_set_column(sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                           std::min(80.0, static_cast<double>(widths_[c]) + 2), nullptr);
    }
  }

 private:
  lxw_worksheet* sheet_;
  const std::array<Column, N>& columns_;
  const Formats& formats_;
  std::array<std::size_t, N> widths_{};
  lxw_row_t row_ = 1;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: workbook_floor FOLDER OUT.xlsx\n", stderr);
    return 2;
  }
  DIR* directory = ::opendir(argv[1]);
  if (directory == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const std::vector<std::string> names = lw::bench::SortedNames(directory);

  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* workbook = workbook_new_opt(argv[2], &options);
  if (workbook == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  Formats formats{workbook_add_format(workbook), workbook_add_format(workbook),
                  workbook_add_format(workbook)};
  format_set_bold(formats.bold);
  format_set_num_format(formats.date, "yyyy-mm-dd");
  format_set_num_format(formats.amount, "0.00");
  Sheet orders(workbook, "Orders", kOrderColumns, formats);
  Sheet items(workbook, "Line items", kItemColumns, formats);

  static char buffer[65536];
  for (const std::string& name : names) {
    const int fd = ::openat(::dirfd(directory), name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      continue;
    }
    std::size_t size = 0;
    for (ssize_t got; (got = ::read(fd, buffer + size, sizeof buffer - size)) > 0;) {
      size += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (size != kOrderBytes) {
      continue;
    }
    const std::string_view order(buffer, size);
    std::vector<int> counted;
    for (int item = 0; item < kItems; ++item) {
      if (Number(order, {kFirstItemRow + item, 13, 4}) != 0) {
        counted.push_back(item);
      }
    }
    orders.Add(order, name, static_cast<int>(counted.size()), 0);
    for (const int item : counted) {
      items.Add(order, name, 0, item);
    }
  }
  ::closedir(directory);
  orders.FitColumns();
  items.FitColumns();
  if (workbook_close(workbook) != LXW_NO_ERROR) {
    std::fprintf(stderr, "workbook_floor: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
