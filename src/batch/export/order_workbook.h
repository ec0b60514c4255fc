#pragma once
// The workbook of --xlsx (Office Open XML, as spreadsheets open it without
// an import dialog): a sheet of orders, a row each, and a sheet of line
// items, a row each with the file and date of its order. Amounts are number
// cells shown with two decimals, dates that are days of the calendar are
// date cells, and every text is a text cell, never a formula, whatever it
// begins with. The heading rows are frozen and the columns as wide as what
// they hold.
//
// An order is first made into a record (its rows as text), which the
// caller keeps in date order (in scratch space); each record goes to the
// file as it is added (libxlsxwriter's constant memory mode), so that the
// workbook holds a row at a time and the columns' widths.

#include <memory>
#include <string>
#include <string_view>

#include "app/order/purchase_order.h"
#include "app/order/saved_order.h"

namespace lw::batch {

class OrderWorkbook {
 public:
  // A workbook to be written at `path` when it is closed; the rows wait in
  // temporary files until then.
  explicit OrderWorkbook(const std::string& path);
  ~OrderWorkbook();
  OrderWorkbook(const OrderWorkbook&) = delete;
  OrderWorkbook& operator=(const OrderWorkbook&) = delete;

  // The rows of both sheets for the order saved in the file named `file` (a
  // name as the directory holds it, which need not be UTF-8), as one text;
  // the extensions and totals those its cells show.
  static std::string Record(std::string_view file,
                            const app::PurchaseOrder& order,
                            const app::ShownAmounts& shown);

  // Adds the rows of a record to their sheets.
  void Add(std::string_view record);

  // Writes the workbook. Returns why it could not be written, in the
  // system's words where it gave any, or nothing.
  std::string Close();

 private:
  struct Sheets;
  std::unique_ptr<Sheets> sheets_;
};

}  // namespace lw::batch
