// What the terminal layer sends to the terminal: glyphs, colours, cursor,
// the request for a larger terminal, and the terminal given back.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dos_file_system.h"
#include "platform/emulated_video.h"
#include "platform/printer_port.h"
#include "platform/program_end.h"
#include "platform/pseudo_terminal.h"
#include "platform/terminal/open_terminal_pc.h"
#include "platform/terminal/terminal_keyboard.h"
#include "platform/terminal/terminfo_terminal.h"

namespace lw::platform {
namespace {

// The cell at (row, column) of the visible page, both from 1.
void Put(EmulatedVideo& video, int row, int column, std::uint8_t character, std::uint8_t attr) {
  const auto offset = static_cast<std::uint32_t>(((row - 1) * 80 + (column - 1)) * 2);
  video.WriteVideoByte(0xB800, offset, character);
  video.WriteVideoByte(0xB800, offset + 1, attr);
}

bool HasControlGlyphBytes(const std::string& output) {
  for (char c : output) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0x01 || byte == 0x10 || byte == 0x11 || byte == 0x1E || byte == 0x7F) {
      return true;
    }
  }
  return false;
}

// xterm itself, as it sets up the programs it runs.
TerminalOptions RealXterm() {
  TerminalOptions options = TerminalOptions::ForType("xterm-256color");
  options.environment.xtermVersion = true;
  return options;
}

// A pseudo-terminal for the terminal layer to take, and the display it shows.
class TerminalScreenTest : public ::testing::Test {
 protected:
  // Before Open: the character set the terminal layer reads from the locale.
  void SetLocale(const char* name) { locale_.emplace(name); }
  // The terminal layer takes the pseudo-terminal as a terminal of the type.
  TerminfoTerminal& Open(const char* type = "xterm-256color") {
    return Open(TerminalOptions::ForType(type));
  }
  TerminfoTerminal& Open(const TerminalOptions& options) {
    terminal_.emplace(pty.Slave(), pty.Slave(), options);
    return *terminal_;
  }
  // The first frame, the cursor in the day field and shown: what follows is
  // the frames after it.
  void ShowTheFirstFrame() {
    video.SetCursorPosition(0, {0, 5});
    terminal_->Show(video);
    ASSERT_TRUE(pty.WaitForOutput("\x1b[?25h"));
  }

 private:
  std::optional<testing::ScopedLocale> locale_;

 protected:
  testing::PseudoTerminal pty;
  EmulatedVideo video;

 private:
  std::optional<TerminfoTerminal> terminal_;  // given back before the pseudo-terminal closes
};

// Code page 437 glyphs as the locale lets the terminal show them: in UTF-8,
// or as ASCII look-alikes; control codes never reach the terminal as such.
struct GlyphCase {
  const char* name;
  const char* locale;
  std::uint8_t codes[4];
  const char* shown;
};

class GlyphTest : public TerminalScreenTest, public ::testing::WithParamInterface<GlyphCase> {};

TEST_P(GlyphTest, ShowsEveryCodeAsItsGlyph) {
  SetLocale(GetParam().locale);
  TerminfoTerminal& terminal = Open();
  for (int column = 1; column <= 4; ++column) {
    Put(video, 1, column, GetParam().codes[column - 1], 0x07);
  }
  terminal.Show(video);
  EXPECT_TRUE(pty.WaitForOutput(GetParam().shown));
  EXPECT_FALSE(HasControlGlyphBytes(pty.Output()));
}

INSTANTIATE_TEST_SUITE_P(
    Locales,
    GlyphTest,
    ::testing::Values(GlyphCase{"Utf8", "C.UTF-8", {0x10, 0x11, 0xC9, 0x7F}, "►◄╔⌂"},
                      GlyphCase{"AsciiWithoutUtf8", "C", {0x10, 0x11, 0xCD, 0xDB}, "><=#"}),
    [](const ::testing::TestParamInfo<GlyphCase>& named) { return std::string(named.param.name); });

