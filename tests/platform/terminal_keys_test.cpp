// The keys of the order form as each terminal family sends them, read
// through the terminal and the input decoder from a pseudo-terminal.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/emulated_video.h"
#include "platform/pc_keys.h"
#include "platform/pseudo_terminal.h"
#include "platform/terminal/terminal_keyboard.h"
#include "platform/terminal/terminfo_terminal.h"

namespace lw::platform {
namespace {

struct SequenceCase {
  std::string_view bytes;
  KeyPress key;
};

// What every terminal sends alike.
const std::vector<SequenceCase> kCommonKeys = {
    {"\r", keys::kEnter},
    {"\t", keys::kTab},
    {"\x7f", keys::kBackspace},
    {"\x08", keys::kBackspace},
    {"a", {'a', 0x1E}},
    {"\x01", {1, 0x1E}},
    {"\x03", {3, 0x2E}},
    {"\x1a", {26, 0x2C}},
    {"\x11", {17, 0x10}},  // Ctrl-Q and Ctrl-S: no flow control in raw mode
    {"\x13", {19, 0x1F}},
    {"\x16", {22, 0x2F}},  // Ctrl-V: no literal-next either
    {"\x1b"
     "c",
     {0, 46}},
    {"\x1b"
     "r",
     {0, 19}},
    {"\x1b"
     "q",
     {0, 16}},
    {"\x1b"
     "p",
     {0, 25}},
    {"\x1b"
     "a",
     {0, 30}},
    {"\x1b"
     "l",
     {0, 38}},
    {"\x1b"
     "z",
     {0, 44}},
    {"\x1b"
     "m",
     {0, 50}},
    {"\x1b"
     "1",
     {0, 120}},
    {"\x1b"
     "0",
     {0, 129}},
    {"\x1b"
     "-",
     {0, 130}},
    {"\x1b"
     "=",
     {0, 131}},
    {"é", {0x82, 0}},
    {"ü", {0x81, 0}},
    {"£", {0x9C, 0}},
    {"½", {0xAB, 0}},
};

// The cursor block, the function keys and their modified forms as xterm
// sends them (and tmux and screen pass them on); the entries that lack some
// of them get them taught.
const std::vector<SequenceCase> kXtermKeys = {
    {"\x1bOA", keys::kUp},           {"\x1bOB", keys::kDown},
    {"\x1bOD", keys::kLeft},         {"\x1bOC", keys::kRight},
    {"\x1b[A", keys::kUp},           {"\x1b[D", keys::kLeft},
    {"\x1bOH", keys::kHome},         {"\x1bOF", keys::kEnd},
    {"\x1b[H", keys::kHome},         {"\x1b[F", keys::kEnd},
    {"\x1b[1~", keys::kHome},        {"\x1b[4~", keys::kEnd},
    {"\x1b[5~", keys::kPgUp},        {"\x1b[6~", keys::kPgDn},
    {"\x1b[2~", keys::kIns},         {"\x1b[3~", keys::kDel},
    {"\x1b[Z", keys::kShiftTab},     {"\x1bOP", keys::F(1)},
    {"\x1bOQ", keys::F(2)},          {"\x1bOR", keys::F(3)},
    {"\x1bOS", keys::F(4)},          {"\x1b[15~", keys::F(5)},
    {"\x1b[17~", keys::F(6)},        {"\x1b[21~", keys::F(10)},
    {"\x1b[1;2P", keys::ShiftF(1)},  {"\x1b[1;2S", keys::ShiftF(4)},
    {"\x1b[15;2~", keys::ShiftF(5)}, {"\x1b[21;2~", keys::ShiftF(10)},
    {"\x1b[1;5P", keys::CtrlF(1)},   {"\x1b[18;5~", keys::CtrlF(7)},
    {"\x1b[21;5~", keys::CtrlF(10)}, {"\x1b[1;3P", keys::AltF(1)},
    {"\x1b[1;3Q", keys::AltF(2)},    {"\x1b[21;3~", keys::AltF(10)},
    {"\x1b[1;5D", keys::kCtrlLeft},  {"\x1b[1;5C", keys::kCtrlRight},
    {"\x1b[1;5H", keys::kCtrlHome},  {"\x1b[1;5F", keys::kCtrlEnd},
    {"\x1b[5;5~", keys::kCtrlPgUp},  {"\x1b[6;5~", keys::kCtrlPgDn},
    {"\x1bOM", keys::kEnter},        {"\x1b[1;2A", keys::kUp},
    {"\x1b[1;2D", keys::kLeft},      {"\x1b[1;2H", keys::kHome},
    {"\x1b[1;2F", keys::kEnd},       {"\x1b[2;2~", keys::kIns},
    {"\x1b[3;2~", keys::kDel},       {"\x1b[5;2~", keys::kPgUp},
    {"\x1b[6;2~", keys::kPgDn},
};

// The Linux console's own forms.
const std::vector<SequenceCase> kLinuxKeys = {
    {"\x1b[[A", keys::F(1)},       {"\x1b[[E", keys::F(5)},       {"\x1b[23~", keys::ShiftF(1)},
    {"\x1b[24~", keys::ShiftF(2)}, {"\x1b[25~", keys::ShiftF(3)}, {"\x1b[34~", keys::ShiftF(10)},
    {"\x1b\t", keys::kShiftTab},
};

// rxvt's; with Shift, the cursor and editing keys give the plain key.
const std::vector<SequenceCase> kRxvtKeys = {
    {"\x1b[11~", keys::F(1)},      {"\x1b[7~", keys::kHome},        {"\x1b[8~", keys::kEnd},
    {"\x1b[23~", keys::ShiftF(1)}, {"\x1b[11^", keys::CtrlF(1)},    {"\x1b[21^", keys::CtrlF(10)},
    {"\x1bOd", keys::kCtrlLeft},   {"\x1bOc", keys::kCtrlRight},    {"\x1b[7^", keys::kCtrlHome},
    {"\x1b[6^", keys::kCtrlPgDn},  {"\x1b\x1b[11~", keys::AltF(1)}, {"\x1b[a", keys::kUp},
    {"\x1b[d", keys::kLeft},       {"\x1b[7$", keys::kHome},        {"\x1b[8$", keys::kEnd},
    {"\x1b[2$", keys::kIns},       {"\x1b[3$", keys::kDel},         {"\x1b[5$", keys::kPgUp},
    {"\x1b[6$", keys::kPgDn},
};

struct TerminalKeys {
  const char* term;
  std::vector<const std::vector<SequenceCase>*> tables;
};

class TerminalKeysTest : public ::testing::TestWithParam<TerminalKeys> {
 protected:
  // Reads one key; if none comes within two seconds, Enter is typed until
  // one does, so that a key that never arrives fails instead of hanging.
  KeyPress ReadKey() {
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
      for (int waited = 0; !done; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (waited >= 200 && waited % 10 == 0) {
          pty.Type("\r");
        }
      }
    });
    const KeyPress key = keyboard.ReadKey();
    done = true;
    watchdog.join();
    return key;
  }

