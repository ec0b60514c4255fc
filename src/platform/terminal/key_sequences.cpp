#include "platform/terminal/key_sequences.h"

#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc_keys.h"

namespace lw::platform {
namespace {

struct NamedKey {
  std::string_view capName;
  KeyPress key;
};

// Names whose key is the same on every terminal.
constexpr std::array kCommonNames{
    NamedKey{"kcuu1", keys::kUp},       NamedKey{"kcud1", keys::kDown},
    NamedKey{"kcub1", keys::kLeft},     NamedKey{"kcuf1", keys::kRight},
    NamedKey{"khome", keys::kHome},     NamedKey{"kend", keys::kEnd},
    NamedKey{"kpp", keys::kPgUp},       NamedKey{"knp", keys::kPgDn},
    NamedKey{"kich1", keys::kIns},      NamedKey{"kdch1", keys::kDel},
    NamedKey{"kcbt", keys::kShiftTab},  NamedKey{"kent", keys::kEnter},
    NamedKey{"kLFT5", keys::kCtrlLeft}, NamedKey{"kRIT5", keys::kCtrlRight},
    NamedKey{"kHOM5", keys::kCtrlHome}, NamedKey{"kEND5", keys::kCtrlEnd},
    NamedKey{"kNXT5", keys::kCtrlPgDn}, NamedKey{"kPRV5", keys::kCtrlPgUp},
    NamedKey{"kf1", keys::F(1)},        NamedKey{"kf2", keys::F(2)},
    NamedKey{"kf3", keys::F(3)},        NamedKey{"kf4", keys::F(4)},
    NamedKey{"kf5", keys::F(5)},        NamedKey{"kf6", keys::F(6)},
    NamedKey{"kf7", keys::F(7)},        NamedKey{"kf8", keys::F(8)},
    NamedKey{"kf9", keys::F(9)},        NamedKey{"kf10", keys::F(10)},
};
// Shift with the grey cursor and editing keys: the plain key, as the PC's
// keyboard gives it.
constexpr std::array kShiftedNames{
    NamedKey{"kri", keys::kUp},     NamedKey{"kind", keys::kDown}, NamedKey{"kLFT", keys::kLeft},
    NamedKey{"kRIT", keys::kRight}, NamedKey{"kHOM", keys::kHome}, NamedKey{"kEND", keys::kEnd},
    NamedKey{"kPRV", keys::kPgUp},  NamedKey{"kNXT", keys::kPgDn}, NamedKey{"kIC", keys::kIns},
    NamedKey{"kDC", keys::kDel},
};

// Function keys beyond F10 stand for the modified F1 to F10. Entries in the
// xterm style (xterm, tmux) count twelve keys for each modifier: kf13 is
// Shift-F1, kf25 Ctrl-F1, kf49 Alt-F1. Entries in the VT220 style (the Linux
// console, rxvt) give Shift-F1 to Shift-F10 as kf11 to kf20.
struct FunctionKeyBlock {
  int firstKeyNumber;  // the terminfo number of the modified F1
  KeyPress (*modified)(int n);
};
constexpr std::array kXtermFunctionKeys{
    FunctionKeyBlock{13, keys::ShiftF},
    FunctionKeyBlock{25, keys::CtrlF},
    FunctionKeyBlock{49, keys::AltF},
};
constexpr std::array kVt220FunctionKeys{
    FunctionKeyBlock{11, keys::ShiftF},
};
// In the VT220 style Shift-F3 is kf13.
constexpr std::string_view kVt220ShiftF3 = "\x1b[25~";

struct SequenceKey {
  std::string_view sequence;
  KeyPress key;
};

// Sequences of xterm, tmux, the Linux console and rxvt, each with the one
// key it means on all of them.
constexpr std::array kKnownSequences{
    // Cursor keys in normal and in application cursor mode.
    SequenceKey{"\x1b[A", keys::kUp},
    SequenceKey{"\x1b[B", keys::kDown},
    SequenceKey{"\x1b[C", keys::kRight},
    SequenceKey{"\x1b[D", keys::kLeft},
    SequenceKey{"\x1bOA", keys::kUp},
    SequenceKey{"\x1bOB", keys::kDown},
    SequenceKey{"\x1bOC", keys::kRight},
    SequenceKey{"\x1bOD", keys::kLeft},
    SequenceKey{"\x1b[H", keys::kHome},
    SequenceKey{"\x1b[F", keys::kEnd},
    SequenceKey{"\x1bOH", keys::kHome},
    SequenceKey{"\x1bOF", keys::kEnd},
    SequenceKey{"\x1b[1~", keys::kHome},  // tmux, screen, the Linux console
    SequenceKey{"\x1b[4~", keys::kEnd},
    SequenceKey{"\x1b[7~", keys::kHome},  // rxvt
    SequenceKey{"\x1b[8~", keys::kEnd},
    SequenceKey{"\x1b[2~", keys::kIns},
    SequenceKey{"\x1b[3~", keys::kDel},
    SequenceKey{"\x1b[5~", keys::kPgUp},
    SequenceKey{"\x1b[6~", keys::kPgDn},
    SequenceKey{"\x1b[Z", keys::kShiftTab},
    // Function keys.
    SequenceKey{"\x1bOP", keys::F(1)},
    SequenceKey{"\x1bOQ", keys::F(2)},
    SequenceKey{"\x1bOR", keys::F(3)},
    SequenceKey{"\x1bOS", keys::F(4)},
    SequenceKey{"\x1b[11~", keys::F(1)},  // rxvt
    SequenceKey{"\x1b[12~", keys::F(2)},
    SequenceKey{"\x1b[13~", keys::F(3)},
    SequenceKey{"\x1b[14~", keys::F(4)},
    SequenceKey{"\x1b[[A", keys::F(1)},  // the Linux console
    SequenceKey{"\x1b[[B", keys::F(2)},
    SequenceKey{"\x1b[[C", keys::F(3)},
    SequenceKey{"\x1b[[D", keys::F(4)},
    SequenceKey{"\x1b[[E", keys::F(5)},
    SequenceKey{"\x1b[15~", keys::F(5)},
    SequenceKey{"\x1b[17~", keys::F(6)},
    SequenceKey{"\x1b[18~", keys::F(7)},
    SequenceKey{"\x1b[19~", keys::F(8)},
    SequenceKey{"\x1b[20~", keys::F(9)},
    SequenceKey{"\x1b[21~", keys::F(10)},
    // Shift-F3 to Shift-F10 of the VT220 style; Shift-F1 and Shift-F2 send
    // what xterm sends for F11 and F12, so only their names tell them.
    SequenceKey{"\x1b[25~", keys::ShiftF(3)},
    SequenceKey{"\x1b[26~", keys::ShiftF(4)},
    SequenceKey{"\x1b[28~", keys::ShiftF(5)},
    SequenceKey{"\x1b[29~", keys::ShiftF(6)},
    SequenceKey{"\x1b[31~", keys::ShiftF(7)},
    SequenceKey{"\x1b[32~", keys::ShiftF(8)},
    SequenceKey{"\x1b[33~", keys::ShiftF(9)},
    SequenceKey{"\x1b[34~", keys::ShiftF(10)},
    // Ctrl with the cursor block: xterm style, then rxvt.
    SequenceKey{"\x1b[1;5D", keys::kCtrlLeft},
    SequenceKey{"\x1b[1;5C", keys::kCtrlRight},
    SequenceKey{"\x1b[1;5H", keys::kCtrlHome},
    SequenceKey{"\x1b[1;5F", keys::kCtrlEnd},
    SequenceKey{"\x1b[5;5~", keys::kCtrlPgUp},
    SequenceKey{"\x1b[6;5~", keys::kCtrlPgDn},
    SequenceKey{"\x1bOd", keys::kCtrlLeft},
    SequenceKey{"\x1bOc", keys::kCtrlRight},
    SequenceKey{"\x1b[7^", keys::kCtrlHome},
    SequenceKey{"\x1b[8^", keys::kCtrlEnd},
    SequenceKey{"\x1b[5^", keys::kCtrlPgUp},
    SequenceKey{"\x1b[6^", keys::kCtrlPgDn},
    // Shift with the grey cursor and editing keys, the plain key as on the
    // PC: xterm style, then rxvt (whose "$" marks Shift).
    SequenceKey{"\x1b[1;2A", keys::kUp},
    SequenceKey{"\x1b[1;2B", keys::kDown},
    SequenceKey{"\x1b[1;2C", keys::kRight},
    SequenceKey{"\x1b[1;2D", keys::kLeft},
    SequenceKey{"\x1b[1;2H", keys::kHome},
    SequenceKey{"\x1b[1;2F", keys::kEnd},
    SequenceKey{"\x1b[2;2~", keys::kIns},
    SequenceKey{"\x1b[3;2~", keys::kDel},
    SequenceKey{"\x1b[5;2~", keys::kPgUp},
    SequenceKey{"\x1b[6;2~", keys::kPgDn},
    SequenceKey{"\x1b[a", keys::kUp},
    SequenceKey{"\x1b[b", keys::kDown},
    SequenceKey{"\x1b[c", keys::kRight},
    SequenceKey{"\x1b[d", keys::kLeft},
    SequenceKey{"\x1b[7$", keys::kHome},
    SequenceKey{"\x1b[8$", keys::kEnd},
    SequenceKey{"\x1b[2$", keys::kIns},
    SequenceKey{"\x1b[3$", keys::kDel},
    SequenceKey{"\x1b[5$", keys::kPgUp},
    SequenceKey{"\x1b[6$", keys::kPgDn},
    // The keypad in application mode (xterm): Enter and the characters.
    SequenceKey{"\x1bOM", keys::kEnter},
};

// The xterm forms of the modified function keys: the key's own sequence with
// a modifier parameter (2 Shift, 3 Alt, 5 Ctrl).
constexpr std::array<std::string_view, 10> kXtermFunctionKeyForms{
    "\x1b[1;%P",  "\x1b[1;%Q",  "\x1b[1;%R",  "\x1b[1;%S",  "\x1b[15;%~",
    "\x1b[17;%~", "\x1b[18;%~", "\x1b[19;%~", "\x1b[20;%~", "\x1b[21;%~",
};
struct Modifier {
  char parameter;
  KeyPress (*modified)(int n);
};
constexpr std::array kXtermModifiers{
    Modifier{'2', keys::ShiftF},
    Modifier{'5', keys::CtrlF},
    Modifier{'3', keys::AltF},
};
// rxvt's Ctrl-F1 to Ctrl-F10: the plain key's sequence ending in "^".
constexpr std::array<std::string_view, 10> kRxvtCtrlFunctionKeys{
    "\x1b[11^", "\x1b[12^", "\x1b[13^", "\x1b[14^", "\x1b[15^",
    "\x1b[17^", "\x1b[18^", "\x1b[19^", "\x1b[20^", "\x1b[21^",
};
// The keypad's characters in application mode, \EOj to \EOy.
constexpr std::string_view kKeypadCharacters = "*+,-./0123456789";
constexpr char kKeypadFirstFinal = 'j';

std::vector<std::pair<std::string, KeyPress>> AllKnownSequences() {
  std::vector<std::pair<std::string, KeyPress>> all;
  for (const SequenceKey& known : kKnownSequences) {
    all.emplace_back(std::string(known.sequence), known.key);
  }
  for (int n = 1; n <= 10; ++n) {
    const std::string_view form = kXtermFunctionKeyForms[n - 1];
    for (const Modifier& modifier : kXtermModifiers) {
      std::string sequence(form);
      sequence[sequence.find('%')] = modifier.parameter;
      all.emplace_back(sequence, modifier.modified(n));
      if (n <= 4) {
        // Older xterms: \EO2P for Shift-F1.
        all.emplace_back(std::string("\x1bO") + modifier.parameter + form.back(),
                         modifier.modified(n));
      }
    }
    all.emplace_back(std::string(kRxvtCtrlFunctionKeys[n - 1]), keys::CtrlF(n));
  }
  for (std::size_t i = 0; i < kKeypadCharacters.size(); ++i) {
    all.emplace_back(std::string("\x1bO") + static_cast<char>(kKeypadFirstFinal + i),
                     keys::KeyForAscii(static_cast<std::uint8_t>(kKeypadCharacters[i])));
  }
  return all;
}

void LearnName(TerminfoKeyStrings& terminal,
               std::string_view capName,
               KeyPress key,
               KeySequences& table) {
  const auto sequence = terminal.String(capName);
  // Only sequences that begin with Esc: a key of one byte (the Linux
  // console's suspend key is Ctrl-Z, kbs is Ctrl-H or DEL) arrives as that
  // byte, Ctrl with its letter.
  if (sequence && sequence->size() >= 2 && sequence->front() == '\x1b') {
    table.try_emplace(*sequence, key);
  }
}

}  // namespace

KeySequences LearnKeySequences(TerminfoKeyStrings& terminal) {
  KeySequences table;
  for (const auto& names :
       {std::span<const NamedKey>(kCommonNames), std::span<const NamedKey>(kShiftedNames)}) {
    for (const NamedKey& named : names) {
      LearnName(terminal, named.capName, named.key, table);
    }
  }
  const bool vt220Style = terminal.String("kf13") == std::string(kVt220ShiftF3);
  for (const FunctionKeyBlock& block :
       vt220Style ? std::span<const FunctionKeyBlock>(kVt220FunctionKeys)
                  : std::span<const FunctionKeyBlock>(kXtermFunctionKeys)) {
    for (int n = 1; n <= 10; ++n) {
      LearnName(terminal, "kf" + std::to_string(block.firstKeyNumber + n - 1), block.modified(n),
                table);
    }
  }
  // The sequences that terminals send whether or not the entry names them;
  // where the entry gives one to another key, the entry holds.
  for (auto& [sequence, key] : AllKnownSequences()) {
    table.try_emplace(std::move(sequence), key);
  }
  return table;
}

}  // namespace lw::platform
