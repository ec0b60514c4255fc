#pragma once
// The PC keys the terminal layer can deliver: the key table of a terminal
// learned through the same code as on a real one (over an xterm-like entry
// held in memory), the keys of the ASCII characters, their Alt forms and the
// code page 437 characters beyond ASCII.

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/pc_keys.h"
#include "platform/terminal/key_sequences.h"

namespace lw::fuzz {

// An xterm-like entry: a few keys under their terminfo names; the others
// come from the sequences every terminal of its family sends.
class XtermLikeEntry final : public platform::TerminfoKeyStrings {
 public:
  std::optional<std::string> String(std::string_view capName) override {
    const auto found = kCaps.find(std::string(capName));
    if (found == kCaps.end()) {
      return std::nullopt;
    }
    return found->second;
  }

 private:
  inline static const std::map<std::string, std::string> kCaps = {
      {"kcuu1", "\x1bOA"}, {"kcud1", "\x1bOB"},   {"kcub1", "\x1bOD"}, {"kcuf1", "\x1bOC"},
      {"khome", "\x1bOH"}, {"kend", "\x1bOF"},    {"kf1", "\x1bOP"},   {"kf2", "\x1bOQ"},
      {"kf4", "\x1bOS"},   {"kf13", "\x1b[1;2P"}, {"kbs", "\x7f"},
  };
};

inline bool KeyLess(platform::KeyPress a, platform::KeyPress b) {
  return std::tie(a.charCode, a.scanCode) < std::tie(b.charCode, b.scanCode);
}

// Every key of the table, sorted, each once.
inline std::vector<platform::KeyPress> AllPcKeys(const platform::KeySequences& sequences) {
  std::vector<platform::KeyPress> all;
  namespace keys = platform::keys;
  auto addWithAlt = [&all](platform::KeyPress key) {
    all.push_back(key);
    if (const auto alt = keys::AltKeyFor(key)) {
      all.push_back(*alt);
    }
  };
  for (const auto& [sequence, key] : sequences) {
    addWithAlt(key);
  }
  for (int character = 0; character < 128; ++character) {
    addWithAlt(keys::KeyForAscii(static_cast<std::uint8_t>(character)));
    if (const auto alt = keys::AltKeyFor(static_cast<char32_t>(character))) {
      all.push_back(*alt);
    }
  }
  // Code page 437 glyphs typed as characters beyond ASCII (127 is the house).
  for (int code = 127; code < 256; ++code) {
    all.push_back({static_cast<std::uint8_t>(code), 0});
  }
  std::sort(all.begin(), all.end(), KeyLess);
  all.erase(std::unique(all.begin(), all.end()), all.end());
  return all;
}

inline bool InTable(const std::vector<platform::KeyPress>& table, platform::KeyPress key) {
  return std::binary_search(table.begin(), table.end(), key, KeyLess);
}

}  // namespace lw::fuzz
