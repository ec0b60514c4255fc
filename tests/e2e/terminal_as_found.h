#pragma once
// What every way out of the program must leave behind on the terminal.

#include <gtest/gtest.h>
#include <termios.h>

#include <string_view>

#include "e2e/pty_terminal.h"

namespace lw::e2e {

// The same line settings (termios), flag for flag and control character for
// control character.
inline bool SameLineSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag &&
         std::string_view(reinterpret_cast<const char*>(a.c_cc), NCCS) ==
             std::string_view(reinterpret_cast<const char*>(b.c_cc), NCCS);
}

// The normal screen, and the cursor visible in the shape and blink the
// terminal had before the program started.
inline void ExpectTheScreenModesAsFound(const PtyTerminal& terminal) {
  const ScreenSnapshot s = terminal.Screen();
  EXPECT_FALSE(s.Modes().alternateScreen);
  EXPECT_TRUE(s.Modes().cursorVisible);
  EXPECT_EQ(s.Modes().cursorShape, terminal.InitialModes().cursorShape);
  EXPECT_EQ(s.Modes().cursorBlink, terminal.InitialModes().cursorBlink);
}

}  // namespace lw::e2e