TEST_F(TerminalScreenTest, PcColoursReachTheTerminal) {
  SetLocale("C.UTF-8");
  TerminalOptions palette = TerminalOptions::ForType("xterm-256color");
  palette.colours = ColourChoice::kTerminal;
  TerminfoTerminal& terminal = Open(palette);
  EXPECT_EQ(terminal.Depth(), ColourDepth::kSixteen);
  Put(video, 3, 10, 'Y', 0x1E);  // yellow on blue
  terminal.Show(video);
  EXPECT_TRUE(pty.WaitForOutput("Y"));
  const std::string output = pty.Output();
  // Bright yellow (palette colour 11) on blue (4), in one SGR.
  EXPECT_NE(output.find("\x1b[93;44m"), std::string::npos);
}

// How many colours the terminal shows, as its terminfo entry says.
struct DepthCase {
  const char* term;
  ColourDepth depth;
};

class ColourDepthTest : public TerminalScreenTest,
                        public ::testing::WithParamInterface<DepthCase> {};

TEST_P(ColourDepthTest, FollowsTheTerminal) {
  EXPECT_EQ(Open(GetParam().term).Depth(), GetParam().depth);
}

INSTANTIATE_TEST_SUITE_P(Terminals,
                         ColourDepthTest,
                         ::testing::Values(DepthCase{"xterm-256color", ColourDepth::kOf256},
                                           DepthCase{"linux", ColourDepth::kEight},
                                           DepthCase{"xterm-mono", ColourDepth::kMonochrome}));

TEST_F(TerminalScreenTest, ATerminalWithoutColoursIsAMonochromeDisplay) {
  DosFileSystem files;
  struct : PrinterPort {
    std::uint8_t PrintCharacter(std::uint16_t, std::uint8_t) override { return 0; }
  } printer;
  {
    auto mono = OpenTerminalPcOn(pty.Slave(), pty.Slave(), false, "xterm-mono", files, printer);
    EXPECT_EQ(mono->pc().video.ReadBiosByte(kBiosCrtcBase), 0xB4);
    EXPECT_EQ(mono->pc().video.ReadEgaInformation().bl, 0x10);
  }
  auto colour = OpenTerminalPcOn(pty.Slave(), pty.Slave(), true, "xterm-256color", files, printer);
  EXPECT_EQ(colour->pc().video.ReadBiosByte(kBiosCrtcBase), 0xD4);
  EXPECT_TRUE(colour->pc().console.IsRedirected());
}

TEST_F(TerminalScreenTest, CursorFollowsTheBiosCursorAndShape) {
  TerminfoTerminal& terminal = Open();
  video.SetCursorPosition(0, {4, 9});
  video.SetCursorShape(6, 7);
  terminal.Show(video);
  EXPECT_TRUE(pty.WaitForOutput("\x1b[4 q"));  // underline for overtype
  EXPECT_NE(pty.Output().find("\x1b[5;10H"), std::string::npos);
  video.SetCursorShape(0, 7);
  terminal.Show(video);
  EXPECT_TRUE(pty.WaitForOutput("\x1b[2 q"));  // block for insert
  const std::size_t blockShown = pty.Output().rfind("\x1b[2 q");
  video.SetCursorShape(0x20, 0);
  terminal.Show(video);
  EXPECT_TRUE(pty.WaitForOutput("\x1b[?25l", blockShown));
}

