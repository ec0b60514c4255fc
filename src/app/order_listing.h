#pragma once
// The saved orders of a directory as a listing (--list) or as CSV (--csv),
// made without the terminal: what goes to standard output, what goes to
// standard error, and the exit code.

#include <string>

#include "platform/read_only_files.h"

namespace lw::app {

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

// Reads the files of the directory: those that are no order are passed over
// and named on standard error, subdirectories left out.
ListingOutput ListSavedOrders(platform::ReadOnlyFiles& files, const ListingRequest& request);

// An amount as CSV and the listing write it: a plain decimal with two
// places, rounded half up as the form rounds the totals it shows ("-12.50").
std::string AmountText(float amount);

// Texts as a pattern sees them: code points with the letters A to Z and the
// accented capitals of code page 437 made small. The pattern is UTF-8; a
// byte that is not UTF-8 stands for a character no order holds.
std::u32string FoldedFromUtf8(std::string_view utf8);
std::u32string FoldedFromCp437(std::string_view cp437);

}  // namespace lw::app
