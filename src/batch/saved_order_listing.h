#pragma once
// The batch tool: the saved orders of a directory as a listing (--list) or
// as CSV (--csv), made without the terminal: what goes to standard output,
// what goes to standard error, and the exit code.

#include <string>

#include "platform/read_only_files.h"

namespace lw::batch {

enum class ListingKind { kList, kCsvLineItems, kCsvOrders };

struct ListingRequest {
  ListingKind kind = ListingKind::kList;
  std::string directory = ".";  // the program's current directory
  std::string pattern;          // kList: the orders that contain it, ignoring case; empty keeps all
  bool aligned = false;         // kList: columns aligned for a terminal, else separated by tabs
};

struct ListingOutput {
  std::string out;  // UTF-8
  std::string err;  // one line for each file passed over
  int exitCode = 0;
};

ListingOutput ListSavedOrders(platform::ReadOnlyFiles& files, const ListingRequest& request);

}  // namespace lw::batch
