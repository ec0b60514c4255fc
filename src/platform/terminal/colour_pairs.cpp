/*
 * Looks each colour combination up in a map and makes a pair for it on first request.
 */
#include "platform/terminal/colour_pairs.h"

namespace lw::platform {

short ColourPairs::PairFor(short foreground, short background) {
  const auto key = std::make_pair(foreground, background);
  if (const auto found = pairs_.find(key); found != pairs_.end()) {
    return found->second;
  }
  short pair = 0;
  if (nextPair_ < pairsAvailable_ && makePair_(nextPair_, foreground, background)) {
    pair = nextPair_++;
  }
  // A 0 is stored too, so a combination refused once is not tried again.
  pairs_.emplace(key, pair);
  return pair;
}

}  // namespace lw::platform
