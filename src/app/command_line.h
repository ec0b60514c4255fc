#pragma once
// The command line as a value: what the user asked for, worked out from the
// arguments alone, so that help, the version and a usage error are answered
// before the terminal is taken.

#include <span>
#include <string>
#include <string_view>

namespace lw::app {

struct CommandLine {
  enum class Action {
    RunForm,      // the order form in this terminal
    ShowHelp,     // --help: the usage on standard output
    ShowVersion,  // --version: the name and version on standard output
    UsageError,   // the short usage on standard error, exit status 2
  };
  Action action = Action::RunForm;
  // --print-raw: the printout's code page 437 bytes go to the spooler
  // unchanged, for a text printer on a raw queue.
  bool printRaw = false;
  // --printer NAME: the spooler's destination; empty for its default.
  std::string printer;
  // What was wrong, for UsageError.
  std::string error;
};

// The arguments after the program's name.
CommandLine ParseCommandLine(std::span<const std::string_view> arguments);

// For --help.
std::string HelpText();
// For --version.
std::string VersionText();
// For a usage error: the error, a line of usage and where to find more.
std::string UsageErrorText(const CommandLine& commandLine);

// The exit status of a usage error.
inline constexpr int kUsageExitStatus = 2;

}  // namespace lw::app
