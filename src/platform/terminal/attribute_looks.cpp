/*
 * Builds the escape bytes that take the terminal from one colour attribute to another, and
 * remembers them. The constructor formats the colour sequences up front; LookOf() then ties an
 * attribute to its style and to pointers into those colour tables when it is first needed. A
 * change that the inline AppendChange() does not find ready goes to AppendNewChange(), which has
 * MakeChange() compose it and keeps the result in a slot shared by several changes. Because the
 * looks point into the object's own tables, they hold only while it stays in place.
 */
#include "platform/terminal/attribute_looks.h"

#include <cstring>

#include "platform/terminal/pc_colours.h"

namespace lw::platform {
namespace {

// The flags compared between two attributes to decide on a reset. Invisible is not among them: it
// has no sequence here and is answered by Invisible().
constexpr unsigned kModeFlags = kStyleBold | kStyleBlink | kStyleUnderline | kStyleReverse;

}  // namespace

AttributeLooks::Sgr::Sgr(std::string sequence) : bytes(std::move(sequence)) {
  // The size test must come first, since Parameters() takes 3 from the size. It also keeps out a
  // bare "\x1b[m", which has no parameters to join.
  single = bytes.size() > 3 && bytes.starts_with("\x1b[") && bytes.back() == 'm' &&
           Parameters().find_first_not_of("0123456789;") == std::string_view::npos;
}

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
  for (short colour = 0; colour < 16; ++colour) {
    foregrounds_[static_cast<std::size_t>(colour)] = MakeColour(true, colour);
    backgrounds_[static_cast<std::size_t>(colour)] = MakeColour(false, colour);
  }
}

AttributeLooks::Sgr AttributeLooks::MakeColour(bool foreground, short colour) const {
  const ParameterString& ansi = foreground ? setaf_ : setab_;
  const ParameterString& pc = foreground ? setf_ : setb_;
  // The table is in PC order while `colour` counts in ANSI order, hence the conversion; setf and
  // setb below need it too.
  const std::uint32_t rgb = kPcColours[static_cast<std::size_t>(PcColourOfAnsi(colour))].rgb;
  // Direct colours go as the standard sequence itself: the entries' own
  // direct-colour strings send the values below 8 (black) as the theme's
  // palette colours.
  if (depth_ == ColourDepth::kDirect) {
    return Sgr(DirectColourSequence(foreground, rgb));
  }
  if (depth_ == ColourDepth::kOf256 && ansi.Present()) {
    return Sgr(ansi.Format(NearestOf256(rgb)));
  }
  // Also reached at 256 colours without setaf or setab. With neither kind of string the sequence
  // is empty, and SgrJoiner skips it.
  return Sgr(ansi.Present() ? ansi.Format(colour)
             : pc.Present() ? pc.Format(PcColourOfAnsi(colour))
                            : std::string());
}

// Null for a number outside 0 to 15; MakeChange() then sends nothing for that colour.
const AttributeLooks::Sgr* AttributeLooks::Colour(bool foreground, short colour) const {
  if (colour < 0 || colour > 15) {
    return nullptr;
  }
  return &(foreground ? foregrounds_ : backgrounds_)[static_cast<std::size_t>(colour)];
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

namespace {

// Sequences sent one after the other; those of one SGR each are joined into
// one, their parameters parted by ';'.
class SgrJoiner {
 public:
  explicit SgrJoiner(std::string& out) : out_(out) {}
  ~SgrJoiner() { Close(); }
  SgrJoiner(const SgrJoiner&) = delete;
  SgrJoiner& operator=(const SgrJoiner&) = delete;

  // "\x1b[1m" then "\x1b[31m" become "\x1b[1", ";31" and, on Close(), "m". An empty sequence
  // returns before Close(), so it does not split a run.
  void Add(const std::string& bytes, bool single, std::string_view parameters) {
    if (bytes.empty()) {
      return;
    }
    if (!single) {
      Close();
      out_ += bytes;
      return;
    }
    out_ += open_ ? std::string_view(";") : std::string_view("\x1b[");
    out_ += parameters;
    open_ = true;
  }
  void Close() {
    if (open_) {
      out_ += 'm';
      open_ = false;
    }
  }

 private:
  std::string& out_;
  bool open_ = false;
};

}  // namespace

void AttributeLooks::AppendChange(std::string& out,
                                  std::optional<std::uint8_t> from,
                                  std::uint8_t to) {
  OutputBytes bytes(64);
  AppendChange(bytes, from, to);
  out += bytes.Bytes();
}

void AttributeLooks::AppendNewChange(OutputBytes& out, int from, std::uint8_t to) {
  KnownChange& known = knownChanges_[Slot(from, to)];
  // Different changes can share a slot, so both attributes are compared; a newcomer replaces what
  // was there.
  if (known.from != from || known.to != to) {
    known.from = from;
    known.to = to;
    known.bytes.clear();
    MakeChange(known.bytes,
               from == kNotKnown ? std::nullopt
                                 : std::optional<std::uint8_t>(static_cast<std::uint8_t>(from)),
               to);
    known.fits = known.bytes.size() <= known.piece.size();
    if (known.fits) {
      known.length = static_cast<std::uint8_t>(known.bytes.size());
      // Bytes of an earlier change may remain past `length`; the inline copy takes them along but
      // advances by `length` alone.
      known.bytes.copy(known.piece.data(), known.bytes.size());
    }
  }
  out.Put(known.bytes);
}

void AttributeLooks::MakeChange(std::string& out,
                                std::optional<std::uint8_t> from,
                                std::uint8_t to) {
  const AttrLook& next = LookOf(to);
  const unsigned nextModes = next.style.flags & kModeFlags;
  unsigned modes = nextModes;
  bool foreground = true;
  bool background = true;
  bool reset = true;
  if (from) {
    const AttrLook& before = LookOf(*from);
    const unsigned beforeModes = before.style.flags & kModeFlags;
    // No mode is lost, so no reset: bold to bold with underline sends just underline. Bold with
    // blink to bold loses blink, so the reset goes out, then bold and both colours again.
    if ((beforeModes & ~nextModes) == 0) {
      reset = false;
      modes = nextModes & ~beforeModes;
      foreground = next.style.foreground != before.style.foreground;
      background = next.style.background != before.style.background;
    }
  }
  if (reset) {
    out += reset_;
  }
  // Its destructor writes the closing "m", so `out` is complete only once this function has
  // returned.
  SgrJoiner joined(out);
  const auto add = [&](const Sgr* sgr) {
    if (sgr != nullptr) {
      joined.Add(sgr->bytes, sgr->single, sgr->single ? sgr->Parameters() : std::string_view());
    }
  };
  if ((modes & kStyleBold) != 0) {
    add(&bold_);
  }
  if ((modes & kStyleBlink) != 0) {
    add(&blink_);
  }
  if ((modes & kStyleUnderline) != 0) {
    add(&underline_);
  }
  if ((modes & kStyleReverse) != 0) {
    add(&reverse_);
  }
  if (foreground) {
    add(next.foreground);
  }
  if (background) {
    add(next.background);
  }
}

}  // namespace lw::platform
