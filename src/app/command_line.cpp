#include "app/command_line.h"

namespace lw::app {
namespace {

constexpr std::string_view kUsageLine = "Usage: ledgerwright [--printer NAME] [--print-raw]\n";

CommandLine Failed(CommandLine commandLine, std::string error) {
  commandLine.action = CommandLine::Action::UsageError;
  commandLine.error = std::move(error);
  return commandLine;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> arguments) {
  CommandLine commandLine;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    const bool isOption = !optionsEnded && argument.size() > 1 && argument.front() == '-';
    if (!isOption) {
      return Failed(std::move(commandLine), "unexpected argument '" + std::string(argument) + "'");
    }
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      commandLine.action = CommandLine::Action::ShowHelp;
      return commandLine;
    } else if (argument == "--version") {
      commandLine.action = CommandLine::Action::ShowVersion;
      return commandLine;
    } else if (argument == "--print-raw") {
      commandLine.printRaw = true;
    } else if (argument == "--printer" || argument.starts_with("--printer=")) {
      std::string_view name;
      if (argument == "--printer") {
        if (i + 1 == arguments.size()) {
          return Failed(std::move(commandLine), "option '--printer' needs a printer name");
        }
        name = arguments[++i];
      } else {
        name = argument.substr(std::string_view("--printer=").size());
      }
      if (name.empty()) {
        return Failed(std::move(commandLine), "option '--printer' needs a printer name");
      }
      commandLine.printer = name;
    } else {
      return Failed(std::move(commandLine), "unknown option '" + std::string(argument) + "'");
    }
  }
  return commandLine;
}

std::string HelpText() {
  return std::string(kUsageLine) +
         "A full-screen order form for mail-order and telephone-order purchases.\n"
         "\n"
         "Printing (the command P at the command prompt):\n"
         "      --printer NAME  print on the spooler's destination NAME instead of its\n"
         "                      default (LPDEST, PRINTER or lpoptions -d)\n"
         "      --print-raw     send the code page 437 bytes of the form unchanged\n"
         "                      (lp -o raw), for a text printer on a raw queue\n"
         "\n"
         "  -h, --help          show this help and exit\n"
         "      --version       show the version and exit\n"
         "\n"
         "See ledgerwright(1) for the keys, the files and the printing.\n";
}

std::string VersionText() {
  return "ledgerwright " LEDGERWRIGHT_VERSION "\n";
}

std::string UsageErrorText(const CommandLine& commandLine) {
  return "ledgerwright: " + commandLine.error + "\n" + std::string(kUsageLine) +
         "Try 'ledgerwright --help' for more information.\n";
}

}  // namespace lw::app
