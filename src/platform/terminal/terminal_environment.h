#pragma once
// What the program's environment says of the terminal it runs in, read once
// at the start, and what follows from it: which terminal it is, and so which
// of the sequences beyond its terminfo entry it takes, and which colours the
// form is shown in. Pure functions of plain data, apart from the one read of
// the environment.

#include <string>

#include "platform/terminal/cell_style.h"

namespace lw::platform {

struct TerminalEnvironment {
  std::string term;        // TERM
  std::string colourTerm;  // COLORTERM: "truecolor" or "24bit" for direct colour
  bool noColour = false;   // NO_COLOR set and not empty
  // Each set by its own terminal for the programs it runs.
  bool xtermVersion = false;     // XTERM_VERSION: xterm itself
  bool konsoleVersion = false;   // KONSOLE_VERSION
  bool vteVersion = false;       // VTE_VERSION: GNOME Terminal, xfce4-terminal and the like
  bool kittyWindow = false;      // KITTY_WINDOW_ID
  bool alacrittyWindow = false;  // ALACRITTY_WINDOW_ID or ALACRITTY_LOG
  bool insideScreen = false;     // STY: inside screen
  bool insideTmux = false;       // TMUX: inside tmux

  // The environment of this process.
  static TerminalEnvironment OfThisProcess();
};

enum class TerminalKind {
  kOther,
  kXterm,
  kRxvt,
  kVte,
  kKonsole,
  kKitty,
  kAlacritty,
  kScreen,
  kTmux,
  kLinuxConsole,
};

// The terminal the program's output goes to first: screen or tmux when it
// runs inside one, else the terminal whose own settings are there (or whose
// TERM says so). Settings inherited from a terminal the user started this
// one from may mislead; the more particular ones are looked at first.
TerminalKind KindOf(const TerminalEnvironment& environment);

// The colours the user asks for: the PC's own (by their red, green and
// blue, where the terminal can show them), or the terminal theme's palette.
enum class ColourChoice { kPc, kTerminal };

// What the terminfo entry says of the terminal's colours.
struct EntryColours {
  int colours = 0;             // colors; 0 or -1: none
  bool colourStrings = false;  // setaf and setab, or setf and setb
  bool directColour = false;   // the RGB flag, or a direct-colour setaf
};

// The depth the form is shown in: direct colour where the entry or COLORTERM
// says the terminal takes it (screen, which does not, passes COLORTERM on
// from the terminal around it), else the nearest of 256 colours, else the 16
// or 8 of the palette; a terminal known to have 16 colours whose TERM says 8
// (xterm) gets 16. With NO_COLOR, unless the user chose the terminal's
// colours on the command line, the monochrome display's look.
ColourDepth ChooseColourDepth(const EntryColours& entry,
                              const TerminalEnvironment& environment,
                              ColourChoice choice);

// True when the terminal shows 16 colours whatever its entry says (xterm
// under TERM=xterm): the bright colours are then sent as the aixterm
// sequences (SGR 90 to 97).
bool KnownToHaveSixteenColours(const TerminalEnvironment& environment);

// What a terminal takes beyond its entry.
struct TerminalExtras {
  bool xtermAltMode = false;  // DECSET 1036: Alt sends Esc (xterm alone)
  bool cursorStyle = false;   // DECSCUSR, where the entry has no Ss
  // It grows its window when asked for one (CSI 8 t), and reports its size
  // only once the window has grown: xterm (where its allowWindowOps lets
  // it), rxvt-unicode and the VTE terminals. Konsole reports the size asked
  // for without showing it; kitty and Alacritty ignore the request.
  bool growsWhenAsked = false;
};
TerminalExtras ExtrasOf(TerminalKind kind);

}  // namespace lw::platform
