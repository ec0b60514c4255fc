#pragma once
// The bytes that switch the terminal from one PC colour attribute to
// another: the colours and video attributes of each attribute worked out
// once, on first use, and only what differs sent on a change. Where an
// attribute drops a video attribute (bold, blink, underline, reverse) there
// is no way back but the reset (sgr0), after which everything is set again.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/terminal/cell_style.h"
#include "platform/terminal/parameter_string.h"
#include "platform/terminal/terminal_strings.h"

namespace lw::platform {

class AttributeLooks {
 public:
  AttributeLooks(const TerminalStrings& strings, ColourDepth depth);

  // Appends what changes the terminal from attribute `from` (nothing: not
  // known, as after the start) to `to`.
  void AppendChange(std::string& out, std::optional<std::uint8_t> from, std::uint8_t to);
  // Cells of this attribute are drawn as blanks (a monochrome display's
  // black on black).
  bool Invisible(std::uint8_t attr) const { return invisible_[attr]; }

 private:
  struct AttrLook {
    bool known = false;
    CellStyle style;
    std::string foreground;
    std::string background;
  };
  const AttrLook& LookOf(std::uint8_t attr);
  void AppendModes(std::string& out, unsigned flags) const;
  // The sequence of a foreground (16 colours) or background (8) colour,
  // given by its palette number, in the depth's own colours, formatted once.
  const std::string& Colour(bool foreground, short colour);

  ColourDepth depth_;
  ParameterString setaf_, setab_, setf_, setb_;
  std::string bold_, blink_, underline_, reverse_, reset_;
  std::array<AttrLook, 256> looks_{};
  std::array<bool, 256> invisible_{};
  std::array<std::optional<std::string>, 16> foregrounds_;
  std::array<std::optional<std::string>, 16> backgrounds_;
};

}  // namespace lw::platform
