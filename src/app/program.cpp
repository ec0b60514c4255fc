#include "app/program.h"

namespace lw::app {

ProgramResult RunProgram(platform::Pc&) {
  return {};
}

}  // namespace lw::app
