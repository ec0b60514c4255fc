#include "platform/terminal/curses_terminal.h"

// ncursesw with its wide-character calls.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <fcntl.h>
#include <langinfo.h>
#include <ncurses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>  // a macro for every capability name (columns, pairs): no name here may be one
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/cp437.h"
#include "platform/program_end.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_pc.h"

namespace lw::platform {
namespace {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
// Long enough for the rest of an escape sequence to arrive, short enough
// that a lone Esc is taken within 50 ms.
constexpr int kEscDelayMs = 25;
// How often a wait for input looks at the terminal's size: a change whose
// signal lands just before the wait blocks would otherwise be seen only with
// the next key. Input ends the wait at once, whatever the period.
constexpr int kSizeCheckMs = 200;
// How long the start waits for a terminal to follow the request for a
// larger window.
constexpr int kSizeAnswerMs = 100;

// xterm: Alt sends Esc before the key (metaSendsEscape), saved first and
// put back at the end.
constexpr std::string_view kXtermMetaSave = "\x1b[?1036s";
constexpr std::string_view kXtermMetaSendsEscape = "\x1b[?1036h";
constexpr std::string_view kXtermMetaRestore = "\x1b[?1036r";
constexpr std::string_view kLiteralCursorStyle = "\x1b[%p1%d q";

// A string capability of the current terminal, without its padding
// ("$<5>"), which only tputs understands.
std::optional<std::string> Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) {
    return std::nullopt;
  }
  std::string text;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    text.push_back(*p);
  }
  return text;
}

class CursesKeys final : public TerminfoKeys {
 public:
  std::optional<std::string> String(std::string_view capName) override {
    return Capability(std::string(capName).c_str());
  }
  int CodeOf(std::string_view sequence) override {
    return key_defined(std::string(sequence).c_str());
  }
  void Define(std::string_view sequence, int code) override {
    define_key(std::string(sequence).c_str(), code);
  }
};

std::string StyleSequence(const std::string& styleTemplate, int parameter) {
  return tiparm(styleTemplate.c_str(), parameter);
}

// A stream on a close-on-exec copy of `fd`, or null with errno set.
std::FILE* StreamOn(int fd, const char* mode) {
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) {
    return nullptr;
  }
  std::FILE* stream = fdopen(copy, mode);
  if (stream == nullptr) {
    const int cause = errno;
    ::close(copy);
    errno = cause;
  }
  return stream;
}

