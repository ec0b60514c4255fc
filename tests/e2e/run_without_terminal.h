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

// Runs the binary with `arguments` in `directory` (the test's own when
// empty) and waits for its end.
Outcome RunWithoutTerminal(std::vector<std::string> arguments,
                           const std::filesystem::path& directory = {});

}  // namespace lw::e2e
