#pragma once
// The message of a mode whose output file could not be made.

#include <string_view>

#include "batch/saved_order_listing.h"
#include "platform/output_files.h"

namespace lw::batch {

// "ledgerwright: cannot write orders.xlsx: No such file or directory" on
// standard error, with exit code 1, or 2 for an output the command should
// not have asked for (a terminal, a directory).
ListingOutput CannotWrite(std::string_view file, const platform::OutputProblem& problem);

}  // namespace lw::batch
