// The command line: options, their arguments and the usage errors.

#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lw::app {
namespace {

using Action = CommandLine::Action;

// Lets a test write its arguments as a braced list. The views point at string literals, so they
// stay valid after the vector is gone.
CommandLine Parse(std::vector<std::string_view> arguments) {
  return ParseCommandLine(arguments);
}

// One command line and the result it must give. The defaults stand for an option that was not
// given and for no error, so a row names only what differs, up to its last such field.
struct Case {
  std::vector<std::string_view> arguments;
  Action action;
  bool printRaw = false;
  std::string printer = "";
  std::string error = "";
};

class CommandLineCases : public ::testing::TestWithParam<Case> {};

// All four fields are compared in every row, so a row also proves what must not change:
// "--print-raw=yes" is an error and must leave printRaw false.
TEST_P(CommandLineCases, GiveTheirAction) {
  const Case& expected = GetParam();
  const CommandLine got = Parse(expected.arguments);
  EXPECT_EQ(got.action, expected.action);
  EXPECT_EQ(got.printRaw, expected.printRaw);
  EXPECT_EQ(got.printer, expected.printer);
  EXPECT_EQ(got.error, expected.error);
}

// The rows fix the order of decisions. Arguments count from left to right, and the first help
// option or error settles the result: "-h --bogus" shows the help, while "--bogus --help" is an
// error. A repeated --printer keeps the last name. After "--" nothing is an option, so
// "--print-raw" there is a file to open. An unknown option with one dash gets the hint about "./",
// one with two dashes does not. With --list the first plain argument is the pattern, so only the
// second, "extra", clashes as a file to open.
INSTANTIATE_TEST_SUITE_P(
    Options,
    CommandLineCases,
    ::testing::Values(
        Case{{}, Action::RunForm},
        Case{{"--print-raw"}, Action::RunForm, true},
        Case{{"--printer", "Office_Laser"}, Action::RunForm, false, "Office_Laser"},
        Case{{"--printer=PDF"}, Action::RunForm, false, "PDF"},
        // A name that looks like an option is still the printer's name.
        Case{{"--printer", "--print-raw"}, Action::RunForm, false, "--print-raw"},
        Case{{"--print-raw", "--printer", "a", "--printer", "b"}, Action::RunForm, true, "b"},
        Case{{"--", "--print-raw"}, Action::OpenOrder},
        Case{{"--printer", "PDF", "2312ACME.LWR"}, Action::OpenOrder, false, "PDF"},
        Case{{"--help"}, Action::ShowHelp},
        Case{{"-h", "--bogus"}, Action::ShowHelp},
        Case{{"--print-raw", "--version"}, Action::ShowVersion, true},
        Case{{"--list", "--help"}, Action::ShowHelp},
        Case{{"--bogus", "--help"}, Action::UsageError, false, "", "unknown option '--bogus'"},
        Case{{"-x"},
             Action::UsageError,
             false,
             "",
             "unknown option '-x' (a file whose name begins with '-' is opened as ./-x)"},
        Case{{"-503ACME.LWR"},
             Action::UsageError,
             false,
             "",
             "unknown option '-503ACME.LWR' (a file whose name begins with '-' is opened as "
             "./-503ACME.LWR)"},
        Case{{"--print-raw=yes"},
             Action::UsageError,
             false,
             "",
             "unknown option '--print-raw=yes'"},
        Case{{"--printer"},
             Action::UsageError,
             false,
             "",
             "option '--printer' needs a printer name"},
        Case{{"--printer="},
             Action::UsageError,
             false,
             "",
             "option '--printer' needs a printer name"},
        Case{{"order.lwr"}, Action::OpenOrder},
        Case{{"-"},
             Action::UsageError,
             false,
             "",
             "a saved order is not read from standard input ('-'); a file named - is opened as "
             "./-"},
        Case{{"--list"}, Action::ListOrders},
        Case{{"--csv=orders"}, Action::ExportCsv},
        Case{{"--csv=lines"},
             Action::UsageError,
             false,
             "",
             "option '--csv' takes 'orders' or 'items', not 'lines'"},
        Case{{"a.lwr", "b.lwr"},
             Action::UsageError,
             false,
             "",
             "only one saved order can be opened at a time ('a.lwr', 'b.lwr')"},
        Case{{"--list", "acme", "extra"},
             Action::UsageError,
             false,
             "",
             "--list and a saved order to open ('extra') cannot be given together"},
        Case{{"--list", "--csv"},
             Action::UsageError,
             false,
             "",
             "--list and --csv cannot be given together"},
        Case{{"a.lwr", "--csv=orders"},
             Action::UsageError,
             false,
             "",
             "a saved order to open ('a.lwr') and --csv=orders cannot be given together"}));

// Covers the default of 10 seconds, both ends of the range, and both ways to give the value, after
// a space and after "=". The upper end is a day: 24 * 60 * 60 = 86400.
TEST(CommandLineValues, ThePrintTimeoutInWholeSecondsFromOneToADay) {
  EXPECT_EQ(Parse({}).printTimeoutSeconds, 10);
  EXPECT_EQ(Parse({"--print-timeout", "1"}).printTimeoutSeconds, 1);
  EXPECT_EQ(Parse({"--print-timeout=86400", "2312ACME.LWR"}).printTimeoutSeconds, 86400);
  // One message serves every value that is present but unusable; a value that is absent has its
  // own message, checked at the end.
  const std::string range =
      "option '--print-timeout' takes a whole number of seconds from 1 to 86400";
  // 0 and 86401 lie just outside the range. "-1" must be read as the option's value and not as an
  // unknown option. 99999999999 does not fit in 32 bits, so it must be refused and not wrap round
  // to a number that might pass.
  for (const std::vector<std::string_view>& wrong :
       std::vector<std::vector<std::string_view>>{{"--print-timeout", "0"},
                                                  {"--print-timeout=86401"},
                                                  {"--print-timeout", "1.5"},
                                                  {"--print-timeout", "-1"},
                                                  {"--print-timeout", "99999999999"},
                                                  {"--print-timeout="}}) {
    const CommandLine got = Parse(wrong);
    // The last argument is the one that holds the wrong value, so it names the failing round of
    // the loop.
    EXPECT_EQ(got.action, Action::UsageError) << wrong.back();
    EXPECT_EQ(got.error, range) << wrong.back();
  }
  // Nothing follows the option here, whereas "--print-timeout=" gives an empty value and so the
  // range message. --printer makes no such difference: both forms give the same error.
  EXPECT_EQ(Parse({"--print-timeout"}).error, "option '--print-timeout' needs a number of seconds");
}

// Checks the values that the table of actions leaves out: the file, the pattern and the kind of
// CSV rows.
TEST(CommandLineValues, TheFileThePatternAndTheRowsOfTheCsv) {
  // The "./" stays part of the name; it only keeps the leading "-" from being taken for an option.
  EXPECT_EQ(Parse({"./-503ACME.LWR"}).file, "./-503ACME.LWR");
  EXPECT_EQ(Parse({"--", "-503ACME.LWR"}).file, "-503ACME.LWR");
  // After "--" a lone "-" is an ordinary file name; without it the same argument is a usage error.
  EXPECT_EQ(Parse({"--", "-"}).file, "-");
  EXPECT_EQ(Parse({"--list"}).pattern, "");
  EXPECT_EQ(Parse({"--list", "acme tools"}).pattern, "acme tools");
  // A pattern that begins with "-" is given after "=".
  EXPECT_EQ(Parse({"--list=-100"}).pattern, "-100");
  // The pattern is optional, so an argument after a space that begins with "-" is read as the next
  // option. The name after --printer is required and is taken whatever it looks like.
  EXPECT_EQ(Parse({"--list", "-100"}).action, Action::UsageError);
  // A bare --csv means the line items, the same as --csv=items.
  EXPECT_EQ(Parse({"--csv"}).csvRows, CsvRows::kLineItems);
  EXPECT_EQ(Parse({"--csv=items"}).csvRows, CsvRows::kLineItems);
  EXPECT_EQ(Parse({"--csv=orders"}).csvRows, CsvRows::kOrders);
}

// The workbook and the PDF: what is read, what is written and on what paper.
struct ExportCase {
  // The fields follow the order of the table's columns, so a row must fill the earlier texts with
  // "" to reach a later one such as the error.
  std::vector<std::string_view> arguments;
  Action action;
  std::string file = "";
  std::string outputFile = "";
  std::string pattern = "";
  std::string paper = "";
  std::string error = "";
};

// Each export takes its own plain arguments before any is left over: --xlsx a file and then a
// pattern, --pdf an order and then an output file. A third name after --pdf is therefore a second
// order to open, and an error.
TEST(CommandLineExports, TakeTheirFilesPatternAndPaper) {
  // --xlsx takes "-" as its file but not "--csv", which leaves its name missing. --paper may come
  // before or after --pdf, so whether it stands alone can be told only once all arguments are
  // read.
  const ExportCase cases[] = {
      {{"--xlsx", "orders.xlsx"}, Action::ExportWorkbook, "", "orders.xlsx"},
      {{"--xlsx", "-", "acme"}, Action::ExportWorkbook, "", "-", "acme"},
      {{"--xlsx=o.xlsx", "acme"}, Action::ExportWorkbook, "", "o.xlsx", "acme"},
      {{"--xlsx", "o.xlsx", "--printer", "x"}, Action::ExportWorkbook, "", "o.xlsx"},
      {{"--xlsx"},
       Action::UsageError,
       "",
       "",
       "",
       "",
       "option '--xlsx' needs the workbook's file name ('-' for standard output)"},
      {{"--xlsx", "--csv"},
       Action::UsageError,
       "",
       "",
       "",
       "",
       "option '--xlsx' needs the workbook's file name ('-' for standard output)"},
      {{"--pdf", "2312ACME.LWR"}, Action::ExportPdf, "2312ACME.LWR"},
      // A saved order's name may begin with '-'; OUT may be standard output.
      {{"--pdf", "-503ACME.LWR", "-"}, Action::ExportPdf, "-503ACME.LWR", "-"},
      {{"--pdf", "a.lwr", "out.pdf", "--paper", "letter"},
       Action::ExportPdf,
       "a.lwr",
       "out.pdf",
       "",
       "letter"},
      {{"--paper=a4", "--pdf", "a.lwr"}, Action::ExportPdf, "a.lwr", "", "", "a4"},
      {{"--pdf"}, Action::UsageError, "", "", "", "", "option '--pdf' needs a saved order's file"},
      {{"--pdf", "a.lwr", "--paper", "legal"},
       Action::UsageError,
       "a.lwr",
       "",
       "",
       "",
       "option '--paper' takes 'a4' or 'letter', not 'legal'"},
      {{"--paper", "a4"}, Action::UsageError, "", "", "", "a4", "option '--paper' is for --pdf"},
      {{"--pdf", "a.lwr", "b.pdf", "c.lwr"},
       Action::UsageError,
       "a.lwr",
       "b.pdf",
       "",
       "",
       "--pdf and a saved order to open ('c.lwr') cannot be given together"},
      {{"--xlsx", "o.xlsx", "--csv"},
       Action::UsageError,
       "",
       "o.xlsx",
       "",
       "",
       "--xlsx and --csv cannot be given together"},
  };
  for (const ExportCase& expected : cases) {
    const CommandLine got = Parse(expected.arguments);
    // Adds the arguments to every failure message of this round, as the rows have no names.
    SCOPED_TRACE(::testing::PrintToString(expected.arguments));
    EXPECT_EQ(got.action, expected.action);
    EXPECT_EQ(got.error, expected.error);
    // For a usage error only the action and the message are compared. The file, output and paper
    // given in those rows are not checked.
    if (got.action != Action::UsageError) {
      EXPECT_EQ(got.file, expected.file);
      EXPECT_EQ(got.outputFile, expected.outputFile);
      EXPECT_EQ(got.pattern, expected.pattern);
      EXPECT_EQ(got.paper, expected.paper);
    }
  }
}

// The help is checked by its parts, so its wording can change, but the text for a usage error is
// compared whole.
TEST(CommandLineTexts, NameTheOptionsAndTheWayOn) {
  const std::string help = HelpText();
  EXPECT_TRUE(help.starts_with("Usage: ledgerwright "));
  // Each option is looked for together with its argument as the help spells it, so renaming a
  // placeholder there means changing it here too.
  for (const char* option :
       {"--printer NAME", "--print-raw", "--print-timeout SECONDS", "--help", "--version",
        "FILE.LWR", "--list [PATTERN]", "--csv", "--csv=orders", "--xlsx FILE [PATTERN]",
        "--pdf FILE.LWR [OUT.pdf]", "--paper a4|letter"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  const std::string version = VersionText();
  EXPECT_TRUE(version.starts_with("ledgerwright ")) << version;
  EXPECT_TRUE(version.ends_with("\n")) << version;
  // The first digit must come straight after the name and its blank, at index 13. This also fails
  // when there is no digit at all, as the search then gives npos.
  EXPECT_EQ(version.find_first_of("0123456789"), std::string("ledgerwright ").size()) << version;

  // UsageErrorText puts the program's name before the message and adds the usage lines; the error
  // field itself holds the bare message, as the tables above show.
  const std::string error = UsageErrorText(Parse({"--bogus"}));
  EXPECT_EQ(
      error,
      "ledgerwright: unknown option '--bogus'\n"
      "Usage: ledgerwright [--colours=pc|terminal] [--printer NAME] [--print-raw] [FILE.LWR]\n"
      "       ledgerwright --list [PATTERN] | --csv[=orders] | --xlsx FILE [PATTERN]\n"
      "       ledgerwright [--paper a4|letter] --pdf FILE.LWR [OUT.pdf]\n"
      "Try 'ledgerwright --help' for more information.\n");
}

}  // namespace
}  // namespace lw::app