  testing::ScopedLocale utf8{"C.UTF-8"};  // typed characters beyond ASCII come in UTF-8
  testing::PseudoTerminal pty;
  EmulatedVideo video;
  TerminfoTerminal terminal{pty.Slave(), pty.Slave(), GetParam().term};
  TerminalKeyboard keyboard{terminal, video};
};

std::string Printable(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    out += c == 0x1b ? std::string("\\E")
           : c < 32  ? "^" + std::string(1, char(c + 64))
                     : std::string(1, char(c));
  }
  return out;
}

TEST_P(TerminalKeysTest, EveryKeyArrivesAsItsPcCodes) {
  for (const auto* table : GetParam().tables) {
    for (const SequenceCase& c : *table) {
      pty.Type(c.bytes);
      const KeyPress key = ReadKey();
      EXPECT_EQ(key.charCode, c.key.charCode) << Printable(c.bytes);
      EXPECT_EQ(key.scanCode, c.key.scanCode) << Printable(c.bytes);
    }
  }
}

TEST_P(TerminalKeysTest, ALoneEscIsEsc) {
  pty.Type("\x1b");
  EXPECT_EQ(ReadKey(), keys::kEsc);
  pty.Type("x");
  EXPECT_EQ(ReadKey(), (KeyPress{'x', 0x2D}));
}

TEST_P(TerminalKeysTest, CharactersWithoutAPcCodeAreLeftOut) {
  pty.Type("€x");
  EXPECT_EQ(ReadKey(), (KeyPress{'x', 0x2D}));
}

// Alt with a key the PC has no Alt form of is dropped, and takes nothing
// else with it.
TEST_P(TerminalKeysTest, AltWithAKeyWithoutAltFormIsDropped) {
  pty.Type(std::string_view("\x1b\r\x1b;x"));
  EXPECT_EQ(ReadKey(), (KeyPress{'x', 0x2D}));
}

INSTANTIATE_TEST_SUITE_P(
    Terminals,
    TerminalKeysTest,
    ::testing::Values(TerminalKeys{"xterm-256color", {&kCommonKeys, &kXtermKeys}},
                      TerminalKeys{"tmux-256color", {&kCommonKeys, &kXtermKeys}},
                      TerminalKeys{"screen-256color", {&kCommonKeys, &kXtermKeys}},
                      TerminalKeys{"linux", {&kCommonKeys, &kXtermKeys, &kLinuxKeys}},
                      TerminalKeys{"rxvt-unicode-256color", {&kCommonKeys, &kRxvtKeys}}),
    [](const ::testing::TestParamInfo<TerminalKeys>& param) {
      std::string name = param.param.term;
      for (char& c : name) {
        if (c == '-') {
          c = '_';
        }
      }
      return name;
    });

TEST(TerminalKeysXtermTest, F11IsNoShiftedF1OnXterm) {
  testing::PseudoTerminal pty;
  EmulatedVideo video;
  TerminfoTerminal terminal{pty.Slave(), pty.Slave(), "xterm-256color"};
  TerminalKeyboard keyboard{terminal, video};
  pty.Type("\x1b[23~x");
  EXPECT_EQ(keyboard.ReadKey(), (KeyPress{'x', 0x2D}));
}

}  // namespace
}  // namespace lw::platform
