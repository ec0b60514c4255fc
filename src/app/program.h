#pragma once
// One run of the program over a PC. Everything that lives for the whole run
// (the screen toolkit's state, the editor's record, the order) is held here,
// so that tests can run many programs side by side.

#include <string>

#include "platform/pc.h"

namespace lw::app {

struct ProgramResult {
  int exitCode = 0;
  // For a failing file operation: the message shown, to be repeated once
  // the terminal is given back.
  std::string failureMessage;
  // A headless run whose scripted keys ran out before the program ended.
  bool inputExhausted = false;
};

ProgramResult RunProgram(platform::Pc& pc);

}  // namespace lw::app