// curses tells no reason when it cannot set up a terminal. A lack of memory
// or descriptors is left in errno, unless a later step has overwritten it;
// then the lack is found by asking for a little of each. 0: no shortage, the
// terminal type is not known.
int ShortageAfterFailure(int errorAfter) {
  if (errorAfter == ENOMEM || errorAfter == EMFILE || errorAfter == ENFILE) {
    return errorAfter;
  }
  const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (probe < 0) {
    return errno == EMFILE || errno == ENFILE ? errno : 0;
  }
  ::close(probe);
  // About what curses takes for a terminal's description and its screens.
  constexpr std::size_t kSetUpRoom = 256 * 1024;
  void* room = std::malloc(kSetUpRoom);
  if (room == nullptr) {
    return ENOMEM;
  }
  static_cast<volatile char*>(room)[0] = 0;  // kept: an allocation unused would be left out
  std::free(room);
  return 0;
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

CursesTerminal::CursesTerminal(int inputFd, int outputFd, const char* termType)
    : inputFd_(inputFd), outputFd_(outputFd) {
  if (termType == nullptr) {
    termType = std::getenv("TERM");
  }
  if (termType == nullptr || *termType == '\0') {
    throw TerminalUnavailable{"the terminal type is not known (TERM is not set)"};
  }
  if (!guard_.Save(inputFd, outputFd)) {
    throw TerminalUnavailable{"the input is not a terminal"};
  }
  // Only the character set: numbers keep the C locale's form everywhere.
  std::setlocale(LC_CTYPE, "");
  // The size comes from the terminal itself, even where LINES and COLUMNS say otherwise.
  use_tioctl(TRUE);
  // Copies of their own for curses's streams, not inherited by the programs
  // this one starts (the print spooler).
  const auto fail = [&](const std::string& reason) {
    guard_.Release();
    if (inputFile_ != nullptr) {
      std::fclose(inputFile_);
    }
    if (outputFile_ != nullptr) {
      std::fclose(outputFile_);
    }
    throw TerminalUnavailable{reason};
  };
  inputFile_ = StreamOn(inputFd, "r");
  if (inputFile_ != nullptr) {
    outputFile_ = StreamOn(outputFd, "w");
  }
  if (inputFile_ == nullptr || outputFile_ == nullptr) {
    fail(std::string("the terminal cannot be taken over: ") + std::strerror(errno));
  }
  errno = 0;
  screen_ = newterm(termType, outputFile_, inputFile_);
  if (screen_ == nullptr) {
    if (const int cause = ShortageAfterFailure(errno); cause != 0) {
      fail(std::string("the terminal cannot be set up: ") + std::strerror(cause));
    }
    fail(std::string("the terminal type \"") + termType + "\" is not known here");
  }
  // From here on the terminal is taken: whatever fails (memory, as a rule)
  // gives it back before the failure goes on.
  try {
    if (!Capability("cup")) {
      Restore();
      throw TerminalUnavailable{std::string("the terminal type \"") + termType +
                                "\" cannot place the cursor"};
    }
    raw();
    noecho();
    nonl();  // Enter arrives as 13, not 10
    keypad(stdscr, TRUE);
    set_escdelay(kEscDelayMs);
    intrflush(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    SetUpColours();
    ChooseGlyphs();

    const std::string name = termname();
    if (const auto style = Capability("Ss")) {
      styleTemplate_ = *style;
    } else if (name.starts_with("linux")) {
      shapeControl_ = ShapeControl::kVeryVisible;
    } else {
      styleTemplate_ = kLiteralCursorStyle;
    }
    xtermMetaMode_ = name.starts_with("xterm");
    keepsLastScreen_ = Capability("smcup").value_or("").empty();
    if (xtermMetaMode_) {
      SendBytes(std::string(kXtermMetaSave) + std::string(kXtermMetaSendsEscape));
    }
    // xterm's kind takes a request for a window size where its user allows
    // it; other terminals ignore the request or cannot be resized by it.
    if (name.starts_with("xterm") && RoomToAskFor(SizeNow())) {
      sizeFound_ = SizeNow();
    }
    PrepareRestoreBytes();
    if (sizeFound_) {
      AskForRoom(*RoomToAskFor(*sizeFound_));
    }
    CheckSize();
  } catch (...) {
    Restore();
    throw;
  }
}

CursesTerminal::~CursesTerminal() {
  Restore();
}

void CursesTerminal::SetUpColours() {
  if (!has_colors() || start_color() != OK || COLORS < 8) {
    depth_ = ColourDepth::kMonochrome;
    return;
  }
  depth_ = COLORS >= 16 ? ColourDepth::kSixteen : ColourDepth::kEight;
  // Pair 0 keeps the terminal's own colours: curses goes back to it after
  // every update, and back to the terminal's colours costs one short
  // sequence (sgr0), back to colours of the program's choosing three more.
  // Every cell is drawn in a pair of its own, the blanks that curses fills in
  // (the room beyond 80 x 25) in light grey on black.
  assume_default_colors(-1, -1);
  const int pairCount = std::min(COLOR_PAIRS, 32767);
  pairs_.emplace(pairCount, [](short pair, short foreground, short background) {
    return init_pair(pair, foreground, background) == OK;
  });
  bkgdset(' ' | COLOR_PAIR(
                    pairs_->PairFor(ColourPairs::kBlankForeground, ColourPairs::kBlankBackground)));
}

void CursesTerminal::ChooseGlyphs() {
  // Without a UTF-8 locale the glyphs would show as blanks; a glyph that
  // would not take exactly one cell would push the row out of place.
  const bool unicode = LocaleIsUtf8();
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    const auto glyph = static_cast<wchar_t>(Cp437ToUnicode(byte));
    glyphs_[code] =
        unicode && wcwidth(glyph) == 1 ? glyph : static_cast<wchar_t>(Cp437AsciiLookalike(byte));
  }
}

void CursesTerminal::PrepareRestoreBytes() {
  // For the signal handlers: what endwin() and Restore() would send.
  std::string bytes;
  if (shapeControl_ == ShapeControl::kStyleSequence) {
    bytes += StyleSequence(styleTemplate_, 0);
  }
  for (const char* name : {"rmkx", "sgr0", "op", "cnorm", "rmcup"}) {
    bytes += Capability(name).value_or("");
  }
  if (xtermMetaMode_) {
    bytes += kXtermMetaRestore;
  }
  if (sizeFound_) {
    bytes += WindowSizeRequest(*sizeFound_);
  }
  guard_.Arm(bytes);
}

TerminalSize CursesTerminal::SizeNow() const {
  winsize size{};
  if (::ioctl(outputFd_, TIOCGWINSZ, &size) != 0) {
    return {};
  }
  return {size.ws_row, size.ws_col};
}

void CursesTerminal::AskForRoom(TerminalSize size) {
  SendBytes(WindowSizeRequest(size));
  // A terminal that takes the request answers at once; the form is then
  // drawn on the larger window without the notice coming first. One that
  // ignores it costs this wait once.
  const TerminalSize before = SizeNow();
  for (int waited = 0; waited < kSizeAnswerMs && SizeNow() == before; waited += 5) {
    ::usleep(5000);
  }
  FollowSizeChange();
}

KeyCodeMap CursesTerminal::LearnKeys() {
  CursesKeys keys;
  return LearnTerminalKeys(keys);
}

void CursesTerminal::CheckSize() {
  int height = 0;
  int width = 0;
  getmaxyx(stdscr, height, width);
  fits_ = height >= kScreenRows && width >= kScreenColumns;
  redrawAll_ = true;
}

void CursesTerminal::Show(const EmulatedVideo& video) {
  if (restored_) {
    return;
  }
  if (!fits_) {
    if (redrawAll_) {
      int height = 0;
      int width = 0;
      getmaxyx(stdscr, height, width);
      erase();
      curs_set(0);
      mvaddstr(0, 0, TooSmallNotice({height, width}).c_str());
      refresh();
      redrawAll_ = false;
    }
    return;
  }
  if (!redrawAll_ && video.ChangeCount() == changesShown_) {
    return;
  }
  if (redrawAll_) {
    erase();  // the room beyond 80 x 25 stays blank
  }
  ShowCursor(video, DrawCells(video));
  redrawAll_ = false;
  changesShown_ = video.ChangeCount();
}

void CursesTerminal::ChangedCells::Add(int row, int column) {
  if (!Any()) {
    *this = {row, row, column, column};
    return;
  }
  lastRow = row;  // rows come in order
  firstColumn = std::min(firstColumn, column);
  lastColumn = std::max(lastColumn, column);
}

CursesTerminal::ChangedCells CursesTerminal::DrawCells(const EmulatedVideo& video) {
  // Whole rows are compared first: a key changes a few cells, and curses
  // sends only what differs from the terminal anyway, but every cell handed
  // to it costs a comparison there and a conversion here. Each run of cells
  // to draw goes to curses in one call.
  constexpr std::size_t kRowBytes = kScreenColumns * 2;
  ChangedCells changed;
  std::array<cchar_t, kScreenColumns> run;
  for (int row = 0; row < kScreenRows; ++row) {
    const std::uint8_t* now = video.VisibleRow(row + 1).data();
    std::uint8_t* shown = cellsShown_.data() + static_cast<std::size_t>(row) * kRowBytes;
    if (!redrawAll_ && std::memcmp(now, shown, kRowBytes) == 0) {
      continue;
    }
    const auto differs = [&](int column) {
      const std::size_t at = static_cast<std::size_t>(column) * 2;
      return now[at] != shown[at] || now[at + 1] != shown[at + 1];
    };
    // Four cells at a time where they are the same.
    const auto sameFour = [&](int column) {
      std::uint64_t a = 0;
      std::uint64_t b = 0;
      std::memcpy(&a, now + static_cast<std::size_t>(column) * 2, sizeof a);
      std::memcpy(&b, shown + static_cast<std::size_t>(column) * 2, sizeof b);
      return a == b;
    };
    for (int column = 0; column < kScreenColumns;) {
      if (!redrawAll_) {
        while (column + 4 <= kScreenColumns && sameFour(column)) {
          column += 4;
        }
        while (column < kScreenColumns && !differs(column)) {
          ++column;
        }
        if (column == kScreenColumns) {
          break;
        }
      }
      const int first = column;
      int count = 0;
      for (; column < kScreenColumns; ++column) {
        const bool cellDiffers = differs(column);
        if (!cellDiffers && !redrawAll_) {
          break;
        }
        if (cellDiffers) {
          changed.Add(row, column);
        }
        const std::uint8_t character = now[static_cast<std::size_t>(column) * 2];
        const CursesLook& look = LookFor(now[static_cast<std::size_t>(column) * 2 + 1]);
        const wchar_t text[2] = {look.invisible ? L' ' : glyphs_[character], L'\0'};
        setcchar(&run[static_cast<std::size_t>(count++)], text, static_cast<attr_t>(look.attrs),
                 look.pair, nullptr);
      }
      mvadd_wchnstr(row, first, run.data(), count);
    }
    std::memcpy(shown, now, kRowBytes);
  }
  return changed;
}

const CursesLook& CursesTerminal::LookFor(std::uint8_t attr) {
  CursesLook& look = looks_[attr];
  if (look.known) {
    return look;
  }
  const CellStyle style = StyleForAttr(attr, depth_);
  attr_t attrs = A_NORMAL;
  if ((style.flags & kStyleBold) != 0) {
    attrs |= A_BOLD;
  }
  if ((style.flags & kStyleBlink) != 0) {
    attrs |= A_BLINK;
  }
  if ((style.flags & kStyleUnderline) != 0) {
    attrs |= A_UNDERLINE;
  }
  if ((style.flags & kStyleReverse) != 0) {
    attrs |= A_REVERSE;
  }
  look.attrs = static_cast<unsigned>(attrs);
  look.pair = pairs_ ? pairs_->PairFor(style.foreground, style.background) : short{0};
  look.invisible = (style.flags & kStyleInvisible) != 0;
  look.known = true;
  return look;
}

void CursesTerminal::ShowCursor(const EmulatedVideo& video, const ChangedCells& changed) {
  const CursorLook look = CursorLookFor(video.CursorStartLine());
  const CursorPosition cursor = video.VisibleCursor();
  const CursorPosition from = cursorPlace_;
  cursorPlace_ = {static_cast<std::uint8_t>(std::min<int>(cursor.row, kScreenRows - 1)),
                  static_cast<std::uint8_t>(std::min<int>(cursor.column, kScreenColumns - 1))};
  // Out of sight while the cells change, so that the cursor is not seen
  // running through them. A move alone leaves it in view, and so does a
  // change on its row between where it stood and where it goes: that is a
  // typed key echoed, the cursor stepping along as on any terminal.
  const bool echo = changed.firstRow == changed.lastRow && changed.firstRow == from.row &&
                    cursorPlace_.row == from.row &&
                    changed.firstColumn >= std::min(from.column, cursorPlace_.column) &&
                    changed.lastColumn <= std::max(from.column, cursorPlace_.column);
  if (look == CursorLook::kHidden || redrawAll_ || (changed.Any() && !echo)) {
    curs_set(0);
  }
  if (look != CursorLook::kHidden) {
    move(cursorPlace_.row, cursorPlace_.column);
  }
  refresh();
  if (look == CursorLook::kHidden) {
    return;
  }
  // After refresh(), which has sent all of ncurses's own output.
  if (shapeControl_ == ShapeControl::kStyleSequence && shapeSent_ != look) {
    SendBytes(StyleSequence(styleTemplate_, CursorStyleParameter(look)));
    shapeSent_ = look;
  }
  const bool veryVisible =
      shapeControl_ == ShapeControl::kVeryVisible && look == CursorLook::kBlock;
  curs_set(veryVisible ? 2 : 1);
}

std::optional<TerminalInput> CursesTerminal::Read(bool wait) {
  if (restored_) {
    throw InputExhausted{};  // the terminal is no longer ours to read
  }
  timeout(wait ? kSizeCheckMs : 0);
  for (;;) {
    if (guard_.TakeContinued()) {
      Resume();
      return std::nullopt;
    }
    wint_t character = 0;
    const int result = get_wch(&character);
    if (result == KEY_CODE_YES) {
      if (character == KEY_RESIZE) {
        CheckSize();
        return std::nullopt;
      }
      return TerminalInput::KeyCode(static_cast<int>(character));
    }
    if (result == OK) {
      return TerminalInput::Character(static_cast<char32_t>(character));
    }
    if (!wait) {
      return TerminalInput::NothingQueued();
    }
    // Nothing came: the period ended, a signal came, or the terminal has gone.
    pollfd input{inputFd_, POLLIN, 0};
    if (::poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      throw InputExhausted{};
    }
    if (FollowSizeChange()) {
      return std::nullopt;
    }
  }
}

void CursesTerminal::Resume() {
  // Whatever ran while the program was stopped may have changed the modes
  // (a shell's `stty sane`) and drawn over the screen.
  reset_prog_mode();  // the modes, and the keypad's transmit mode
  if (xtermMetaMode_) {
    SendBytes(std::string(kXtermMetaSendsEscape));  // the setting saved at the start stays saved
  }
  shapeSent_.reset();
  FollowSizeChange();
  RedrawAll();
}

void CursesTerminal::RedrawAll() {
  clearok(curscr, TRUE);  // the terminal's screen is cleared and drawn anew
  redrawAll_ = true;
}

bool CursesTerminal::FollowSizeChange() {
  winsize size{};
  if (::ioctl(outputFd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0 ||
      !is_term_resized(size.ws_row, size.ws_col)) {
    return false;
  }
  resizeterm(size.ws_row, size.ws_col);
  CheckSize();
  return true;
}

void CursesTerminal::SendBytes(const std::string& bytes) const {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t written = ::write(outputFd_, bytes.data() + sent, bytes.size() - sent);
    if (written <= 0) {
      if (written < 0 && errno == EINTR) {
        continue;
      }
      return;
    }
    sent += static_cast<std::size_t>(written);
  }
}

void CursesTerminal::Restore() {
  if (restored_ || screen_ == nullptr) {
    return;
  }
  restored_ = true;
  std::string bytes;
  if (shapeControl_ == ShapeControl::kStyleSequence && shapeSent_) {
    bytes += StyleSequence(styleTemplate_, 0);
  }
  if (xtermMetaMode_) {
    bytes += kXtermMetaRestore;
  }
  SendBytes(bytes);
  curs_set(1);
  keypad(stdscr, FALSE);  // keypad transmit mode off
  std::string afterEnd;
  if (keepsLastScreen_) {
    // endwin() blanks the bottom row in the terminal's own colours when the
    // screen was drawn in colours of its own choosing; with the terminal's
    // colours taken as the screen's it leaves the row as the program drew it.
    // The colours then go back to the terminal's here, and the cursor to
    // where the program left it (endwin() leaves it on the bottom row).
    assume_default_colors(-1, -1);
    afterEnd =
        Capability("sgr0").value_or("") + Capability("op").value_or("") +
        tiparm(Capability("cup").value_or("").c_str(), cursorPlace_.row, cursorPlace_.column);
  }
  endwin();
  if (sizeFound_) {
    afterEnd += WindowSizeRequest(*sizeFound_);  // the window as the program found it
  }
  SendBytes(afterEnd);
  guard_.Release();  // the terminal modes exactly as found, and the signal actions
  delscreen(screen_);
  screen_ = nullptr;
  std::fclose(inputFile_);
  std::fclose(outputFile_);
}

}  // namespace lw::platform
