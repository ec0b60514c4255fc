#pragma once
// The terminal's size against the 80 x 25 cells of the PC screen: the notice
// shown while the terminal is too small, and xterm's request for a window
// size (CSI 8 ; rows ; columns t) with which the program asks, once at its
// start, for the room it needs and gives the old size back at its end.

#include <optional>
#include <string>
#include <vector>

#include "platform/screen_size.h"

namespace lw::platform {

struct TerminalSize {
  int rows = 0;
  int columns = 0;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

inline constexpr TerminalSize kScreenSize{kScreenRows, kScreenColumns};

// The notice for a terminal of `has`, on one line of at most `has.columns`
// cells: what size is needed and what the terminal has, in words where they
// fit, as "80x25" figures where they do not.
std::string TooSmallNotice(TerminalSize has);

// The whole notice, a line each, as many as the terminal's rows hold and
// each cut to its width: the notice above, what to do about it (the window
// made taller or wider; for xterm, the size to start it with), and the keys
// that end the program there.
std::vector<std::string> TooSmallNoticeLines(TerminalSize has);

// The size to ask for when the terminal is smaller than the screen in
// either direction: at least 25 rows and 80 columns, and no less than it
// has. Nothing when the terminal is large enough or its size is not known.
std::optional<TerminalSize> RoomToAskFor(TerminalSize has);

// xterm's request for a window of `size`, in characters.
std::string WindowSizeRequest(TerminalSize size);

}  // namespace lw::platform
