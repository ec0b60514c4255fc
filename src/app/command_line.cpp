#include "app/command_line.h"

#include "platform/safe_text.h"

namespace lw::app {
namespace {

using Action = CommandLine::Action;

constexpr std::string_view kUsageLines =
    "Usage: ledgerwright [--colours=pc|terminal] [--printer NAME] [--print-raw] [FILE.LWR]\n"
    "       ledgerwright --list [PATTERN] | --csv[=orders] | --xlsx FILE [PATTERN]\n"
    "       ledgerwright [--paper a4|letter] --pdf FILE.LWR [OUT.pdf]\n";
constexpr std::string_view kListOption = "--list";
constexpr std::string_view kCsvOption = "--csv";
constexpr std::string_view kXlsxOption = "--xlsx";
constexpr std::string_view kPdfOption = "--pdf";
constexpr std::string_view kPaperOption = "--paper";
constexpr std::string_view kPrinterOption = "--printer";
constexpr std::string_view kPrintTimeoutOption = "--print-timeout";

// A whole number of seconds from 1 to a day, digits only.
std::optional<int> Seconds(std::string_view text) {
  if (text.empty() || text.size() > 5) {
    return std::nullopt;
  }
  int seconds = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    seconds = seconds * 10 + (c - '0');
  }
  if (seconds < 1 || seconds > kLongestPrintTimeoutSeconds) {
    return std::nullopt;
  }
  return seconds;
}

CommandLine Failed(CommandLine commandLine, std::string error) {
  commandLine.action = Action::UsageError;
  commandLine.error = std::move(error);
  return commandLine;
}

// How the message about two things asked at once names what was asked.
std::string WhatWasAsked(const CommandLine& commandLine) {
  switch (commandLine.action) {
    case Action::OpenOrder:
      return "a saved order to open ('" + commandLine.file + "')";
    case Action::ListOrders:
      return std::string(kListOption);
    case Action::ExportCsv:
      return commandLine.csvRows == CsvRows::kOrders ? "--csv=orders" : std::string(kCsvOption);
    case Action::ExportWorkbook:
      return std::string(kXlsxOption);
    case Action::ExportPdf:
      return std::string(kPdfOption);
    default:
      return "";
  }
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> arguments) {
  CommandLine commandLine;
  // Opening, listing and exporting exclude one another.
  CommandLine asked;
  auto ask = [&](Action action) -> bool {
    asked.action = action;
    if (commandLine.action == Action::RunForm) {
      commandLine.action = action;
      commandLine.file = asked.file;
      commandLine.pattern = asked.pattern;
      commandLine.csvRows = asked.csvRows;
      commandLine.outputFile = asked.outputFile;
      return true;
    }
    return false;
  };
  auto bothAsked = [&] {
    if (commandLine.action == Action::OpenOrder && asked.action == Action::OpenOrder) {
      // The message is made before the command line is moved into the result.
      std::string error = "only one saved order can be opened at a time ('" + commandLine.file +
                          "', '" + asked.file + "')";
      return Failed(std::move(commandLine), std::move(error));
    }
    const std::string first = WhatWasAsked(commandLine);
    return Failed(std::move(commandLine),
                  first + " and " + WhatWasAsked(asked) + " cannot be given together");
  };

  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    const bool isOption = !optionsEnded && argument.size() > 1 && argument.front() == '-';
    asked = CommandLine{};
    if (!isOption) {
      if (argument == "-" && !optionsEnded) {
        return Failed(std::move(commandLine),
                      "a saved order is not read from standard input ('-'); a file named - is "
                      "opened as ./-");
      }
      asked.file = argument;
      if (!ask(Action::OpenOrder)) {
        return bothAsked();
      }
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      commandLine.action = Action::ShowHelp;
      return commandLine;
    } else if (argument == "--version") {
      commandLine.action = Action::ShowVersion;
      return commandLine;
    } else if (argument == "--colours=pc" || argument == "--colours=terminal") {
      commandLine.terminalColours = argument == "--colours=terminal";
    } else if (argument == "--colours" || argument.starts_with("--colours=")) {
      return Failed(std::move(commandLine), "option '--colours' takes 'pc' or 'terminal'");
    } else if (argument == "--print-raw") {
      commandLine.printRaw = true;
    } else if (argument == kPrinterOption || argument.starts_with("--printer=")) {
      std::string_view name;
      if (argument == kPrinterOption) {
        if (i + 1 == arguments.size()) {
          return Failed(std::move(commandLine), "option '--printer' needs a printer name");
        }
        name = arguments[++i];
      } else {
        name = argument.substr(kPrinterOption.size() + 1);
      }
      if (name.empty()) {
        return Failed(std::move(commandLine), "option '--printer' needs a printer name");
      }
      commandLine.printer = name;
    } else if (argument == kPrintTimeoutOption || argument.starts_with("--print-timeout=")) {
      std::string_view value;
      if (argument == kPrintTimeoutOption) {
        if (i + 1 == arguments.size()) {
          return Failed(std::move(commandLine),
                        "option '--print-timeout' needs a number of seconds");
        }
        value = arguments[++i];
      } else {
        value = argument.substr(kPrintTimeoutOption.size() + 1);
      }
      const std::optional<int> seconds = Seconds(value);
      if (!seconds) {
        return Failed(std::move(commandLine),
                      "option '--print-timeout' takes a whole number of seconds from 1 to " +
                          std::to_string(kLongestPrintTimeoutSeconds));
      }
      commandLine.printTimeoutSeconds = *seconds;
    } else if (argument == kListOption || argument.starts_with("--list=")) {
      if (argument != kListOption) {
        asked.pattern = argument.substr(kListOption.size() + 1);
      } else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("-")) {
        // The pattern is the next argument unless that is an option.
        asked.pattern = arguments[++i];
      }
      if (!ask(Action::ListOrders)) {
        return bothAsked();
      }
    } else if (argument == kCsvOption || argument == "--csv=items" || argument == "--csv=orders") {
      asked.csvRows = argument == "--csv=orders" ? CsvRows::kOrders : CsvRows::kLineItems;
      if (!ask(Action::ExportCsv)) {
        return bothAsked();
      }
    } else if (argument == kXlsxOption || argument.starts_with("--xlsx=")) {
      if (argument != kXlsxOption) {
        asked.outputFile = argument.substr(kXlsxOption.size() + 1);
      } else if (i + 1 < arguments.size() &&
                 (arguments[i + 1] == "-" || !arguments[i + 1].starts_with("-"))) {
        asked.outputFile = arguments[++i];
      }
      if (asked.outputFile.empty()) {
        return Failed(std::move(commandLine),
                      "option '--xlsx' needs the workbook's file name ('-' for standard output)");
      }
      if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("-")) {
        asked.pattern = arguments[++i];
      }
      if (!ask(Action::ExportWorkbook)) {
        return bothAsked();
      }
    } else if (argument == kPdfOption) {
      // The order's file is taken as it is: a saved order's name may begin
      // with '-'. OUT is the next argument unless that is an option.
      if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
        return Failed(std::move(commandLine), "option '--pdf' needs a saved order's file");
      }
      asked.file = arguments[++i];
      if (i + 1 < arguments.size() &&
          (arguments[i + 1] == "-" || !arguments[i + 1].starts_with("-"))) {
        asked.outputFile = arguments[++i];
      }
      if (!ask(Action::ExportPdf)) {
        return bothAsked();
      }
    } else if (argument == kPaperOption || argument.starts_with("--paper=")) {
      std::string_view paper;
      if (argument != kPaperOption) {
        paper = argument.substr(kPaperOption.size() + 1);
      } else if (i + 1 < arguments.size()) {
        paper = arguments[++i];
      }
      if (paper != "a4" && paper != "letter") {
        return Failed(std::move(commandLine),
                      "option '--paper' takes 'a4' or 'letter', not '" + std::string(paper) + "'");
      }
      commandLine.paper = paper;
    } else if (argument.starts_with("--csv=")) {
      return Failed(std::move(commandLine),
                    "option '--csv' takes 'orders' or 'items', not '" +
                        std::string(argument.substr(kCsvOption.size() + 1)) + "'");
    } else {
      std::string error = "unknown option '" + std::string(argument) + "'";
      if (!argument.starts_with("--")) {
        // Saved orders of a blank or one-digit day have names such as -503ACME.LWR.
        error +=
            " (a file whose name begins with '-' is opened as ./" + std::string(argument) + ")";
      }
      return Failed(std::move(commandLine), std::move(error));
    }
  }
  if (!commandLine.paper.empty() && commandLine.action != Action::ExportPdf) {
    return Failed(std::move(commandLine), "option '--paper' is for --pdf");
  }
  return commandLine;
}

