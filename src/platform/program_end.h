#pragma once
// The ways a run of the program ends. Each travels back to main as an
// exception, so that whatever owns the terminal gives it back on the way.

#include <cstdint>
#include <string>

namespace lw::platform {

// The program ends with an exit code (QuitProgram: 0).
struct ProgramExit {
  int exitCode = 0;
};

// A file operation failed: the program ends with the error's text and the
// place of the failing step, "<text> in module LEDGERWR at address ssss:oooo".
struct FileFailure {
  std::string errorText;
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

// The scripted keys of a headless run are used up: the run ends cleanly.
struct InputExhausted {};

}  // namespace lw::platform