// While the cells change the cursor is out of sight: hidden before the first
// changed cell, shown again once it stands at its place. A move alone
// leaves it in view.
TEST_F(TerminalScreenTest, TheCursorIsOutOfSightWhileTheCellsChange) {
  TerminfoTerminal& terminal = Open();
  ShowTheFirstFrame();

  const std::size_t before = pty.Output().size();
  Put(video, 3, 3, 'Q', 0x07);
  Put(video, 20, 70, 'W', 0x07);
  video.SetCursorPosition(0, {9, 19});
  terminal.Show(video);
  ASSERT_TRUE(pty.WaitForOutput("\x1b[?25h", before));
  std::string output = pty.Output();
  const std::size_t hidden = output.find("\x1b[?25l", before);
  const std::size_t shown = output.find("\x1b[?25h", before);
  const std::size_t placed = output.find("\x1b[10;20H", before);
  ASSERT_NE(hidden, std::string::npos);
  ASSERT_NE(placed, std::string::npos);
  EXPECT_LT(hidden, output.find('Q', before));
  EXPECT_LT(output.find('W', before), placed);
  EXPECT_LT(placed, shown);

  const std::size_t moved = output.size();
  video.SetCursorPosition(0, {20, 60});
  terminal.Show(video);
  ASSERT_TRUE(pty.WaitForOutput("\x1b[21;61H", moved));
  output = pty.Output();
  EXPECT_EQ(output.find("\x1b[?25l", moved), std::string::npos);
}

// A typed key echoed, the cell under the cursor written and the cursor a
// step on along the row, leaves the cursor in view, as any terminal's echo
// would, and so do a change elsewhere on its row and changes on the row it
// leaves and the row it goes to. A change on a third row as well hides it
// again.
TEST_F(TerminalScreenTest, AnEchoedKeyLeavesTheCursorInView) {
  TerminfoTerminal& terminal = Open();
  ShowTheFirstFrame();
  struct Step {
    const char* name;
    std::vector<std::pair<int, int>> cells;  // rows and columns from 1, written in turn
    CursorPosition cursor;
    bool hidden;
  };
  const Step steps[] = {
      {"a typed key", {{1, 6}}, {0, 6}, false},
      {"the next and one elsewhere on the row", {{1, 7}, {1, 30}}, {0, 7}, false},
      {"one on the row left and one on the row gone to", {{1, 8}, {3, 10}}, {2, 10}, false},
      {"the next and one on a third row", {{3, 11}, {2, 30}}, {2, 11}, true},
  };
  char character = 'Q';
  for (const Step& step : steps) {
    const std::size_t before = pty.Output().size();
    const char first = character;
    for (const auto& [row, column] : step.cells) {
      Put(video, row, column, static_cast<std::uint8_t>(character++), 0x70);
    }
    video.SetCursorPosition(0, step.cursor);
    terminal.Show(video);
    ASSERT_TRUE(pty.WaitForOutput(std::string(1, static_cast<char>(character - 1)), before))
        << step.name;
    const std::string output = pty.Output();
    const std::size_t hidden = output.find("\x1b[?25l", before);
    EXPECT_EQ(hidden != std::string::npos, step.hidden) << step.name;
    if (step.hidden) {
      EXPECT_LT(hidden, output.find(first, before)) << step.name;
    }
  }
}

TEST_F(TerminalScreenTest, TheLinuxConsoleShowsTheBlockAsItsVeryVisibleCursor) {
  TerminfoTerminal& terminal = Open("linux");
  video.SetCursorShape(0, 7);
  terminal.Show(video);
  EXPECT_TRUE(pty.WaitForOutput("\x1b[?8c"));
  video.SetCursorShape(6, 7);
  terminal.Show(video);
  EXPECT_TRUE(pty.WaitForOutput("\x1b[?0c"));
  EXPECT_EQ(pty.Output().find(" q"), std::string::npos);  // no cursor style sequence it cannot read
}

TEST_F(TerminalScreenTest, ASmallTerminalAsksToBeEnlargedAndDropsKeys) {
  pty.Resize(20, 70);
  TerminfoTerminal& terminal = Open();
  TerminalKeyboard keyboard(terminal, video);
  Put(video, 1, 1, 'F', 0x07);
  pty.Type("a");
  const pthread_t reader = pthread_self();
  std::thread enlarge([&] {
    EXPECT_TRUE(pty.WaitForOutput(TooSmallNotice({20, 70})));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pty.Resize(25, 80);
    pthread_kill(reader, SIGWINCH);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pty.Type("b");
  });
  const KeyPress key = keyboard.ReadKey();
  enlarge.join();
  EXPECT_EQ(key.charCode, 'b');
  EXPECT_TRUE(pty.WaitForOutput("F"));
}

