#pragma once
// --xlsx FILE [PATTERN]: the saved orders of a directory (those that hold
// PATTERN, as for --list) as a spreadsheet workbook, in date order.

#include <string>

#include "batch/export/output_messages.h"
#include "platform/output_files.h"
#include "platform/read_only_files.h"
#include "platform/scratch_space.h"

namespace lw::batch {

struct WorkbookRequest {
  std::string directory = ".";  // where the saved orders are
  std::string pattern;          // empty keeps every order
  std::string file;             // the workbook's file, "-" for standard output
};

// Each file is read once; only each order's date key and its rows are kept
// (in `scratch` beyond a budget of memory) until they can be written in date
// order. Files that are no order are passed over and named in `err`; a
// workbook that cannot be made leaves no file, and the exit code is 1 (2
// when the output was refused, such as standard output on a terminal).
ExportResult ExportWorkbook(platform::ReadOnlyFiles& files,
                            platform::OutputFiles& outputs,
                            platform::ScratchSpace& scratch,
                            const WorkbookRequest& request);

}  // namespace lw::batch
