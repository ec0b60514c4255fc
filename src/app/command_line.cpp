/*
 * Turns the program's arguments into one CommandLine value and builds the texts for help, version
 * and usage errors. ArgumentReader walks the arguments once: a step that gives nothing lets the
 * reading go on, and a step that gives a CommandLine ends it. Settings such as the printer go
 * straight into commandLine_, while requests that exclude one another are gathered in asked_ and
 * must pass through Ask. Nothing is printed or opened here; the caller acts on the action it gets
 * back.
 */
#include "app/command_line.h"

#include "platform/safe_text.h"

namespace lw::app {
namespace {

using Action = CommandLine::Action;

// Shared by the help and the usage error. It ends in a newline, so both append their next line
// directly.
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
  // Five digits are enough for 86400 and keep the sum below at 99999 or less, so the int cannot
  // overflow. Leading zeros count: "00010" is 10, but "000010" is refused.
  if (text.empty() || text.size() > 5) {
    return std::nullopt;
  }
  int seconds = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    // "90" gives 0 * 10 + 9 = 9, then 9 * 10 + 0 = 90.
    seconds = seconds * 10 + (c - '0');
  }
  // Catches what the length check lets through: zero, and 86401 to 99999.
  if (seconds < 1 || seconds > kLongestPrintTimeoutSeconds) {
    return std::nullopt;
  }
  return seconds;
}

// Only the action and the error are replaced; the settings read so far stay in the result, so a
// caller must look at the action first.
CommandLine Failed(CommandLine commandLine, std::string error) {
  commandLine.action = Action::UsageError;
  commandLine.error = std::move(error);
  return commandLine;
}

// How the message about two things asked at once names what was asked.
std::string WhatWasAsked(const CommandLine& commandLine) {
  // Ask calls this only once both sides hold one of the five requests below, so the default is not
  // reached from there.
  switch (commandLine.action) {
    case Action::OpenOrder:
      return "a saved order to open ('" + commandLine.file + "')";
    case Action::ListOrders:
      return std::string(kListOption);
    case Action::ExportCsv:
      // "--csv=items" is named as plain "--csv", since both ask for the same rows.
      return commandLine.csvRows == CsvRows::kOrders ? "--csv=orders" : std::string(kCsvOption);
    case Action::ExportWorkbook:
      return std::string(kXlsxOption);
    case Action::ExportPdf:
      return std::string(kPdfOption);
    default:
      return "";
  }
}

// The arguments read from left to right, one option (with the values it
// takes) a step, into the command line.
class ArgumentReader {
 public:
  // Only views are held, so the caller's arguments must outlive the reader. The CommandLine it
  // gives has its own copies of the texts.
  explicit ArgumentReader(std::span<const std::string_view> arguments) : arguments_(arguments) {}

  CommandLine Read() {
    // The steps that take a value move next_ on themselves, so this increment passes the last
    // argument used. For "--xlsx out.xlsx acme" next_ goes from 0 to 2 inside the step, then to 3
    // here, and the loop ends.
    for (; next_ < arguments_.size(); ++next_) {
      // Cleared for each argument, so that nothing left from an earlier request shows up in this
      // one or in its message.
      asked_ = CommandLine{};
      if (std::optional<CommandLine> done = ReadArgument(arguments_[next_])) {
        return std::move(*done);
      }
    }
    // Checked only after the last argument, because --paper may stand before or after --pdf.
    if (!commandLine_.paper.empty() && commandLine_.action != Action::ExportPdf) {
      return Fail("option '--paper' is for --pdf");
    }
    // Moves the member out, so a reader is good for one Read.
    return std::move(commandLine_);
  }

 private:
  // What a step gives: nothing while the reading goes on, else the result.
  using Step = std::optional<CommandLine>;

