/*
 * Scans a directory's saved orders, keeps a record of each one that matches in scratch space, then
 * feeds the records in date order to a workbook and commits its file. The scan works through two
 * callbacks that share `rows`, `kept` and `output` with the function. Lines about files passed
 * over gather in `output.err` and are kept in front of any failure told later. The workbook has to
 * be closed before the file is committed.
 */
#include "batch/export/workbook_export.h"

#include <optional>

#include "batch/date_ordered_rows.h"
#include "batch/export/order_workbook.h"
#include "batch/export/output_messages.h"
#include "batch/order_date.h"
#include "batch/order_pattern.h"
#include "batch/order_scan.h"

namespace lw::batch {
ExportResult ExportWorkbook(platform::ReadOnlyFiles& files,
                            platform::OutputFiles& outputs,
                            platform::ScratchSpace& scratch,
                            const WorkbookRequest& request) {
  ExportResult output;
  // Each file read once, its rows kept in date order; the directory is read
  // before the workbook's temporary file is made in it, which would
  // otherwise be passed over as no saved order.
  const std::u32string pattern = FoldedFromUtf8(request.pattern);
  // The pattern is folded once, ahead of the scan, as Matches expects it folded.
  DateOrderedRows rows(scratch);
  std::optional<platform::FileProblem> kept;
  OrderScan scan;
  scan.take = [&](std::string_view file, const app::PurchaseOrder& order,
                  const app::ShownAmounts& shown) {
    if (Matches(order, pattern)) {
      kept = rows.Add(DateKeyOf(order), OrderWorkbook::Record(file, order, shown));
    }
    // The callback can give only a bool, so a record that could not be kept leaves its problem in
    // `kept`, which is looked at after the scan.
    return !kept;
  };
  scan.passOver = [&](std::string_view line) {
    output.err += line;
    return true;
  };
  if (const std::optional<std::string> failure = ScanSavedOrders(files, request.directory, scan)) {
    output.err += *failure;
    output.exitCode = 1;
    return output;
  }
  if (kept) {
    output.err += ScratchFailure(*kept);
    output.exitCode = 1;
    return output;
  }

  auto opened = outputs.Open(request.file, true);
  if (const auto* problem = std::get_if<platform::OutputProblem>(&opened)) {
    ExportResult failed = CannotWrite(request.file, *problem);
    // CannotWrite makes a new result, so the lines gathered so far are put in front of its
    // message.
    failed.err = output.err + failed.err;
    return failed;
  }
  platform::OutputFile& file = *std::get<std::unique_ptr<platform::OutputFile>>(opened);
  // Declared after `opened`, the workbook is destroyed before the output file whose path it writes
  // to, on every return.
  OrderWorkbook workbook(file.WritingPath());
  const DateOrderedRows::Written written = rows.WriteInOrder([&](std::string_view record) {
    workbook.Add(record);
    return true;
  });
  if (written.problem) {
    output.err += ScratchFailure(*written.problem);
    output.exitCode = 1;
    return output;  // the workbook is never closed: nothing is left
  }
  // Close is what writes the workbook to WritingPath, so Commit comes after it and is skipped when
  // Close gives a reason.
  std::string failure = workbook.Close();
  if (failure.empty()) {
    failure = file.Commit();
  }
  if (!failure.empty()) {
    ExportResult failed = CannotWrite(request.file, {failure});
    failed.err = output.err + failed.err;
    return failed;
  }
  return output;
}

}  // namespace lw::batch
