#pragma once
// The real binary run with no terminal anywhere: standard input from
// /dev/null, its output into files, in a session of its own.

#include <filesystem>
#include <string>
#include <vector>

namespace lw::e2e {

struct Outcome {
  int exitCode = -1;  // 128 + the signal when a signal ended it
  std::string out;
  std::string err;
};

// Where the binary's standard output goes: a file (read back into `out`),
// or a pipe whose reading end is closed before the binary starts.
enum class StandardOutput { kFile, kClosedPipe };

// Runs the binary with `arguments` in `directory` (the test's own when
// empty) and waits for its end. It starts with every signal's default
// action, as a shell starts it.
Outcome RunWithoutTerminal(std::vector<std::string> arguments,
                           const std::filesystem::path& directory = {},
                           StandardOutput output = StandardOutput::kFile);

}  // namespace lw::e2e
