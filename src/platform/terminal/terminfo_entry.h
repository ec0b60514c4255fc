#pragma once
// The terminal's terminfo entry, read once at the start through the terminfo
// library: the strings the screen writer and the set-up send, the key
// sequences, and what the entry says of the terminal's kind.

#include <optional>
#include <string>

#include "platform/terminal/cell_style.h"
#include "platform/terminal/key_sequences.h"
#include "platform/terminal/terminal_environment.h"
#include "platform/terminal/terminal_strings.h"

namespace lw::platform {

struct TerminfoEntry {
  std::string name;  // the entry's own name, as TERM chose it
  TerminalStrings strings;
  KeySequences keys;
  EntryColours colours;
  // Set by FitToTerminal:
  ColourDepth depth = ColourDepth::kMonochrome;
  // xterm: Alt sends Esc only once the program asks for it.
  bool xtermAltMode = false;
  // The terminal grows its window for a request (CSI 8 t).
  bool growsWhenAsked = false;
};

// The entry of `termType` (a terminal on `fd`); nothing when the terminfo
// database has none, with errno telling a lack of memory.
std::optional<TerminfoEntry> ReadTerminfoEntry(const char* termType, int fd);

// The entry as the terminal the program runs in takes it: the sequences
// beyond the entry that this terminal is known to take (a cursor style,
// xterm's Alt mode, the request for a window), and the colours to show.
void FitToTerminal(TerminfoEntry& entry,
                   const TerminalEnvironment& environment,
                   ColourChoice choice);

}  // namespace lw::platform
