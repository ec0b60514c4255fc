#include "platform/terminal/terminfo_entry.h"

#include <cstring>

// Last: a macro for every capability name (columns, lines, ...); no name
// below may be one.
#include <term.h>

namespace lw::platform {
namespace {

// The cursor style sequence (DECSCUSR) for an entry that does not name it.
constexpr std::string_view kLiteralCursorStyle = "\x1b[%p1%d q";
// xterm's 16 colours where its TERM says 8: the bright ones as SGR 90 to 97
// (foreground) and 100 to 107 (background).
constexpr std::string_view kSixteenSetaf = "\x1b[%?%p1%{8}%<%t%p1%{30}%+%e%p1%{82}%+%;%dm";
constexpr std::string_view kSixteenSetab = "\x1b[%?%p1%{8}%<%t%p1%{40}%+%e%p1%{92}%+%;%dm";
// A direct-colour entry's number of colours.
constexpr int kDirectColours = 1 << 24;
// Bracketed paste (DECSET 2004) for an entry that does not name it: the
// terminals that lack the names in their entries (rxvt-unicode, VTE's,
// kitty) take it, and others ignore a private mode they do not know.
constexpr std::string_view kLiteralPasteMarksOn = "\x1b[?2004h";
constexpr std::string_view kLiteralPasteMarksOff = "\x1b[?2004l";

// A string capability of the current entry, without its padding ("$<5>"),
// which only a padding-aware output routine understands.
std::optional<std::string> Capability(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr gives null for an absent capability and -1 cast to a pointer for a name that is no
  // string capability; neither may be read as text.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) {
    return std::nullopt;
  }
  std::string text;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        // The loop's own step then passes the '>', so "ab$<5>cd" becomes "abcd"; a "$<" that is
        // never closed stays as text.
        p = end;
        continue;
      }
    }
    text.push_back(*p);
  }
  return text;
}

std::string String(const char* name) {
  return Capability(name).value_or("");
}

bool Flag(const char* name) {
  // Absent is 0 and a name that is no flag is -1, so both count as false.
  return tigetflag(name) > 0;
}

class EntryKeys final : public TerminfoKeyStrings {
 public:
  std::optional<std::string> String(std::string_view capName) override {
    // The copy supplies the terminating zero a string_view need not have. Absence stays distinct
    // from an empty string here, unlike in the free String().
    return Capability(std::string(capName).c_str());
  }
};

TerminalStrings ReadStrings(const std::string& name) {
  TerminalStrings s;
  s.cup = String("cup");
  s.hpa = String("hpa");
  s.cuf = String("cuf");
  s.cub = String("cub");
  s.cuu = String("cuu");
  s.cud = String("cud");
  s.cuf1 = String("cuf1");
  s.cub1 = String("cub1");
  s.cuu1 = String("cuu1");
  s.cud1 = String("cud1");
  s.cr = String("cr");
  s.clear = String("clear");
  s.setaf = String("setaf");
  s.setab = String("setab");
  s.setf = String("setf");
  s.setb = String("setb");
  s.colours = tigetnum("colors");
  s.bold = String("bold");
  s.blink = String("blink");
  s.rev = String("rev");
  s.smul = String("smul");
  s.sgr0 = String("sgr0");
  s.op = String("op");
  s.civis = String("civis");
  s.cnorm = String("cnorm");
  s.cvvis = String("cvvis");
  if (const auto style = Capability("Ss")) {
    s.cursorStyle = *style;
  } else if (name.starts_with("linux")) {
    s.blockAsVeryVisible = true;  // it reads no cursor style sequence
  }
  s.autoMargins = Flag("am");
  s.lateWrap = Flag("xenl");
  s.backgroundColourErase = Flag("bce");
  s.rmam = String("rmam");
  s.smam = String("smam");
  s.smcup = String("smcup");
  s.rmcup = String("rmcup");
  s.smkx = String("smkx");
  s.cursorReport = String("u7");
  s.rmkx = String("rmkx");
  s.pasteMarksOn = Capability("BE").value_or(std::string(kLiteralPasteMarksOn));
  s.pasteMarksOff = Capability("BD").value_or(std::string(kLiteralPasteMarksOff));
  return s;
}

EntryColours ColoursOf(const TerminalStrings& s) {
  EntryColours colours;
  colours.colours = s.colours;
  colours.colourStrings =
      (!s.setaf.empty() && !s.setab.empty()) || (!s.setf.empty() && !s.setb.empty());
  colours.directColour = Flag("RGB") || s.colours >= kDirectColours;
  return colours;
}

}  // namespace

std::optional<TerminfoEntry> ReadTerminfoEntry(const char* termType, int fd) {
  int status = 0;
  if (setupterm(termType, fd, &status) != 0 || status != 1) {
    return std::nullopt;
  }
  TerminfoEntry entry;
  entry.name = termType;
  entry.strings = ReadStrings(entry.name);
  EntryKeys keys;
  entry.keys = LearnKeySequences(keys);
  entry.colours = ColoursOf(entry.strings);
  del_curterm(cur_term);  // everything needed is copied out
  return entry;
}

void FitToTerminal(TerminfoEntry& entry,
                   const TerminalEnvironment& environment,
                   ColourChoice choice) {
  const TerminalExtras extras = ExtrasOf(KindOf(environment));
  TerminalStrings& s = entry.strings;
  if (s.cursorStyle.empty() && !s.blockAsVeryVisible && extras.cursorStyle) {
    s.cursorStyle = kLiteralCursorStyle;
  }
  entry.xtermAltMode = extras.xtermAltMode;
  entry.growsWhenAsked = extras.growsWhenAsked;
  entry.depth = ChooseColourDepth(entry.colours, environment, choice);
  if (entry.depth == ColourDepth::kSixteen && entry.colours.colours < 16 &&
      KnownToHaveSixteenColours(environment) && !s.setaf.empty()) {
    s.setaf = kSixteenSetaf;
    s.setab = kSixteenSetab;
  }
}

}  // namespace lw::platform
