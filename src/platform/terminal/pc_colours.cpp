/*
 * Searches the PC's table for a terminal colour number, and turns an RGB value into a
 * direct-colour sequence or a 256-colour index, the best cube entry weighed against each grey.
 */
#include "platform/terminal/pc_colours.h"

namespace lw::platform {
namespace {

// The levels of the cube's red, green and blue, and the grey ramp.
constexpr std::array<int, 6> kCubeLevels{0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};
constexpr int kCubeStart = 16;
constexpr int kGreyStart = 232;
constexpr int kGreySteps = 24;

int Red(std::uint32_t rgb) {
  return static_cast<int>((rgb >> 16) & 0xFF);
}
int Green(std::uint32_t rgb) {
  return static_cast<int>((rgb >> 8) & 0xFF);
}
int Blue(std::uint32_t rgb) {
  return static_cast<int>(rgb & 0xFF);
}

// No root is taken, as only the order matters; the largest result, 3 * 255 * 255, fits an int.
int Distance(int r, int g, int b, std::uint32_t rgb) {
  const int dr = r - Red(rgb);
  const int dg = g - Green(rgb);
  const int db = b - Blue(rgb);
  return dr * dr + dg * dg + db * db;
}

// The cube's level nearest to one component.
std::size_t NearestLevel(int component) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < kCubeLevels.size(); ++i) {
    const int now = component - kCubeLevels[i];
    const int before = component - kCubeLevels[best];
    // On a tie the darker level stays: 115 is 20 from both 95 and 135, and gets 95.
    if (now * now < before * before) {
      best = i;
    }
  }
  return best;
}

}  // namespace

short PcColourOfAnsi(short ansi) {
  for (std::size_t pc = 0; pc < kPcColours.size(); ++pc) {
    if (kPcColours[pc].ansi == ansi) {
      return static_cast<short>(pc);
    }
  }
  // An unlisted number gives 0, the same answer as black.
  return 0;
}

int NearestOf256(std::uint32_t rgb) {
  // Each component can be settled alone because the distance sums separate squares.
  const std::size_t r = NearestLevel(Red(rgb));
  const std::size_t g = NearestLevel(Green(rgb));
  const std::size_t b = NearestLevel(Blue(rgb));
  int best = kCubeStart + static_cast<int>(36 * r + 6 * g + b);
  int bestDistance = Distance(kCubeLevels[r], kCubeLevels[g], kCubeLevels[b], rgb);
  for (int step = 0; step < kGreySteps; ++step) {
    const int grey = 8 + 10 * step;
    const int distance = Distance(grey, grey, grey, rgb);
    // A tie keeps the cube's colour. 0x555555 is 300 from the cube's 0x5F5F5F but 27 from grey 88
    // (step 8), so it gives 240.
    if (distance < bestDistance) {
      best = kGreyStart + step;
      bestDistance = distance;
    }
  }
  return best;
}

std::string DirectColourSequence(bool foreground, std::uint32_t rgb) {
  return std::string(foreground ? "\x1b[38;2;" : "\x1b[48;2;") + std::to_string(Red(rgb)) + ";" +
         std::to_string(Green(rgb)) + ";" + std::to_string(Blue(rgb)) + "m";
}

}  // namespace lw::platform