// The width probe's answer that comes after the start stopped waiting for
// it is taken out of the input; the keys around it stay.
TEST_F(TerminalScreenTest, ALateWidthAnswerNeverReachesTheKeys) {
  SetLocale("C.UTF-8");
  TerminalOptions options = TerminalOptions::ForType("xterm-256color");
  options.probeWidth = true;
  options.probeWait = std::chrono::milliseconds(0);
  TerminfoTerminal& terminal = Open(options);
  EXPECT_TRUE(pty.WaitForOutput(std::string("\u2550") + "\x1b[6n"));
  TerminalKeyboard keyboard(terminal, video);
  pty.Type("\x1b[1;3Ra");
  EXPECT_EQ(keyboard.ReadKey().charCode, 'a');
  EXPECT_FALSE(terminal.DrawsAmbiguousWide());  // too late to count
}

// Which of the sequences beyond the screen's each terminal is sent: xterm's
// Alt mode to xterm itself, a cursor style where the entry has one (Ss) or
// the terminal is known to take it.
struct SequenceCase {
  const char* name;
  const char* term;
  bool TerminalEnvironment::*setting;  // null: none
  bool altMode;
  bool cursorStyle;
};

class TerminalSequenceTest : public TerminalScreenTest,
                             public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(TerminalSequenceTest, OnlyWhatTheTerminalTakes) {
  TerminalOptions options = TerminalOptions::ForType(GetParam().term);
  if (GetParam().setting != nullptr) {
    options.environment.*GetParam().setting = true;
  }
  TerminfoTerminal& terminal = Open(options);
  video.SetCursorShape(0, 7);  // the insert mode's block
  terminal.Show(video);
  terminal.Restore();
  // Everything the terminal was sent is read once this mark is.
  constexpr std::string_view kMark = "<all sent>";
  ASSERT_EQ(::write(pty.Slave(), kMark.data(), kMark.size()), static_cast<ssize_t>(kMark.size()));
  ASSERT_TRUE(pty.WaitForOutput(kMark));
  const std::string output = pty.Output();
  EXPECT_EQ(output.find("\x1b[?1036") != std::string::npos, GetParam().altMode);
  EXPECT_EQ(output.find("\x1b[2 q") != std::string::npos, GetParam().cursorStyle);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals,
    TerminalSequenceTest,
    ::testing::Values(
        SequenceCase{"XtermItself", "xterm-256color", &TerminalEnvironment::xtermVersion, true,
                     true},
        SequenceCase{"KittyUnderXterm256color", "xterm-256color", &TerminalEnvironment::kittyWindow,
                     false, true},
        SequenceCase{"XtermMonoOfAnotherTerminal", "xterm-mono", nullptr, false, false},
        SequenceCase{"XtermMonoItself", "xterm-mono", &TerminalEnvironment::xtermVersion, true,
                     true},
        SequenceCase{"Vt220", "vt220", nullptr, false, false},
        SequenceCase{"Screen", "screen-256color", &TerminalEnvironment::insideScreen, false, false},
        SequenceCase{"RxvtUnicode", "rxvt-unicode-256color", nullptr, false, false},
        SequenceCase{"AVteTerminal", "xterm", &TerminalEnvironment::vteVersion, false, true}),
    [](const ::testing::TestParamInfo<SequenceCase>& named) {
      return std::string(named.param.name);
    });

// A change of size whose signal never arrives (it landed just before the
// wait began) is still followed while the program waits for a key.
TEST_F(TerminalScreenTest, ASizeChangeIsFollowedWithoutItsSignal) {
  pty.Resize(20, 70);
  TerminfoTerminal& terminal = Open();
  TerminalKeyboard keyboard(terminal, video);
  Put(video, 1, 1, 'F', 0x07);
  const pthread_t reader = pthread_self();
  bool followed = false;
  std::thread enlarge([&] {
    EXPECT_TRUE(pty.WaitForOutput(TooSmallNotice({20, 70})));
    pty.Resize(25, 80);  // this process is not the terminal's: no SIGWINCH comes
    followed = pty.WaitForOutput("F");
    if (!followed) {
      pthread_kill(reader, SIGWINCH);  // so that the test fails instead of hanging
      pty.WaitForOutput("F");
    }
    pty.Type("b");
  });
  const KeyPress key = keyboard.ReadKey();
  enlarge.join();
  EXPECT_TRUE(followed);
  EXPECT_EQ(key.charCode, 'b');
}

