#pragma once
// The terminal through ncursesw: taking it over, showing the emulated display
// on it, reading its input, and giving it back as it was found.

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/emulated_video.h"
#include "platform/terminal/cell_style.h"
#include "platform/terminal/colour_pairs.h"
#include "platform/terminal/cursor_look.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_guard.h"
#include "platform/terminal/terminal_size.h"

struct screen;  // ncurses's SCREEN

namespace lw::platform {

// How cells of one PC attribute are drawn through curses.
struct CursesLook {
  bool known = false;
  bool invisible = false;
  unsigned attrs = 0;  // attr_t
  short pair = 0;
};

class CursesTerminal {
 public:
  // Takes over the terminal on `inputFd` and `outputFd` (the same terminal)
  // as terminal type `termType`, or $TERM when it is null. An xterm smaller
  // than 80 x 25 is asked for a window that large, and given its old size
  // back at the end. Throws TerminalUnavailable with the reason when the
  // terminal cannot be taken over.
  CursesTerminal(int inputFd, int outputFd, const char* termType = nullptr);
  ~CursesTerminal();
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  ColourDepth Depth() const { return depth_; }
  // The PC keys of this terminal's key codes (teaching ncurses the
  // sequences its entry lacks).
  KeyCodeMap LearnKeys();

  // Brings the terminal up to date with the display: cells, cursor and
  // cursor shape, or the notice that the terminal is too small (what it
  // needs and what it has) while it is.
  void Show(const EmulatedVideo& video);
  // True while the terminal has room for the 80 x 25 screen.
  bool Fits() const { return fits_; }

  // The next input. With `wait` the call blocks until some arrives; without
  // it, NothingQueued comes back when none is queued. Nothing comes back for
  // input that is the terminal's own business (a change of size, a continue
  // after a stop). Throws
  // InputExhausted when the terminal has gone.
  std::optional<TerminalInput> Read(bool wait);

  // The whole screen is drawn anew with the next Show(), whatever the
  // terminal shows now.
  void RedrawAll();

  // Gives the terminal back as it was found. Safe to call more than once.
  void Restore();

 private:
  void SetUpColours();
  void ChooseGlyphs();
  void PrepareRestoreBytes();
  void CheckSize();
  TerminalSize SizeNow() const;
  // Asks the terminal for a window of `size` and waits a little for it.
  void AskForRoom(TerminalSize size);
  // After a stop and continue: the program's terminal modes set again and
  // the whole screen drawn anew.
  void Resume();
  // Takes a change of the terminal's size that no signal has announced; true
  // when there was one.
  bool FollowSizeChange();
  // Where cells differ from those drawn last: rows and columns from 0.
  struct ChangedCells {
    int firstRow = 0;
    int lastRow = -1;  // below firstRow: none
    int firstColumn = 0;
    int lastColumn = -1;
    bool Any() const { return lastRow >= firstRow; }
    void Add(int row, int column);
  };
  // Draws the cells that differ from those drawn last (all of them when the
  // screen is drawn anew).
  ChangedCells DrawCells(const EmulatedVideo& video);
  // The curses attributes and colour pair for a PC attribute.
  const CursesLook& LookFor(std::uint8_t attr);
  void ShowCursor(const EmulatedVideo& video, const ChangedCells& changed);
  void SendBytes(const std::string& bytes) const;

  int inputFd_;
  int outputFd_;
  TerminalGuard guard_;
  std::FILE* inputFile_ = nullptr;
  std::FILE* outputFile_ = nullptr;
  screen* screen_ = nullptr;
  bool restored_ = false;

  ColourDepth depth_ = ColourDepth::kMonochrome;
  std::optional<ColourPairs> pairs_;
  std::array<wchar_t, 256> glyphs_{};

  // How the cursor's shape is set: a DECSCUSR sequence (Ss or its literal
  // form), or the Linux console's very-visible cursor as the block.
  enum class ShapeControl { kStyleSequence, kVeryVisible };
  ShapeControl shapeControl_ = ShapeControl::kStyleSequence;
  std::string styleTemplate_;  // Ss, with %p1%d for the parameter
  std::optional<CursorLook> shapeSent_;
  bool xtermMetaMode_ = false;  // the xterm Alt mode (1036) was set and is to be put back
  // Without an alternate screen the last screen stays in view after the end.
  bool keepsLastScreen_ = false;
  CursorPosition cursorPlace_{};  // where the display's cursor was last shown, hidden or not

  // The terminal's size before the program asked for a larger window, to
  // be given back at the end.
  std::optional<TerminalSize> sizeFound_;
  bool fits_ = true;
  bool redrawAll_ = true;
  std::uint64_t changesShown_ = 0;
  // The character and attribute byte of each cell as last drawn, laid out
  // as in the display's memory.
  std::array<std::uint8_t, 80 * 25 * 2> cellsShown_{};
  // The curses look of each PC attribute, made on first use.
  std::array<CursesLook, 256> looks_{};
};

}  // namespace lw::platform
