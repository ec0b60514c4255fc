#pragma once
// What every way out of the program must leave behind on the terminal.

#include <gtest/gtest.h>

#include "e2e/pty_terminal.h"

namespace lw::e2e {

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
