/*
 * Turns environment variables into a terminal kind, a colour depth and a set of extra abilities.
 * OfThisProcess() copies the variables into a plain struct, and the decisions work from that
 * struct and their other arguments. KindOf() is the hub: ChooseColourDepth() asks it about the
 * xterm and screen exceptions, and ExtrasOf() turns a kind into flags.
 */
#include "platform/terminal/terminal_environment.h"

#include <cstdlib>

namespace lw::platform {
namespace {

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  // getenv() gives null for an unset name, which a std::string must not be built from; unset and
  // empty thus look the same to callers.
  return value != nullptr ? value : "";
}

bool Set(const char* name) {
  return !Setting(name).empty();
}

}  // namespace

TerminalEnvironment TerminalEnvironment::OfThisProcess() {
  TerminalEnvironment environment;
  environment.term = Setting("TERM");
  environment.colourTerm = Setting("COLORTERM");
  environment.noColour = Set("NO_COLOR");
  environment.xtermVersion = Set("XTERM_VERSION");
  environment.konsoleVersion = Set("KONSOLE_VERSION");
  environment.vteVersion = Set("VTE_VERSION");
  environment.kittyWindow = Set("KITTY_WINDOW_ID");
  environment.alacrittyWindow = Set("ALACRITTY_WINDOW_ID") || Set("ALACRITTY_LOG");
  environment.insideScreen = Set("STY");
  environment.insideTmux = Set("TMUX");
  return environment;
}

TerminalKind KindOf(const TerminalEnvironment& e) {
  const std::string& term = e.term;
  // The multiplexers come first because programs inside them can inherit the outer terminal's
  // variables; with both TMUX and STY set, tmux wins.
  if (e.insideTmux) {
    return TerminalKind::kTmux;
  }
  if (e.insideScreen) {
    return TerminalKind::kScreen;
  }
  if (term.starts_with("tmux")) {
    return TerminalKind::kTmux;
  }
  if (term.starts_with("screen")) {
    return TerminalKind::kScreen;
  }
  if (e.kittyWindow || term == "xterm-kitty") {
    return TerminalKind::kKitty;
  }
  if (e.alacrittyWindow || term.starts_with("alacritty")) {
    return TerminalKind::kAlacritty;
  }
  if (term.starts_with("rxvt")) {
    return TerminalKind::kRxvt;
  }
  if (e.konsoleVersion || term.starts_with("konsole")) {
    return TerminalKind::kKonsole;
  }
  if (e.vteVersion || term.starts_with("vte") || term.starts_with("gnome")) {
    return TerminalKind::kVte;
  }
  // The variable alone is not enough: TERM must agree. TERM=xterm-256color with VTE_VERSION set
  // has already returned kVte above.
  if (e.xtermVersion && term.starts_with("xterm")) {
    return TerminalKind::kXterm;
  }
  if (term.starts_with("linux")) {
    return TerminalKind::kLinuxConsole;
  }
  return TerminalKind::kOther;
}

bool KnownToHaveSixteenColours(const TerminalEnvironment& environment) {
  return KindOf(environment) == TerminalKind::kXterm;
}

ColourDepth ChooseColourDepth(const EntryColours& entry,
                              const TerminalEnvironment& environment,
                              ColourChoice choice) {
  if (!entry.colourStrings || entry.colours < 8) {
    return ColourDepth::kMonochrome;
  }
  if (choice == ColourChoice::kPc && environment.noColour) {
    return ColourDepth::kMonochrome;
  }
  // With an entry of 8 colours, XTERM_VERSION set and TERM=xterm, this is true; without
  // XTERM_VERSION it is false.
  const bool sixteen = entry.colours >= 16 || KnownToHaveSixteenColours(environment);
  // Returns before the direct and 256-colour cases, so an entry of 256 colours still gives
  // kSixteen here.
  if (choice == ColourChoice::kTerminal) {
    return sixteen ? ColourDepth::kSixteen : ColourDepth::kEight;
  }
  const bool saysDirect =
      environment.colourTerm == "truecolor" || environment.colourTerm == "24bit";
  // Screen discounts only COLORTERM; an entry that itself has direct colour gets kDirect there
  // too.
  if (entry.directColour || (saysDirect && KindOf(environment) != TerminalKind::kScreen)) {
    return ColourDepth::kDirect;
  }
  if (entry.colours >= 256) {
    return ColourDepth::kOf256;
  }
  return sixteen ? ColourDepth::kSixteen : ColourDepth::kEight;
}

TerminalExtras ExtrasOf(TerminalKind kind) {
  TerminalExtras extras;
  switch (kind) {
    case TerminalKind::kXterm:
      extras.xtermAltMode = true;
      extras.cursorStyle = true;
      extras.growsWhenAsked = true;
      break;
    case TerminalKind::kVte:
      extras.cursorStyle = true;
      extras.growsWhenAsked = true;
      break;
    case TerminalKind::kRxvt:
      extras.growsWhenAsked = true;
      break;
    case TerminalKind::kKonsole:
    case TerminalKind::kKitty:
    case TerminalKind::kAlacritty:
    case TerminalKind::kTmux:
      extras.cursorStyle = true;
      break;
    // These kinds keep every flag false, the defaults of TerminalExtras.
    case TerminalKind::kScreen:
    case TerminalKind::kLinuxConsole:
    case TerminalKind::kOther:
      break;
  }
  return extras;
}

}  // namespace lw::platform
