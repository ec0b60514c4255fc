/*
 * Makes a line of five tab-separated fields per order and, for a terminal, cuts such lines at
 * their tabs again and pads them into columns. AlignedListing keeps no lines, only the greatest
 * width seen in each column. All lines must therefore go through Measure before Heading or Aligned
 * is called, or lines made earlier could be narrower than later ones.
 */
#include "batch/order_list.h"

#include <algorithm>

#include "batch/amount_text.h"
#include "batch/order_text.h"
#include "platform/safe_text.h"
#include "platform/utf8.h"

namespace lw::batch {
namespace {

constexpr std::array<std::string_view, 5> kHeadings = {"File", "Date", "Supplier", "Items",
                                                       "Grand total"};
// Counts and amounts stand right-aligned, the texts left-aligned.
constexpr std::array<bool, 5> kRightAligned = {false, false, false, true, true};

// The characters a terminal shows for UTF-8 text.
std::size_t ShownWidth(std::string_view utf8) {
  // Bytes would count too much: "é" is two bytes in UTF-8 but takes one column.
  return platform::CountUtf8Characters(utf8);
}

// The fields of a line, without its line end.
std::array<std::string_view, 5> Fields(std::string_view line) {
  if (line.ends_with('\n')) {
    line.remove_suffix(1);
  }
  std::array<std::string_view, 5> fields{};
  for (std::size_t column = 0; column < fields.size(); ++column) {
    const std::size_t tab = line.find('\t');
    // Without a further tab, `find` gives npos and the field takes all that is left; the fields
    // after it are then empty.
    fields[column] = line.substr(0, tab);
    line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
  }
  return fields;
}

}  // namespace

std::string ListLine(std::string_view file,
                     const app::PurchaseOrder& order,
                     const app::ShownAmounts& shown) {
  // Appended into one text: every order of the folder makes a line.
  std::string line = platform::SafeText(file);
  line.reserve(64);
  line += '\t';
  line += DateText(order);
  line += '\t';
  line += Utf8(order.orderedFrom);
  line += '\t';
  line += std::to_string(ItemCount(order));
  line += '\t';
  // The cells' own total is passed along with the stored one, so that the line shows what the form
  // shows.
  AppendAmountText(line, order.grandTotal, shown.grandTotal);
  line += '\n';
  return line;
}

void AlignedListing::Measure(std::string_view line) {
  const auto fields = Fields(line);
  for (std::size_t column = 0; column < kColumns; ++column) {
    widths_[column] = std::max(widths_[column], ShownWidth(fields[column]));
  }
}

std::string AlignedListing::Heading() const {
  std::string line;
  for (std::size_t column = 0; column < kColumns; ++column) {
    // Joined with tabs like an order's line, so that Aligned can lay out the heading by the same
    // widths.
    line += std::string(kHeadings[column]) + (column + 1 < kColumns ? "\t" : "\n");
  }
  return Aligned(line);
}

std::string AlignedListing::Aligned(std::string_view line) const {
  const auto fields = Fields(line);
  std::string aligned;
  for (std::size_t column = 0; column < kColumns; ++column) {
    // Headings are never measured, so their width is the least a column gets, even when no order
    // was listed.
    const std::size_t width = std::max(widths_[column], ShownWidth(kHeadings[column]));
    // The min keeps the unsigned subtraction from wrapping round for a line that was not measured:
    // a field of 11 in a column of 8 gets no padding instead of a huge one.
    const std::string padding(width - std::min(width, ShownWidth(fields[column])), ' ');
    if (column > 0) {
      aligned += "  ";
    }
    aligned += kRightAligned[column] ? padding + std::string(fields[column])
                                     : std::string(fields[column]) + padding;
  }
  // Cuts the blanks at the end, as an empty last field leaves them. If the line is all blanks,
  // npos + 1 is 0 and everything goes.
  aligned.erase(aligned.find_last_not_of(' ') + 1);
  return aligned + "\n";
}

}  // namespace lw::batch
