#pragma once
// --xlsx FILE [PATTERN]: the saved orders of a directory (those that hold
// PATTERN, as for --list) as a spreadsheet workbook, in date order.

#include <string>

#include "batch/saved_order_listing.h"
#include "platform/output_files.h"
#include "platform/read_only_files.h"

namespace lw::batch {

struct WorkbookRequest {
  std::string directory = ".";  // where the saved orders are
  std::string pattern;          // empty keeps every order
  std::string file;             // the workbook's file, "-" for standard output
};

// Files that are no order are passed over and named in `err`; a workbook
// that cannot be made leaves no file, and the exit code is 1 (2 when the
// output was refused, such as standard output on a terminal).
ListingOutput ExportWorkbook(platform::ReadOnlyFiles& files,
                             platform::OutputFiles& outputs,
                             const WorkbookRequest& request);

}  // namespace lw::batch
