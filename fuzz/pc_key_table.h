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
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/pc_key_codes.h"
#include "platform/terminal/terminal_keys.h"

namespace lw::fuzz {

// An xterm-like entry: a few keys under their terminfo names with ncurses's
// codes; every other sequence is taught to it.
class XtermLikeEntry final : public platform::TerminfoKeys {
 public:
  std::optional<std::string> String(std::string_view capName) override {
    const auto found = kCaps.find(std::string(capName));
    if (found == kCaps.end()) {
      return std::nullopt;
    }
    return found->second;
  }
  int CodeOf(std::string_view sequence) override {
    const auto found = codes_.find(std::string(sequence));
    return found == codes_.end() ? 0 : found->second;
  }
  void Define(std::string_view sequence, int code) override {
    if (code == 0) {
      codes_.erase(std::string(sequence));
    } else {
      codes_[std::string(sequence)] = code;
    }
  }

 private:
  inline static const std::map<std::string, std::string> kCaps = {
      {"kcuu1", "\x1bOA"}, {"kcud1", "\x1bOB"},   {"kcub1", "\x1bOD"}, {"kcuf1", "\x1bOC"},
      {"khome", "\x1bOH"}, {"kend", "\x1bOF"},    {"kf1", "\x1bOP"},   {"kf2", "\x1bOQ"},
      {"kf4", "\x1bOS"},   {"kf13", "\x1b[1;2P"}, {"kbs", "\x7f"},
  };
  // ncurses's own codes for the sequences above (KEY_UP and so on).
  std::map<std::string, int> codes_ = {
      {"\x1bOA", 259}, {"\x1bOB", 258},    {"\x1bOD", 260}, {"\x1bOC", 261},
      {"\x1bOH", 262}, {"\x1bOF", 360},    {"\x1bOP", 265}, {"\x1bOQ", 266},
      {"\x1bOS", 268}, {"\x1b[1;2P", 277}, {"\x7f", 263},
  };
};

inline bool KeyLess(platform::KeyPress a, platform::KeyPress b) {
  return std::tie(a.charCode, a.scanCode) < std::tie(b.charCode, b.scanCode);
}

// Every key of the table, sorted, each once.
inline std::vector<platform::KeyPress> AllPcKeys(const platform::KeyCodeMap& keyCodes) {
  namespace keys = platform::pc_keys;
  std::vector<platform::KeyPress> all;
  auto addWithAlt = [&all](platform::KeyPress key) {
    all.push_back(key);
    if (const auto alt = keys::AltKeyFor(key)) {
      all.push_back(*alt);
    }
  };
  for (const auto& [code, key] : keyCodes) {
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
