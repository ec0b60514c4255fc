#include "batch/saved_order_listing.h"

#include "batch/order_csv.h"
#include "batch/order_list.h"
#include "batch/order_pattern.h"
#include "batch/order_scan.h"

namespace lw::batch {

ListingOutput ListSavedOrders(platform::ReadOnlyFiles& files, const ListingRequest& request) {
  // The pattern chooses only what is listed; the CSV holds every order.
  const std::u32string pattern =
      request.kind == ListingKind::kList ? FoldedFromUtf8(request.pattern) : std::u32string();
  OrderScan scan = ScanSavedOrders(files, request.directory, pattern);
  ListingOutput output;
  output.err = std::move(scan.err);
  output.exitCode = scan.exitCode;
  if (scan.exitCode != 0) {
    return output;
  }
  switch (request.kind) {
    case ListingKind::kList:
      output.out = ListLines(scan.orders, request.aligned);
      break;
    case ListingKind::kCsvLineItems:
      output.out = CsvLines(scan.orders, CsvRows::kLineItems);
      break;
    case ListingKind::kCsvOrders:
      output.out = CsvLines(scan.orders, CsvRows::kOrders);
      break;
  }
  return output;
}

}  // namespace lw::batch