  Step ReadArgument(std::string_view argument) {
    // The size test comes before front(), which needs a character to look at. A lone "-" and an
    // empty argument are no options and go to ReadFile.
    const bool isOption = !optionsEnded_ && argument.size() > 1 && argument.front() == '-';
    if (!isOption) {
      return ReadFile(argument);
    }
    if (argument == "--") {
      // From here on everything is a file name, even a second "--".
      optionsEnded_ = true;
    } else if (argument == "--help" || argument == "-h") {
      // Replaces a request already taken, so "--list --help" shows the help. Arguments after it
      // are not looked at.
      commandLine_.action = Action::ShowHelp;
      return std::move(commandLine_);
    } else if (argument == "--version") {
      commandLine_.action = Action::ShowVersion;
      return std::move(commandLine_);
    } else if (argument == "--colours=pc" || argument == "--colours=terminal") {
      // A later --colours replaces an earlier one.
      commandLine_.terminalColours = argument == "--colours=terminal";
    } else if (argument == "--colours" || argument.starts_with("--colours=")) {
      // The value must follow '='; "--colours pc" ends here too.
      return Fail("option '--colours' takes 'pc' or 'terminal'");
    } else if (argument == "--print-raw") {
      commandLine_.printRaw = true;
    } else if (IsOption(argument, kPrinterOption)) {
      return ReadPrinter(argument);
    } else if (IsOption(argument, kPrintTimeoutOption)) {
      return ReadPrintTimeout(argument);
    } else if (IsOption(argument, kListOption)) {
      return ReadList(argument);
    } else if (argument == kCsvOption || argument == "--csv=items" || argument == "--csv=orders") {
      // The bare option takes no argument after it: in "--csv acme" the word acme is read next as
      // a file to open, and Ask refuses the pair.
      asked_.csvRows = argument == "--csv=orders" ? CsvRows::kOrders : CsvRows::kLineItems;
      return Ask(Action::ExportCsv);
    } else if (IsOption(argument, kXlsxOption)) {
      return ReadWorkbook(argument);
    } else if (argument == kPdfOption) {
      // Only the bare option is matched, so "--pdf=A.LWR" ends as an unknown option.
      return ReadPdf();
    } else if (IsOption(argument, kPaperOption)) {
      return ReadPaper(argument);
    } else if (argument.starts_with("--csv=")) {
      // The text after "--csv=" starts at 5 + 1 = 6, so "--csv=rows" quotes 'rows'.
      return Fail("option '--csv' takes 'orders' or 'items', not '" +
                  std::string(argument.substr(kCsvOption.size() + 1)) + "'");
    } else {
      return UnknownOption(argument);
    }
    return std::nullopt;
  }

  // "--name" alone or "--name=VALUE".
  static bool IsOption(std::string_view argument, std::string_view name) {
    // The '=' test keeps a longer name such as "--listing" from passing for "--list", and the size
    // test before it keeps the index inside the argument.
    return argument == name || (argument.starts_with(name) && argument.size() > name.size() &&
                                argument[name.size()] == '=');
  }

  // The value of an option given as "--name VALUE" (the next argument,
  // whatever it is) or "--name=VALUE"; nothing when "--name" is the last.
  std::optional<std::string_view> TakeValue(std::string_view argument, std::string_view name) {
    // Relies on IsOption having matched, so a longer argument has '=' right after the name.
    // "--name=" gives an empty value, not nothing, and the callers must deal with both.
    if (argument != name) {
      return argument.substr(name.size() + 1);
    }
    if (next_ + 1 == arguments_.size()) {
      return std::nullopt;
    }
    // Moving next_ keeps the value from being read again as an argument of its own.
    return arguments_[++next_];
  }

  // The next argument when it is no option ("-", standard output, where
  // `dashToo`); empty otherwise, and then it is not taken.
  std::string_view TakeOperand(bool dashToo) {
    // The bounds test must come first, as the option may be the last argument.
    if (next_ + 1 < arguments_.size() &&
        ((dashToo && arguments_[next_ + 1] == "-") || !arguments_[next_ + 1].starts_with("-"))) {
      return arguments_[++next_];
    }
    return {};
  }

  Step ReadFile(std::string_view argument) {
    // After "--" a lone "-" is an ordinary file name and passes.
    if (argument == "-" && !optionsEnded_) {
      return Fail(
          "a saved order is not read from standard input ('-'); a file named - is opened as ./-");
    }
    asked_.file = argument;
    return Ask(Action::OpenOrder);
  }

  Step ReadPrinter(std::string_view argument) {
    const std::optional<std::string_view> name = TakeValue(argument, kPrinterOption);
    // An empty name is refused because an empty printer field already means the spooler's default.
    if (!name || name->empty()) {
      return Fail("option '--printer' needs a printer name");
    }
    commandLine_.printer = *name;
    return std::nullopt;
  }

  Step ReadPrintTimeout(std::string_view argument) {
    const std::optional<std::string_view> value = TakeValue(argument, kPrintTimeoutOption);
    // A missing value and a bad one get different messages; an empty one, from "--print-timeout=",
    // is left to Seconds to refuse.
    if (!value) {
      return Fail("option '--print-timeout' needs a number of seconds");
    }
    const std::optional<int> seconds = Seconds(*value);
    if (!seconds) {
      return Fail("option '--print-timeout' takes a whole number of seconds from 1 to " +
                  std::to_string(kLongestPrintTimeoutSeconds));
    }
    commandLine_.printTimeoutSeconds = *seconds;
    return std::nullopt;
  }

  // The pattern is the option's own value, or the next argument unless that
  // is an option.
  Step ReadList(std::string_view argument) {
    // The '=' form can give a pattern that begins with '-': "--list=-5" looks for "-5", while
    // "--list -5" leaves "-5" to be read as an option.
    asked_.pattern =
        argument != kListOption ? argument.substr(kListOption.size() + 1) : TakeOperand(false);
    return Ask(Action::ListOrders);
  }

