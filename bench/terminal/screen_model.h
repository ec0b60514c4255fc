#pragma once
// What the terminal shows, rebuilt from the program's output through
// libvterm after the timing, and what a plain redraw of the cells that
// changed between two such screens would have cost in bytes.

#include <vterm.h>

#include <string_view>

#include "e2e/screen_snapshot.h"

namespace lw::bench {

using e2e::ScreenSnapshot;

class ScreenModel {
 public:
  ScreenModel();
  ~ScreenModel();
  ScreenModel(const ScreenModel&) = delete;
  ScreenModel& operator=(const ScreenModel&) = delete;

  void Feed(std::string_view output);
  ScreenSnapshot Screen() const;

 private:
  static int OnSetTermProp(VTermProp prop, VTermValue* value, void* user);

  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  e2e::TerminalModes modes_;
};

// The bytes a plain redraw needs to go from `before` to `after`: for each
// cell that differs, in screen order, the cursor's position where it does not
// stand there already (CUP), the colour where it is not the one set last
// (SGR: foreground, background and blink), and the glyph in UTF-8; then the
// cursor put where `after` has it. `colour` is the PC attribute set last (-1:
// none yet), carried from one redraw to the next.
std::size_t PlainRedrawBytes(const ScreenSnapshot& before,
                             const ScreenSnapshot& after,
                             int& colour);

// The fewest bytes the same change takes with xterm's sequences, worked out
// greedily cell by cell in screen order: each changed cell reached by the
// shortest of an absolute move, relative steps (CUU, CUD or a line feed,
// CUF, CUB or backspaces, CHA, a carriage return and steps right) and
// writing over unchanged cells of the colour set now; the colour changed
// by one SGR of only what differs (foreground, background, blink); the
// glyph in UTF-8; then the cursor put in place the same way. The cursor's
// visibility is not counted. `colour` as above.
std::size_t CheapestRedrawBytes(const ScreenSnapshot& before,
                                const ScreenSnapshot& after,
                                int& colour);

// The same for a whole first frame: every cell that is not a blank in light
// grey on black, as on a cleared screen.
std::size_t PlainFrameBytes(const ScreenSnapshot& frame);

}  // namespace lw::bench
