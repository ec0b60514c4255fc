#pragma once
// The bytes that switch the terminal from one PC colour attribute to
// another: the sequences of the 16 colours formatted once, when the
// terminal's strings are known, the looks of each attribute worked out on
// first use, and only what differs sent on a change; where the sequences
// sent together are each one SGR (CSI parameters m), they go as one. Where
// an attribute drops a video attribute (bold, blink, underline, reverse)
// there is no way back but the reset (sgr0), after which everything is set
// again.

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/cell_style.h"
#include "platform/terminal/output_bytes.h"
#include "platform/terminal/parameter_string.h"
#include "platform/terminal/terminal_strings.h"

namespace lw::platform {

class AttributeLooks {
 public:
  AttributeLooks(const TerminalStrings& strings, ColourDepth depth);

  // Appends what changes the terminal from attribute `from` (nothing: not
  // known, as after the start) to `to`. A form changes between the same few
  // attributes again and again: the bytes of a change are kept by its two
  // attributes once worked out.
  void AppendChange(std::string& out, std::optional<std::uint8_t> from, std::uint8_t to);
  void AppendChange(OutputBytes& out, std::optional<std::uint8_t> from, std::uint8_t to) {
    AppendChange(out, from ? int{*from} : kNotKnown, to);
  }
  // The same, `from` an attribute or kNotKnown. Inline: a change kept
  // already is a look-up and a copy.
  static constexpr int kNotKnown = 256;
  void AppendChange(OutputBytes& out, int from, std::uint8_t to) {
    if (from == to) {
      return;
    }
    const KnownChange& known = knownChanges_[Slot(from, to)];
    if (known.from == from && known.to == to && known.fits) {
      // The whole piece copied, whatever the change's length.
      char* at = out.Room(known.piece.size());
      std::memcpy(at, known.piece.data(), known.piece.size());
      out.Advance(at + known.length);
      return;
    }
    AppendNewChange(out, from, to);
  }
  // Cells of this attribute are drawn as blanks (a monochrome display's
  // black on black).
  bool Invisible(std::uint8_t attr) const { return invisible_[attr]; }

 private:
  // A sequence, and where it is one SGR its parameters, so that it can go
  // in one SGR with others.
  struct Sgr {
    std::string bytes;
    bool single = false;
    explicit Sgr(std::string sequence = {});
    std::string_view Parameters() const {
      return std::string_view(bytes).substr(2, bytes.size() - 3);
    }
  };
  struct AttrLook {
    bool known = false;
    CellStyle style;
    const Sgr* foreground = nullptr;
    const Sgr* background = nullptr;
  };
  const AttrLook& LookOf(std::uint8_t attr);
  void MakeChange(std::string& out, std::optional<std::uint8_t> from, std::uint8_t to);
  // The sequence of a foreground or background colour, given by its palette
  // number, in the depth's own colours.
  Sgr MakeColour(bool foreground, short colour) const;
  const Sgr* Colour(bool foreground, short colour) const;

  ColourDepth depth_;
  ParameterString setaf_, setab_, setf_, setb_;
  Sgr bold_, blink_, underline_, reverse_;
  std::string reset_;
  std::array<AttrLook, 256> looks_{};
  std::array<bool, 256> invisible_{};
  std::array<Sgr, 16> foregrounds_;
  std::array<Sgr, 16> backgrounds_;
  struct KnownChange {
    int from = -1;  // the attribute, kNotKnown: not known; -1: no change kept here
    int to = -1;
    // The bytes in a piece copied whole, where they fit.
    bool fits = false;
    std::uint8_t length = 0;
    std::array<char, 32> piece{};
    std::string bytes;
  };
  std::array<KnownChange, 256> knownChanges_;
  static std::size_t Slot(int from, int to) {
    const int key = from * 257 + to;
    return static_cast<std::size_t>((key ^ (key >> 6)) & 255);
  }
  // A change not kept (or kept without fitting a piece): made, kept,
  // appended; out of line, so that the inline way keeps a small frame.
  [[gnu::cold, gnu::noinline]] void AppendNewChange(OutputBytes& out, int from, std::uint8_t to);
};

}  // namespace lw::platform
