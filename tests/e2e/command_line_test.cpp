// The options that are answered before the terminal is taken: help, the
// version and a usage error, with standard input and output not a terminal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_without_terminal.h"

namespace lw::e2e {
namespace {

Outcome RunBinary(std::vector<std::string> arguments) {
  return RunWithoutTerminal(std::move(arguments));
}

TEST(CommandLineTest, HelpIsTheUsageOnStandardOutput) {
  const Outcome run = RunBinary({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.out.starts_with("Usage: ledgerwright ")) << run.out;
  EXPECT_NE(run.out.find("--print-raw"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "");
}

TEST(CommandLineTest, VersionIsTheNameAndVersion) {
  const Outcome run = RunBinary({"--version"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.out.starts_with("ledgerwright ")) << run.out;
  EXPECT_EQ(run.err, "");
}

// A reader that has gone before anything is written: the program says so
// and fails, started with SIGPIPE's default action as a shell starts it.
TEST(CommandLineTest, AClosedPipeIsToldAndFails) {
  for (const char* option : {"--help", "--version"}) {
    const Outcome run = RunWithoutTerminal({option}, {}, StandardOutput::kClosedPipe);
    EXPECT_EQ(run.exitCode, 1) << option;
    EXPECT_EQ(run.err, "ledgerwright: cannot write to standard output: Broken pipe\n") << option;
  }
}

TEST(CommandLineTest, AnUnknownOptionIsAUsageErrorWithExitStatusTwo) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--bogus"}, {"--printer"}, {"a.lwr", "b.lwr"}}) {
    const Outcome run = RunBinary(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments[0];
    EXPECT_EQ(run.out, "") << arguments[0];
    EXPECT_TRUE(run.err.starts_with("ledgerwright: ")) << run.err;
    EXPECT_NE(run.err.find("\nUsage: ledgerwright "), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace lw::e2e
