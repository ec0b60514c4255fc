// The blank order form and the two layouts of the hint bar.

#include <string>

#include "app/order/order_form_layout.h"
#include "app/program.h"

namespace lw::app {
namespace {

// Starting from blanks lets the row's colour fill the gaps between labels. Columns count from 1: a
// three-letter label at column 5 replaces the characters at indexes 4 to 6. The row keeps its
// width while the labels end inside it; text running past the end would lengthen it.
std::string ComposeRow(const layout::LabelRow& row) {
  std::string line(static_cast<std::size_t>(row.width), ' ');
  for (const layout::Label& label : row.labels) {
    // Skipped before its column is used, as replace throws on a position past the end even with
    // nothing to write.
    if (label.text.empty())
      continue;
    line.replace(static_cast<std::size_t>(label.column - 1), label.text.size(), label.text);
  }
  return line;
}

}  // namespace

EntryPosition Program::StartNewOrder() {
  order_ = PurchaseOrder{};
  exitKey_ = 0;
  currentItem_ = 1;

  screen_.SetTextColour(layout::kClearTextColour.foreground, layout::kClearTextColour.background);
  screen_.ClearScreen();
  // The extensions and totals are written in this colour for the rest of the order.
  screen_.SetTextColour(layout::kOrderTextColour.foreground, layout::kOrderTextColour.background);

  for (const layout::LabelRow& row : layout::kLabelRows) {
    PrintAt(row.row, 1, ComposeRow(row), row.colour);
  }
  for (const layout::Span& cells : layout::kGridCells) {
    screen_.ClearWindow(layout::kFirstItemRow, cells.firstColumn, layout::kLastItemRow,
                        cells.lastColumn, cells.colour);
  }
  for (const layout::Span& rule : layout::kGridRules) {
    screen_.FillWindow(layout::kFirstItemRow, rule.firstColumn, layout::kLastItemRow,
                       rule.lastColumn, rule.colour, layout::kRuleCharacter);
  }
  for (const layout::LabelRow& row : layout::kFooterRows) {
    PrintAt(row.row, 1, ComposeRow(row), row.colour);
  }
  screen_.ClearWindow(24, 1, 25, 80, layout::kHintBarBackground);
  // After the hint bar, which it overlaps in rows 24 and 25: the value column ends up black there
  // too.
  screen_.ClearWindow(7, 71, 25, 80, layout::kBlackColour);
  ShowEntryHints();
  return {EntryField::Header, 0};
}

void Program::ShowEntryHints() {
  // Stops at column 70, so that a value standing in row 24 from column 71 on is kept.
  BlankCells(24, 1, 70);
  PrintAt(25, 1, layout::kEntryHintLine, layout::kHintColour);
  screen_.PaintWindow(25, 1, 25, layout::kEntryHintNameWidth, layout::kHintNameColour);
  BlankCells(25, 71, 8);
}

void Program::ShowCommandHints() {
  PrintAt(24, 1, layout::kCommandHintLine1, layout::kHintColour);
  PrintAt(25, 1, layout::kCommandHintLine2, layout::kHintColour);
}

}  // namespace lw::app
