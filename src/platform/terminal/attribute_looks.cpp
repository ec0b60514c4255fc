#include "platform/terminal/attribute_looks.h"

#include "platform/terminal/pc_colours.h"

namespace lw::platform {
namespace {

constexpr unsigned kModeFlags = kStyleBold | kStyleBlink | kStyleUnderline | kStyleReverse;

}  // namespace

AttributeLooks::AttributeLooks(const TerminalStrings& strings, ColourDepth depth)
    : depth_(depth),
      setaf_(strings.setaf),
      setab_(strings.setab),
      setf_(strings.setf),
      setb_(strings.setb),
      bold_(strings.bold),
      blink_(strings.blink),
      underline_(strings.smul),
      reverse_(strings.rev),
      reset_(strings.sgr0) {
  for (int attr = 0; attr < 256; ++attr) {
    invisible_[static_cast<std::size_t>(attr)] =
        (StyleForAttr(static_cast<std::uint8_t>(attr), depth).flags & kStyleInvisible) != 0;
  }
}

const std::string& AttributeLooks::Colour(bool foreground, short colour) {
  static const std::string kNone;
  if (colour < 0 || colour > 15) {
    return kNone;
  }
  std::optional<std::string>& made =
      (foreground ? foregrounds_ : backgrounds_)[static_cast<std::size_t>(colour)];
  if (!made) {
    const ParameterString& ansi = foreground ? setaf_ : setab_;
    const ParameterString& pc = foreground ? setf_ : setb_;
    const std::uint32_t rgb = kPcColours[static_cast<std::size_t>(PcColourOfAnsi(colour))].rgb;
    // Direct colours go as the standard sequence itself: the entries' own
    // direct-colour strings send the values below 8 (black) as the theme's
    // palette colours.
    if (depth_ == ColourDepth::kDirect) {
      made.emplace(DirectColourSequence(foreground, rgb));
    } else if (depth_ == ColourDepth::kOf256 && ansi.Present()) {
      made.emplace(ansi.Format(NearestOf256(rgb)));
    } else {
      made.emplace(ansi.Present() ? ansi.Format(colour)
                   : pc.Present() ? pc.Format(PcColourOfAnsi(colour))
                                  : std::string());
    }
  }
  return *made;
}

const AttributeLooks::AttrLook& AttributeLooks::LookOf(std::uint8_t attr) {
  AttrLook& look = looks_[attr];
  if (!look.known) {
    look.style = StyleForAttr(attr, depth_);
    look.foreground = Colour(true, look.style.foreground);
    look.background = Colour(false, look.style.background);
    look.known = true;
  }
  return look;
}

void AttributeLooks::AppendModes(std::string& out, unsigned flags) const {
  if ((flags & kStyleBold) != 0) {
    out += bold_;
  }
  if ((flags & kStyleBlink) != 0) {
    out += blink_;
  }
  if ((flags & kStyleUnderline) != 0) {
    out += underline_;
  }
  if ((flags & kStyleReverse) != 0) {
    out += reverse_;
  }
}

void AttributeLooks::AppendChange(std::string& out,
                                  std::optional<std::uint8_t> from,
                                  std::uint8_t to) {
  if (from == to) {
    return;
  }
  const AttrLook& next = LookOf(to);
  const unsigned nextModes = next.style.flags & kModeFlags;
  if (from) {
    const AttrLook& before = LookOf(*from);
    const unsigned beforeModes = before.style.flags & kModeFlags;
    if ((beforeModes & ~nextModes) == 0) {
      AppendModes(out, nextModes & ~beforeModes);
      if (next.foreground != before.foreground) {
        out += next.foreground;
      }
      if (next.background != before.background) {
        out += next.background;
      }
      return;
    }
  }
  out += reset_;
  AppendModes(out, nextModes);
  out += next.foreground;
  out += next.background;
}

}  // namespace lw::platform
