#pragma once
// The terminal types the program is run under: each with its own escape
// sequences, colour count and way of keeping the screen.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace lw::e2e {

struct TerminalType {
  const char* term;
  bool hasAlternateScreen;
  friend void PrintTo(const TerminalType& type, std::ostream* out) { *out << type.term; }
};

inline auto AllTerminalTypes() {
  return testing::Values(TerminalType{"xterm-256color", true}, TerminalType{"tmux-256color", true},
                         TerminalType{"screen-256color", true}, TerminalType{"linux", false});
}

inline std::string TerminalTestName(const testing::TestParamInfo<TerminalType>& type) {
  std::string name = type.param.term;
  std::erase(name, '-');
  return name;
}

}  // namespace lw::e2e
