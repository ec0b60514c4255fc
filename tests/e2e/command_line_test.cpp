// The options that are answered before the terminal is taken: help, the
// version and a usage error, with standard input and output not a terminal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/temporary_directory.h"

namespace lw::e2e {
namespace {

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the binary with its standard input from /dev/null and its output
// into files, and waits for its end.
Outcome RunBinary(std::vector<std::string> arguments) {
  const TemporaryDirectory directory("command-line");
  const std::string out = (directory.path() / "out").string();
  const std::string err = (directory.path() / "err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT, 0600);
  // A new session: no controlling terminal to fall back on either.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  std::string binary = LEDGERWRIGHT_BINARY;
  std::vector<char*> argv = {binary.data()};
  for (auto& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  char term[] = "TERM=xterm";
  char* envp[] = {term, nullptr};
  pid_t child = -1;
  Outcome run;
  if (posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), envp) == 0) {
    int status = 0;
    waitpid(child, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  return run;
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
