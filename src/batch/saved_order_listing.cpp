/*
 * Turns the saved orders of a directory into a listing or CSV in two stages. During the scan a
 * callback makes one text of each chosen order and stores it under the order's date key;
 * afterwards the stored texts are written out in date order. Standard output gets nothing until
 * the scan has ended, so a failure to read the directory or to keep a row leaves it empty.
 */
#include "batch/saved_order_listing.h"

#include "batch/date_ordered_rows.h"
#include "batch/order_csv.h"
#include "batch/order_date.h"
#include "batch/order_list.h"
#include "batch/order_pattern.h"
#include "batch/order_scan.h"

namespace lw::batch {
int ListSavedOrders(platform::ReadOnlyFiles& files,
                    const ListingRequest& request,
                    const ListingStreams& streams) {
  const bool list = request.kind == ListingKind::kList;
  const CsvRows csvRows =
      request.kind == ListingKind::kCsvOrders ? CsvRows::kOrders : CsvRows::kLineItems;
  // The pattern chooses only what is listed; the CSV holds every order.
  const std::u32string pattern = list ? FoldedFromUtf8(request.pattern) : std::u32string();
  DateOrderedRows rows(streams.scratch, request.rowMemory);
  AlignedListing aligned;
  std::optional<platform::FileProblem> kept;
  OrderScan scan;
  scan.take = [&](std::string_view file, const app::PurchaseOrder& order,
                  const app::ShownAmounts& shown) {
    if (list && !Matches(order, pattern)) {
      // True although the order is left out: false would end the whole scan.
      return true;
    }
    // The line items' rows wait in date order as a shorter record: the
    // fields every row of the order begins with once.
    const std::string text = list                          ? ListLine(file, order, shown)
                             : csvRows == CsvRows::kOrders ? CsvRowsOf(csvRows, file, order, shown)
                                                           : CsvItemsRecord(file, order, shown);
    if (list && request.aligned) {
      aligned.Measure(text);
    }
    kept = rows.Add(DateKeyOf(order), text);
    return !kept;
  };
  scan.passOver = [&](std::string_view line) { return streams.err.Write(line); };
  if (const std::optional<std::string> failure = ScanSavedOrders(files, request.directory, scan)) {
    streams.err.Write(*failure);
    return 1;
  }
  // The scan returns a message only for an unreadable directory. When a row could not be kept, the
  // callback stopped it and it returned nothing, so that failure is checked here.
  if (kept) {
    streams.err.Write(ScratchFailure(*kept));
    return 1;
  }

  // The heading: the CSV's always, the aligned listing's over its orders.
  if (!list && !streams.out.Write(CsvHeading(csvRows))) {
    return 1;
  }
  // With no orders kept, the aligned listing prints nothing at all, while a CSV still has its
  // heading.
  if (list && request.aligned && rows.Count() > 0 && !streams.out.Write(aligned.Heading())) {
    return 1;
  }
  const DateOrderedRows::Written written = rows.WriteInOrder([&](std::string_view text) {
    if (list) {
      return streams.out.Write(request.aligned ? aligned.Aligned(text) : text);
    }
    if (csvRows == CsvRows::kOrders) {
      return streams.out.Write(text);
    }
    return ForEachCsvItemRow(text, [&](std::string_view lead, std::string_view own) {
      return streams.out.Write(lead) && streams.out.Write(own);
    });
  });
  if (written.problem) {
    streams.err.Write(ScratchFailure(*written.problem));
  }
  return written.complete ? 0 : 1;
}

}  // namespace lw::batch