  Step ReadWorkbook(std::string_view argument) {
    // The file must be taken before the pattern, since both come from the arguments in order. In
    // "--xlsx=out.xlsx acme" the file is in the option itself and acme is the pattern.
    asked_.outputFile =
        argument != kXlsxOption ? argument.substr(kXlsxOption.size() + 1) : TakeOperand(true);
    // Also reached when an option follows, as in "--xlsx --csv", because TakeOperand leaves that
    // one alone.
    if (asked_.outputFile.empty()) {
      return Fail("option '--xlsx' needs the workbook's file name ('-' for standard output)");
    }
    asked_.pattern = TakeOperand(false);
    return Ask(Action::ExportWorkbook);
  }

  // The order's file is taken as it is: a saved order's name may begin with
  // '-'. OUT is the next argument unless that is an option.
  Step ReadPdf() {
    // Tested here because the file is taken below without a bounds check.
    if (next_ + 1 == arguments_.size() || arguments_[next_ + 1].empty()) {
      return Fail("option '--pdf' needs a saved order's file");
    }
    asked_.file = arguments_[++next_];
    // Stays empty when no name follows, which means the default output name.
    asked_.outputFile = TakeOperand(true);
    return Ask(Action::ExportPdf);
  }

  Step ReadPaper(std::string_view argument) {
    // A missing value becomes an empty one, so both get the same message, quoting ''. The match is
    // exact: "A4" is refused.
    const std::string_view paper = TakeValue(argument, kPaperOption).value_or("");
    if (paper != "a4" && paper != "letter") {
      return Fail("option '--paper' takes 'a4' or 'letter', not '" + std::string(paper) + "'");
    }
    commandLine_.paper = paper;
    return std::nullopt;
  }

  Step UnknownOption(std::string_view argument) {
    std::string error = "unknown option '" + std::string(argument) + "'";
    // The hint is only for a single dash; an argument with two is taken for a mistyped option.
    if (!argument.starts_with("--")) {
      // Saved orders of a blank or one-digit day have names such as -503ACME.LWR.
      error += " (a file whose name begins with '-' is opened as ./" + std::string(argument) + ")";
    }
    return Fail(std::move(error));
  }

  // Opening, listing and exporting exclude one another: the first asked is
  // taken, a second is the error.
  Step Ask(Action action) {
    // Set before the checks, because WhatWasAsked reads it when the request is refused.
    asked_.action = action;
    // RunForm means that nothing has been asked yet. The request's fields are copied one by one,
    // so that settings already read, such as the printer or the paper, are kept.
    if (commandLine_.action == Action::RunForm) {
      commandLine_.action = action;
      commandLine_.file = asked_.file;
      commandLine_.pattern = asked_.pattern;
      commandLine_.csvRows = asked_.csvRows;
      commandLine_.outputFile = asked_.outputFile;
      return std::nullopt;
    }
    // Two files get their own message, which names both without repeating the general wording.
    if (commandLine_.action == Action::OpenOrder && action == Action::OpenOrder) {
      return Fail("only one saved order can be opened at a time ('" + commandLine_.file + "', '" +
                  asked_.file + "')");
    }
    // "--list --csv=orders" gives "--list and --csv=orders cannot be given together". The same
    // option given twice is refused in the same way.
    return Fail(WhatWasAsked(commandLine_) + " and " + WhatWasAsked(asked_) +
                " cannot be given together");
  }

  // The message is made before the command line is moved into the result.
  CommandLine Fail(std::string error) { return Failed(std::move(commandLine_), std::move(error)); }

  std::span<const std::string_view> arguments_;
  std::size_t next_ = 0;  // the argument being read
  // Set by the first "--" and not cleared again.
  bool optionsEnded_ = false;
  CommandLine commandLine_;
  CommandLine asked_;  // what the argument being read asks for
};

}  // namespace

// No arguments at all give the default CommandLine, whose action is RunForm.
CommandLine ParseCommandLine(std::span<const std::string_view> arguments) {
  return ArgumentReader(arguments).Read();
}

// The defaults are written out as text here, so a change to kDefaultPrintTimeoutSeconds or to an
// option's name needs the same change in these lines.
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
  // The version macro must be a string literal, since it is joined to its neighbours by the
  // compiler.
  return "ledgerwright " LEDGERWRIGHT_VERSION "\n";
}

std::string UsageErrorText(const CommandLine& commandLine) {
  // The error quotes the arguments, which may hold anything.
  return "ledgerwright: " + platform::SafeText(commandLine.error) + "\n" +
         std::string(kUsageLines) + "Try 'ledgerwright --help' for more information.\n";
}

}  // namespace lw::app