// A terminal that hangs up while the program waits for a key ends the wait.
TEST_F(TerminalScreenTest, ATerminalThatHangsUpEndsTheWaitForAKey) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(5);  // a wait that never ends fails by SIGALRM
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
      ::_exit(2);
    }
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    const winsize size{25, 80, 0, 0};
    ::ioctl(master, TIOCSWINSZ, &size);
    TerminfoTerminal terminal(slave, slave, "xterm-256color");
    TerminalKeyboard keyboard(terminal, video);
    ::close(master);
    try {
      keyboard.ReadKey();
    } catch (const InputExhausted&) {
      ::_exit(0);
    }
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(TerminalScreenTest, RestoreGivesTheTerminalBackAsFound) {
  const termios before = pty.Modes();
  TerminfoTerminal& terminal = Open(RealXterm());
  EXPECT_FALSE(testing::SameModes(pty.Modes(), before));
  video.SetCursorShape(0, 7);
  terminal.Show(video);
  terminal.Restore();
  terminal.Restore();
  EXPECT_TRUE(testing::SameModes(pty.Modes(), before));
  EXPECT_TRUE(pty.WaitForOutput("\x1b[?1049l"));  // the normal screen
  const std::string output = pty.Output();
  const auto shapeReset = output.rfind("\x1b[0 q");
  const auto altMetaOn = output.find("\x1b[?1036s\x1b[?1036h");
  const auto altMetaBack = output.rfind("\x1b[?1036r");
  EXPECT_NE(shapeReset, std::string::npos);
  EXPECT_NE(altMetaOn, std::string::npos);
  EXPECT_NE(altMetaBack, std::string::npos);
  EXPECT_GT(output.rfind("\x1b[?25h"), output.rfind("\x1b[?25l") + 1);  // cursor visible
  EXPECT_NE(output.find("\x1b[?1l", output.rfind("\x1b[?1h")), std::string::npos);  // keypad off
  const auto pasteMarksOn = output.find("\x1b[?2004h");
  ASSERT_NE(pasteMarksOn, std::string::npos);
  EXPECT_NE(output.find("\x1b[?2004l", output.rfind("\x1b[?2004h")), std::string::npos);
}

// The Linux console has no alternate screen: what the program showed last
// stays in view, the bottom row included, in the terminal's own colours from
// then on, with the cursor where the program left it.
TEST_F(TerminalScreenTest, WithoutAnAlternateScreenTheLastScreenStaysAsDrawn) {
  const termios before = pty.Modes();
  TerminfoTerminal& terminal = Open("linux");
  Put(video, 25, 1, 'Z', 0x4E);  // yellow on red
  video.SetCursorPosition(0, {0, 0});
  video.SetCursorShape(0x20, 0);  // hidden, as at the program's end
  terminal.Show(video);
  ASSERT_TRUE(pty.WaitForOutput("Z"));
  terminal.Restore();
  EXPECT_TRUE(testing::SameModes(pty.Modes(), before));
  EXPECT_TRUE(pty.WaitForOutput("\x1b[39;49m\x1b[1;1H"));  // colours reset, cursor at the top left
  const std::string output = pty.Output();
  // The end begins with the cursor shown again; nothing it sends erases.
  const std::size_t ending = output.find("\x1b[?25h", output.find('Z'));
  ASSERT_NE(ending, std::string::npos);
  const std::string tail = output.substr(ending);
  for (const char* erase : {"\x1b[K", "\x1b[2K", "\x1b[J", "\x1b[2J", "\x1b[H\x1b[J"}) {
    EXPECT_EQ(tail.find(erase), std::string::npos) << erase + 1;
  }
  EXPECT_GT(output.rfind("\x1b[39;49m"), output.rfind("41m"));  // red, the last background
}

