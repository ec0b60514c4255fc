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

// How a writer names the PC's colours in an SGR: as palette numbers (30-37,
// 90-97 and 40-47), as indices of the 256-colour set (38;5;N and 48;5;N, the
// nearest of the PC's colours) or as direct RGB (38;2;R;G;B and 48;2;R;G;B).
enum class ColourCodes { kPalette, kOf256, kDirect };

// The codes the program's colours reached the terminal in on `screen`:
// direct where a cell shows both its colours as RGB, else the 256-colour set
// where a cell shows both as indices beyond the palette, else the palette.
ColourCodes ColourCodesShown(const ScreenSnapshot& screen);

// The colours of one plain redraw or cheapest encoding, carried from one key
// to the next: the codes they are written in and the PC attribute set last
// (-1: none yet).
struct RedrawColour {
  ColourCodes codes = ColourCodes::kPalette;
  int attr = -1;
};

// The bytes a plain redraw needs to go from `before` to `after`: for each
// cell that differs, in screen order, the cursor's position where it does not
// stand there already (CUP), the colour where it is not the one set last
// (one SGR of foreground, background and blink in `colour`'s codes), and the
// glyph in UTF-8; then the cursor put where `after` has it.
std::size_t PlainRedrawBytes(const ScreenSnapshot& before,
                             const ScreenSnapshot& after,
                             RedrawColour& colour);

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
                                RedrawColour& colour);

// The same as PlainRedrawBytes for a whole first frame: every cell that is
// not a blank in light grey on black, as on a cleared screen.
std::size_t PlainFrameBytes(const ScreenSnapshot& frame, ColourCodes codes);

}  // namespace lw::bench
