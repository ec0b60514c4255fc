#pragma once
// The batch tool: the saved orders of a directory as a listing (--list) or
// as CSV (--csv), made without the terminal, written as they go: each file
// is read once, and only each order's date key and its rows are kept until
// they can be written in date order.

#include <string>

#include "platform/read_only_files.h"
#include "platform/scratch_space.h"
#include "platform/text_sink.h"

namespace lw::batch {

enum class ListingKind { kList, kCsvLineItems, kCsvOrders };

struct ListingRequest {
  ListingKind kind = ListingKind::kList;
  std::string directory = ".";  // the program's current directory
  std::string pattern;          // kList: the orders that contain it, ignoring case; empty keeps all
  bool aligned = false;         // kList: columns aligned for a terminal, else separated by tabs
  std::size_t rowMemory = 1 << 20;  // the rows kept in memory before scratch space takes them
};

struct ListingStreams {
  platform::TextSink& out;          // UTF-8
  platform::TextSink& err;          // a line for each file passed over, and failures
  platform::ScratchSpace& scratch;  // for the rows of many orders
};

// The exit status: 0, or 1 when the directory cannot be read, the rows
// cannot be kept, or standard output does not take them (whose reason its
// sink keeps).
int ListSavedOrders(platform::ReadOnlyFiles& files,
                    const ListingRequest& request,
                    const ListingStreams& streams);

}  // namespace lw::batch