// How a child that has taken the terminal ends.
enum class Ending { kSignal, kTerminate };
struct EndingCase {
  const char* name;
  Ending ending;
  int signal;  // the signal raised, or the one the ending leads to
};

class TerminalEndingTest : public TerminalScreenTest,
                           public ::testing::WithParamInterface<EndingCase> {};

TEST_P(TerminalEndingTest, GivesTheTerminalBackAndEndsAsTheSignalSays) {
  const termios before = pty.Modes();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);  // SIGSEGV and SIGABRT leave no core file behind
    TerminfoTerminal& terminal = Open(RealXterm());
    video.SetCursorShape(0, 7);
    terminal.Show(video);
    if (GetParam().ending == Ending::kTerminate) {
      std::terminate();
    }
    ::raise(GetParam().signal);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), GetParam().signal);
  EXPECT_TRUE(testing::SameModes(pty.Modes(), before));
  EXPECT_TRUE(pty.WaitForOutput("\x1b[?1049l"));
  const std::string output = pty.Output();
  const std::string tail = output.substr(output.rfind("\x1b[2 q"));
  for (const char* restore : {"\x1b[0 q", "\x1b[?1l", "\x1b[m", "\x1b[39;49m", "\x1b[?25h",
                              "\x1b[?1049l", "\x1b[?1036r", "\x1b[?2004l"}) {
    EXPECT_NE(tail.find(restore), std::string::npos) << restore + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Endings,
                         TerminalEndingTest,
                         ::testing::Values(EndingCase{"Sigterm", Ending::kSignal, SIGTERM},
                                           EndingCase{"Sighup", Ending::kSignal, SIGHUP},
                                           EndingCase{"Sigint", Ending::kSignal, SIGINT},
                                           EndingCase{"Sigsegv", Ending::kSignal, SIGSEGV},
                                           EndingCase{"Terminate", Ending::kTerminate, SIGABRT}),
                         [](const ::testing::TestParamInfo<EndingCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace lw::platform

namespace lw::platform {
namespace {

// A stop asked for (SIGTSTP, as `kill -TSTP` sends it) gives the terminal
// back before the program stops; the continue takes it again and draws the
// whole screen anew.
using TerminalStopTest = TerminalScreenTest;

TEST_F(TerminalStopTest, AStopGivesTheTerminalBackAndTheContinueTakesItAgain) {
  const termios before = pty.Modes();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(10);
    ::signal(SIGTSTP, SIG_DFL);  // as in a shell's job; one ignored at the start stays ignored
    TerminfoTerminal& terminal = Open();
    Put(video, 2, 2, 'X', 0x07);
    terminal.Show(video);
    ::raise(SIGTSTP);
    // Continued: the wait for input ends at once, and takes the terminal again.
    terminal.Read(TerminfoTerminal::Clock::now() + std::chrono::seconds(2));
    terminal.Show(video);
    terminal.Restore();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_TRUE(testing::SameModes(pty.Modes(), before));
  ASSERT_TRUE(pty.WaitForOutput("\x1b[?1049l"));
  const std::size_t stopped = pty.Output().size();
  EXPECT_GT(pty.Output().rfind("\x1b[?2004l"),
            pty.Output().rfind("\x1b[?2004h"));  // paste marks off
  ::kill(child, SIGCONT);
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(pty.WaitForOutput("X", stopped));
  const std::string output = pty.Output();
  const std::size_t retaken = output.find("\x1b[?1049h", stopped);
  ASSERT_NE(retaken, std::string::npos);
  EXPECT_LT(retaken, output.find("\x1b[H\x1b[2J", stopped));
  EXPECT_NE(output.find("\x1b[?2004h", stopped), std::string::npos);  // and on again
  EXPECT_LT(output.find("\x1b[H\x1b[2J", stopped), output.find('X', stopped));
}

}  // namespace
}  // namespace lw::platform
