#pragma once
// What an export tells, and the message of one whose output file could not
// be made.

#include <string>
#include <string_view>

#include "platform/output_files.h"

namespace lw::batch {

struct ExportResult {
  std::string err;  // for standard error: the files passed over, the failure
  int exitCode = 0;
};

// "ledgerwright: cannot write orders.xlsx: No such file or directory" on
// standard error, with exit code 1, or 2 for an output the command should
// not have asked for (a terminal, a directory).
ExportResult CannotWrite(std::string_view file, const platform::OutputProblem& problem);

}  // namespace lw::batch
