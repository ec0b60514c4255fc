#pragma once
// A program of this package's own that this one hands its work to: found
// beside this program's file (as in the build tree), else in
// ../libexec/ledgerwright/ from it (as installed, under any prefix).

#include <string>

namespace lw::platform {

// Replaces this process with the program `name`, run with `argv`. Returns
// only when it cannot: the path tried and the system's reason.
std::string RunCompanionProgram(const std::string& name, char** argv);

}  // namespace lw::platform
