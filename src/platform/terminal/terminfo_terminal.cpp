#include "platform/terminal/terminfo_terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/program_end.h"
#include "platform/safe_text.h"
#include "platform/terminal/cursor_look.h"
#include "platform/terminal/glyph_table.h"
#include "platform/terminal/parameter_string.h"
#include "platform/terminal/terminal_pc.h"
#include "platform/terminal/width_probe.h"

namespace lw::platform {
namespace {

// How often a wait for input looks at the terminal's size, in tenths of a
// second (the read's VTIME): a change whose signal lands just before the
// wait blocks would otherwise be seen only with the next key. Input ends the
// wait at once, whatever the period.
constexpr cc_t kSizeCheckTenths = 2;
// How long the start waits for a terminal to follow the request for a
// larger window.
constexpr int kSizeAnswerMs = 100;

// xterm: Alt sends Esc before the key (metaSendsEscape), saved first and
// put back at the end.
constexpr std::string_view kXtermMetaSave = "\x1b[?1036s";
constexpr std::string_view kXtermMetaSendsEscape = "\x1b[?1036h";
constexpr std::string_view kXtermMetaRestore = "\x1b[?1036r";

// The terminfo library tells no reason when it cannot read an entry. A lack
// of memory or descriptors is left in errno, unless a later step has
// overwritten it; then the lack is found by asking for a little of each. 0:
// no shortage, the terminal type is not known.
int ShortageAfterFailure(int errorAfter) {
  if (errorAfter == ENOMEM || errorAfter == EMFILE || errorAfter == ENFILE) {
    return errorAfter;
  }
  const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (probe < 0) {
    return errno == EMFILE || errno == ENFILE ? errno : 0;
  }
  ::close(probe);
  // About what a terminal's description takes.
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

// The program's modes: every byte as it comes (Enter as 13, Ctrl-C, Ctrl-Z,
// Ctrl-S and Ctrl-Q as keys), nothing echoed, output as written; a read
// waits for one byte at most the size-check period.
termios ProgramModes(termios modes) {
  modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_cc[VMIN] = 0;
  modes.c_cc[VTIME] = kSizeCheckTenths;
  return modes;
}

}  // namespace

TerminalOptions TerminalOptions::ForType(const char* termType) {
  TerminalOptions options;
  if (termType == nullptr) {
    termType = std::getenv("TERM");
  }
  options.environment.term = termType != nullptr ? termType : "";
  options.probeWidth = false;
  return options;
}

TerminfoTerminal::TerminfoTerminal(int inputFd, int outputFd, const TerminalOptions& options)
    : inputFd_(inputFd), outputFd_(outputFd) {
  const char* termType = options.environment.term.c_str();
  if (*termType == '\0') {
    throw TerminalUnavailable{"the terminal type is not known (TERM is not set)"};
  }
  if (!guard_.Save(inputFd, outputFd)) {
    throw TerminalUnavailable{"the input is not a terminal"};
  }
  const auto fail = [&](const std::string& reason) {
    guard_.Release();
    throw TerminalUnavailable{reason};
  };
  // Only the character set: numbers keep the C locale's form everywhere.
  std::setlocale(LC_CTYPE, "");
  errno = 0;
  auto entry = ReadTerminfoEntry(termType, outputFd);
  if (!entry) {
    if (const int cause = ShortageAfterFailure(errno); cause != 0) {
      fail(std::string("the terminal cannot be set up: ") + std::strerror(cause));
    }
    fail("the terminal type \"" + SafeText(termType) + "\" is not known here");
  }
  entry_ = std::move(*entry);
  FitToTerminal(entry_, options.environment, options.colours);
  if (entry_.strings.cup.empty()) {
    fail("the terminal type \"" + SafeText(termType) + "\" cannot place the cursor");
  }
  keepsLastScreen_ = entry_.strings.smcup.empty();
  const char* codeset = nl_langinfo(CODESET);
  text_ = TextDecoder::ForCodeset(codeset != nullptr ? codeset : "");
  // From here on the terminal is taken: whatever fails (memory, as a rule)
  // gives it back before the failure goes on.
  try {
    // Without a UTF-8 locale the glyphs are shown as ASCII look-alikes.
    const bool utf8 = LocaleIsUtf8();
    writer_.emplace(entry_.strings, entry_.depth, GlyphTable(utf8));
    TakeTerminal(true);
    // Only a terminal known to grow its window is asked: others ignore the
    // request, or (Konsole) report the size asked for without showing it.
    if (const auto size = SizeNow(); entry_.growsWhenAsked && size && RoomToAskFor(*size)) {
      sizeFound_ = size;
    }
    guard_.Arm(RestoreBytes(false));
    if (options.probeWidth && utf8 && !entry_.strings.cursorReport.empty()) {
      ProbeAmbiguousWidth(options.probeWait);
      if (ambiguousWide_) {
        writer_.emplace(entry_.strings, entry_.depth, GlyphTable(utf8, true));
      }
    }
    CheckSize();
    if (sizeFound_) {
      AskForRoom(*RoomToAskFor(*sizeFound_));
    }
  } catch (...) {
    Restore();
    guard_.Release();
    throw;
  }
}

TerminfoTerminal::~TerminfoTerminal() {
  Restore();
}

void TerminfoTerminal::TakeTerminal(bool first) {
  restored_ = false;
  const termios modes = ProgramModes(guard_.SavedModes());
  ::tcsetattr(inputFd_, TCSADRAIN, &modes);
  std::string bytes = entry_.strings.smcup + entry_.strings.smkx + entry_.strings.pasteMarksOn;
  if (entry_.xtermAltMode) {
    if (first) {
      bytes += kXtermMetaSave;
    }
    bytes += kXtermMetaSendsEscape;
  }
  SendBytes(bytes);
}

void TerminfoTerminal::ProbeAmbiguousWidth(std::chrono::milliseconds wait) {
  std::string bytes = ParameterString(entry_.strings.cup).Format(0, 0);
  bytes += kWidthProbeGlyph;
  bytes += entry_.strings.cursorReport;
  SendBytes(bytes);
  const auto deadline = Clock::now() + wait;
  char input[256];
  for (;;) {
    if (const auto report = TakePositionReport(earlyInput_)) {
      ambiguousWide_ = DrawnTwoCellsWide(*report);
      return;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      break;
    }
    pollfd ready{inputFd_, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) {
      continue;
    }
    if (polled <= 0 || (ready.revents & POLLIN) == 0) {
      break;
    }
    const ssize_t got = ::read(inputFd_, input, sizeof input);
    if (got <= 0) {
      break;
    }
    earlyInput_.append(input, static_cast<std::size_t>(got));
  }
  // No answer in time: the glyphs as the locale has them, and an answer that
  // comes later is kept out of the keys.
  probeAnswerAwaited_ = true;
}

std::string TerminfoTerminal::RestoreBytes(bool withCursorPlace) const {
  const TerminalStrings& s = entry_.strings;
  std::string bytes;
  if (!s.cursorStyle.empty() && (!withCursorPlace || writer_->SentCursorStyle())) {
    bytes += ParameterString(s.cursorStyle).Format(CursorStyleParameter(CursorLook::kHidden));
  }
  bytes += s.rmkx + s.pasteMarksOff + s.sgr0 + s.op;
  if (keepsLastScreen_ && withCursorPlace) {
    // The last screen stays in view: the cursor goes back to where the
    // program left it, below which the shell goes on.
    const CellPosition place = writer_->CursorPlace();
    bytes += ParameterString(s.cup).Format(place.row, place.column);
  }
  bytes += s.cnorm;
  if (!keepsLastScreen_) {
    bytes += s.rmcup;
  }
  if (entry_.xtermAltMode) {
    bytes += kXtermMetaRestore;
  }
  if (sizeFound_) {
    bytes += WindowSizeRequest(*sizeFound_);  // the window as the program found it
  }
  return bytes;
}

std::optional<TerminalSize> TerminfoTerminal::SizeNow() const {
  winsize size{};
  if (::ioctl(outputFd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  return TerminalSize{size.ws_row, size.ws_col};
}

void TerminfoTerminal::AskForRoom(TerminalSize size) {
  SendBytes(WindowSizeRequest(size));
  // A terminal that takes the request answers at once; the form is then
  // drawn on the larger window without the notice coming first. One that
  // ignores it costs this wait once.
  const auto before = SizeNow();
  for (int waited = 0; waited < kSizeAnswerMs && SizeNow() == before; waited += 5) {
    ::usleep(5000);
  }
  FollowSizeChange();
}

void TerminfoTerminal::CheckSize() {
  if (const auto size = SizeNow()) {
    rows_ = size->rows;
    columns_ = size->columns;
    fits_ = rows_ >= kScreenRows && columns_ >= kScreenColumns;
  }
  redrawAll_ = true;
}

bool TerminfoTerminal::FollowSizeChange() {
  const auto size = SizeNow();
  if (!size || *size == TerminalSize{rows_, columns_}) {
    return false;
  }
  CheckSize();
  return true;
}

void TerminfoTerminal::Show(EmulatedVideo& video) {
  if (restored_) {
    return;
  }
  if (!fits_) {
    if (redrawAll_) {
      ShowTooSmallNotice();
    }
    return;
  }
  if (!redrawAll_ && video.ChangeCount() == changesShown_) {
    return;
  }
  if (redrawAll_) {
    writer_->Forget();
  }
  const CursorPosition cursor = video.VisibleCursor();
  SendBytes(
      writer_->WriteFrame(video.VisibleRow(1), video.WrittenSinceShown(),
                          {{cursor.row, cursor.column}, CursorLookFor(video.CursorStartLine())}));
  video.MarkShown();
  redrawAll_ = false;
  changesShown_ = video.ChangeCount();
}

void TerminfoTerminal::ShowTooSmallNotice() {
  SendBytes(writer_->WriteNotice(TooSmallNoticeLines({rows_, columns_})));
  redrawAll_ = false;
}

std::string_view TerminfoTerminal::Read(std::optional<Clock::time_point> deadline) {
  if (deadline || restored_ || !earlyInput_.empty() || probeAnswerAwaited_ ||
      guard_.SignalsWaiting()) [[unlikely]] {
    return ReadWithCare(deadline);
  }
  // The usual way: nothing held, nothing to take first; the first read()
  // gives the key.
  const ssize_t got = ::read(inputFd_, input_.data(), input_.size());
  if (got > 0) [[likely]] {
    return {input_.data(), static_cast<std::size_t>(got)};
  }
  return SizeChangedAfterEmptyRead(got) ? std::string_view() : ReadWithCare(deadline);
}

bool TerminfoTerminal::SizeChangedAfterEmptyRead(ssize_t got) {
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
    return false;
  }
  if (got < 0 || Hungup()) {
    throw InputExhausted{};  // the terminal has gone
  }
  return FollowSizeChange();
}

std::string_view TerminfoTerminal::ReadWithCare(std::optional<Clock::time_point> deadline) {
  if (restored_) {
    throw InputExhausted{};  // the terminal is no longer ours to read
  }
  if (!earlyInput_.empty()) {
    return TakeEarlyInput();
  }
  for (;;) {
    if (guard_.TakeContinued()) {
      Resume();
      return {};
    }
    if (guard_.TakeResized() && FollowSizeChange()) {
      return {};
    }
    if (deadline) {
      // Bytes are held: wait for more only until they are to be decided.
      const InputWait wait = WaitForInput(*deadline);
      if (wait == InputWait::kInterrupted) {
        continue;
      }
      if (wait == InputWait::kNone) {
        return {};
      }
    }
    // The program's modes end a read after a period without input (VTIME),
    // so that one system call waits for a key and the size is still looked
    // at now and then.
    const ssize_t got = ::read(inputFd_, input_.data(), input_.size());
    if (got > 0) {
      const std::string_view bytes(input_.data(), static_cast<std::size_t>(got));
      return probeAnswerAwaited_ ? WithoutProbeAnswer(bytes) : bytes;
    }
    if (SizeChangedAfterEmptyRead(got)) {
      return {};
    }
  }
}

std::string_view TerminfoTerminal::TakeEarlyInput() {
  heldInput_ = std::exchange(earlyInput_, {});
  return heldInput_;
}

std::string_view TerminfoTerminal::WithoutProbeAnswer(std::string_view bytes) {
  heldInput_ = bytes;
  if (TakePositionReport(heldInput_)) {
    probeAnswerAwaited_ = false;  // the width probe's late answer, no key
  }
  return heldInput_;
}

TerminfoTerminal::InputWait TerminfoTerminal::WaitForInput(Clock::time_point deadline) const {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  pollfd input{inputFd_, POLLIN, 0};
  const int ready = ::poll(&input, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
  if (ready < 0 && errno == EINTR) {
    return InputWait::kInterrupted;
  }
  return ready == 0 ? InputWait::kNone : InputWait::kReady;
}

bool TerminfoTerminal::Hungup() const {
  pollfd input{inputFd_, POLLIN, 0};
  return ::poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void TerminfoTerminal::Resume() {
  // Whatever ran while the program was stopped may have changed the modes
  // (a shell's `stty sane`) and drawn over the screen; a stop asked for gave
  // the terminal back. The setting xterm's Alt mode had at the start stays
  // saved.
  TakeTerminal(false);
  FollowSizeChange();
  RedrawAll();
}

void TerminfoTerminal::RedrawAll() {
  redrawAll_ = true;
}

void TerminfoTerminal::SendBytes(std::string_view bytes) const {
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

void TerminfoTerminal::Restore() {
  if (restored_) {
    return;
  }
  restored_ = true;
  SendBytes(RestoreBytes(true));
  guard_.Release();  // the terminal modes exactly as found, and the signal actions
}

}  // namespace lw::platform
