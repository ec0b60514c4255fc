// The command line: options, their arguments and the usage errors.

#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lw::app {
namespace {

using Action = CommandLine::Action;

CommandLine Parse(std::vector<std::string_view> arguments) {
  return ParseCommandLine(arguments);
}

struct Case {
  std::vector<std::string_view> arguments;
  Action action;
  bool printRaw = false;
  std::string printer = "";
  std::string error = "";
};

class CommandLineCases : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineCases, GiveTheirAction) {
  const Case& expected = GetParam();
  const CommandLine got = Parse(expected.arguments);
  EXPECT_EQ(got.action, expected.action);
  EXPECT_EQ(got.printRaw, expected.printRaw);
  EXPECT_EQ(got.printer, expected.printer);
  EXPECT_EQ(got.error, expected.error);
}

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
        Case{{"--", "--print-raw"},
             Action::UsageError,
             false,
             "",
             "unexpected argument '--print-raw'"},
        Case{{"--help"}, Action::ShowHelp},
        Case{{"-h", "--bogus"}, Action::ShowHelp},
        Case{{"--print-raw", "--version"}, Action::ShowVersion, true},
        Case{{"--bogus", "--help"}, Action::UsageError, false, "", "unknown option '--bogus'"},
        Case{{"-x"}, Action::UsageError, false, "", "unknown option '-x'"},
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
        Case{{"order.lwr"}, Action::UsageError, false, "", "unexpected argument 'order.lwr'"},
        Case{{"-"}, Action::UsageError, false, "", "unexpected argument '-'"}));

TEST(CommandLineTexts, NameTheOptionsAndTheWayOn) {
  const std::string help = HelpText();
  EXPECT_TRUE(help.starts_with("Usage: ledgerwright "));
  for (const char* option : {"--printer NAME", "--print-raw", "--help", "--version"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  const std::string version = VersionText();
  EXPECT_TRUE(version.starts_with("ledgerwright ")) << version;
  EXPECT_TRUE(version.ends_with("\n")) << version;
  EXPECT_EQ(version.find_first_of("0123456789"), std::string("ledgerwright ").size()) << version;

  const std::string error = UsageErrorText(Parse({"--bogus"}));
  EXPECT_EQ(error,
            "ledgerwright: unknown option '--bogus'\n"
            "Usage: ledgerwright [--printer NAME] [--print-raw]\n"
            "Try 'ledgerwright --help' for more information.\n");
}

}  // namespace
}  // namespace lw::app
