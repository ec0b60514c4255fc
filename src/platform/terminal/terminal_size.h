#pragma once
// The terminal's size against the 80 x 25 cells of the PC screen: the notice
// shown while the terminal is too small, and xterm's request for a window
// size (CSI 8 ; rows ; columns t) with which the program asks, once at its
// start, for the room it needs and gives the old size back at its end.

#include <optional>
#include <string>

namespace lw::platform {

struct TerminalSize {
  int rows = 0;
  int columns = 0;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

inline constexpr TerminalSize kScreenSize{25, 80};

// The notice for a terminal of `has`, on one line of at most `has.columns`
// cells: what size is needed and what the terminal has, in words where they
// fit, as "80x25" figures where they do not.
std::string TooSmallNotice(TerminalSize has);

// The size to ask for when the terminal is smaller than the screen in
// either direction: at least 25 rows and 80 columns, and no less than it
// has. Nothing when the terminal is large enough or its size is not known.
std::optional<TerminalSize> RoomToAskFor(TerminalSize has);

// xterm's request for a window of `size`, in characters.
std::string WindowSizeRequest(TerminalSize size);

}  // namespace lw::platform
