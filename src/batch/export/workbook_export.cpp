#include "batch/export/workbook_export.h"

#include "batch/export/order_workbook.h"
#include "batch/export/output_messages.h"
#include "batch/order_pattern.h"
#include "batch/order_scan.h"

namespace lw::batch {

ListingOutput ExportWorkbook(platform::ReadOnlyFiles& files,
                             platform::OutputFiles& outputs,
                             const WorkbookRequest& request) {
  ListingOutput output;
  // The directory is read before the workbook's temporary file is made in
  // it, which would otherwise be passed over as no saved order.
  OrderScan scan = ScanSavedOrders(files, request.directory, FoldedFromUtf8(request.pattern));
  output.err = std::move(scan.err);
  if (scan.exitCode != 0) {
    output.exitCode = scan.exitCode;
    return output;
  }
  auto opened = outputs.Open(request.file, true);
  if (const auto* problem = std::get_if<platform::OutputProblem>(&opened)) {
    ListingOutput failed = CannotWrite(request.file, *problem);
    failed.err = output.err + failed.err;
    return failed;
  }
  platform::OutputFile& file = *std::get<std::unique_ptr<platform::OutputFile>>(opened);
  OrderWorkbook workbook(file.WritingPath());
  for (const ListedOrder& listed : scan.orders) {
    workbook.Add(listed.file, listed.order);
  }
  std::string failure = workbook.Close();
  if (failure.empty()) {
    failure = file.Commit();
  }
  if (!failure.empty()) {
    ListingOutput failed = CannotWrite(request.file, {failure});
    failed.err = output.err + failed.err;
    return failed;
  }
  return output;
}

}  // namespace lw::batch
