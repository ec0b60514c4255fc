#pragma once
// The command line as a value: what the user asked for, worked out from the
// arguments alone, so that help, the version, a usage error, a listing of the
// saved orders and a saved order that cannot be opened are all answered
// before the terminal is taken.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lw::app {

enum class CsvRows {
  kLineItems,  // --csv: one row per line item
  kOrders,     // --csv=orders: one row per order
};

inline constexpr int kDefaultPrintTimeoutSeconds = 10;
// A day: more is a mistake, not a slow scheduler.
inline constexpr int kLongestPrintTimeoutSeconds = 86400;

struct CommandLine {
  enum class Action {
    RunForm,         // the order form in this terminal, blank
    OpenOrder,       // FILE.LWR: the order form showing the saved order `file`
    ListOrders,      // --list [PATTERN]: the saved orders of the current directory
    ExportCsv,       // --csv, --csv=orders: the same as CSV
    ExportWorkbook,  // --xlsx FILE [PATTERN]: the same as a spreadsheet workbook
    ExportPdf,       // --pdf FILE.LWR [OUT.pdf]: the printout of `file` as a PDF
    ShowHelp,        // --help: the usage on standard output
    ShowVersion,     // --version: the name and version on standard output
    UsageError,      // the short usage on standard error, exit status 2
  };
  Action action = Action::RunForm;
  // --print-raw: the printout's code page 437 bytes go to the spooler
  // unchanged, for a text printer on a raw queue.
  bool printRaw = false;
  // --colours=terminal: the form in the terminal theme's own palette rather
  // than the PC's colours (--colours=pc, the default).
  bool terminalColours = false;
  // --printer NAME: the spooler's destination; empty for its default.
  std::string printer;
  // --print-timeout SECONDS: how long a printout may take, from its first
  // character to the spooler's answer, before the spooler is ended.
  int printTimeoutSeconds = kDefaultPrintTimeoutSeconds;
  // OpenOrder: the saved order's file, as given.
  std::string file;
  // ListOrders: the text the orders listed contain; empty lists them all.
  std::string pattern;
  // ExportCsv: what a row stands for.
  CsvRows csvRows = CsvRows::kLineItems;
  // ExportWorkbook, ExportPdf: the file made, "-" for standard output; for
  // ExportPdf empty when not given (the order's name with ".pdf").
  std::string outputFile;
  // --paper a4|letter: the PDF's paper; empty for the system's.
  std::string paper;
  // What was wrong, for UsageError.
  std::string error;
};

// The arguments after the program's name, read from left to right: --help
// and --version answer at once, anything wrong before them is the error.
CommandLine ParseCommandLine(std::span<const std::string_view> arguments);

// For --help.
std::string HelpText();
// For --version.
std::string VersionText();
// For a usage error: the error, the lines of usage and where to find more.
std::string UsageErrorText(const CommandLine& commandLine);

// The exit status of a usage error.
inline constexpr int kUsageExitStatus = 2;

}  // namespace lw::app