std::string HelpText() {
  return std::string(kUsageLines) +
         "A full-screen order form for mail-order and telephone-order purchases.\n"
         "Without FILE.LWR it opens on a blank order form.\n"
         "\n"
         "Saved orders (the files that F4 writes):\n"
         "  FILE.LWR            open the saved order, at the command prompt\n"
         "      --list [PATTERN]\n"
         "                      list the saved orders of the current directory in\n"
         "                      date order; with PATTERN, those whose supplier,\n"
         "                      catalogue numbers, descriptions or comments hold it,\n"
         "                      ignoring case\n"
         "      --csv           the line items of the saved orders as CSV\n"
         "      --csv=orders    the saved orders as CSV, a row each with its totals\n"
         "      --xlsx FILE [PATTERN]\n"
         "                      the saved orders (with PATTERN, as for --list) as a\n"
         "                      spreadsheet workbook: a sheet of orders, a sheet of\n"
         "                      line items ('-': standard output, not a terminal)\n"
         "      --pdf FILE.LWR [OUT.pdf]\n"
         "                      the printout of the saved order as a one-page PDF,\n"
         "                      by default FILE.pdf in the current directory\n"
         "      --paper a4|letter\n"
         "                      the PDF's paper, instead of the system's default\n"
         "                      (/etc/papersize, else A4)\n"
         "\n"
         "Screen:\n"
         "      --colours=pc    the PC's own colours (the default): exact where the\n"
         "                      terminal takes direct colour, else the nearest of its\n"
         "                      256 colours, else its 16 or 8; NO_COLOR (set and not\n"
         "                      empty) gives a monochrome display's look instead\n"
         "      --colours=terminal\n"
         "                      the 16 colours of the terminal's own theme\n"
         "\n"
         "Printing (the command P at the command prompt):\n"
         "      --printer NAME  print on the spooler's destination NAME instead of its\n"
         "                      default (LPDEST, PRINTER or lpoptions -d)\n"
         "      --print-raw     send the code page 437 bytes of the form unchanged\n"
         "                      (lp -o raw), for a text printer on a raw queue\n"
         "      --print-timeout SECONDS\n"
         "                      end a printout that the spooler has not taken after\n"
         "                      SECONDS (default 10), for a slow remote scheduler\n"
         "\n"
         "  -h, --help          show this help and exit\n"
         "      --version       show the version and exit\n"
         "\n"
         "A file whose name begins with '-' is opened as ./-503ACME.LWR or after '--'.\n"
         "See ledgerwright(1) for the keys, the files and the printing.\n";
}

std::string VersionText() {
  return "ledgerwright " LEDGERWRIGHT_VERSION "\n";
}

std::string UsageErrorText(const CommandLine& commandLine) {
  // The error quotes the arguments, which may hold anything.
  return "ledgerwright: " + platform::SafeText(commandLine.error) + "\n" +
         std::string(kUsageLines) + "Try 'ledgerwright --help' for more information.\n";
}

}  // namespace lw::app
