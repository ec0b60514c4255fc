#pragma once
// Curses colour pairs handed out as the screen needs them, each made on
// first use. Pair 0 is the terminal's own colours. A terminal with fewer
// pairs than the screen uses shows the remaining combinations in pair 0
// rather than failing.

#include <functional>
#include <map>
#include <utility>

namespace lw::platform {

class ColourPairs {
 public:
  // `makePair(pair, foreground, background)` sets up a pair in curses.
  using MakePair = std::function<bool(short pair, short foreground, short background)>;

  ColourPairs(int pairsAvailable, MakePair makePair)
      : pairsAvailable_(pairsAvailable), makePair_(std::move(makePair)) {}

  short PairFor(short foreground, short background);

  // The colours of a blank screen: light grey on black.
  static constexpr short kBlankForeground = 7;
  static constexpr short kBlankBackground = 0;

 private:
  int pairsAvailable_;
  MakePair makePair_;
  std::map<std::pair<short, short>, short> pairs_;
  short nextPair_ = 1;
};

}  // namespace lw::platform
