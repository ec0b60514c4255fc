// The grand total's addition: exact over the whole range of singles, rounded once.

#include "app/order/exact_sum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace lw::app {
namespace {

constexpr float kLargest = std::numeric_limits<float>::max();
constexpr float kSmallest = std::numeric_limits<float>::denorm_min();  // 2^-149
const float kInfinity = std::numeric_limits<float>::infinity();

float Power(int exponent) {
  return std::ldexp(1.0f, exponent);
}

TEST(SumRoundedOnce, IsExactWhereAddingInADoubleIsNot) {
  struct Case {
    const char* name;
    std::initializer_list<float> terms;
    float sum;
  };
  const Case cases[] = {
      // 16777217 lies halfway between two singles: the 1E-9 decides.
      {"grand total of 4096 at 4096, shipping 1, other 1E-9", {16777216, 0, 1, 1e-9f}, 16777218},
      {"the same tie without the small part goes to even", {16777216, 0, 1, 0}, 16777216},
      {"a tie above an odd single goes up", {16777216, 3}, 16777220},
      {"the smallest subnormal decides a tie", {16777216, 1, kSmallest}, 16777218},
      {"and below a tie rounds down", {16777216, 1, -kSmallest}, 16777216},
      {"the same for a negative sum", {-16777216, -1, -kSmallest}, -16777218},
      {"a part lost in a double comes back", {Power(100), 1, -Power(100)}, 1},
      {"the smallest parts survive the largest", {kLargest, kSmallest, -kLargest}, kSmallest},
      {"a carry to the next power of two", {16777215, 0.5f}, 16777216},
      {"subnormals add exactly", {kSmallest, kSmallest, kSmallest}, 3 * kSmallest},
      {"cancelling parts give 0", {1e-40f, -1e-40f, 5, -5}, 0},
      {"half an ulp above the largest single is beyond it", {kLargest, Power(103)}, kInfinity},
      {"just below that stays the largest", {kLargest, Power(103), -kSmallest}, kLargest},
      {"below the largest negative", {-kLargest, -kLargest}, -kInfinity},
      {"nothing", {}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SumRoundedOnce(c.terms), c.sum) << c.name;
  }
}

TEST(SumRoundedOnce, InfinitiesAndNanAddUpAsTheyStand) {
  EXPECT_EQ(SumRoundedOnce({1, kInfinity, 2}), kInfinity);
  EXPECT_TRUE(std::isnan(SumRoundedOnce({kInfinity, -kInfinity})));
}

__extension__ typedef __float128 Quad;

// Against an independent sum: four singles whose bits lie within 96 places of
// each other add exactly in the 113 bits of a quad, which then rounds to a
// single once. Narrow spreads give ties and cancellations, wide ones the
// parts that a double loses.
TEST(SumRoundedOnce, AgreesWithAnExactQuadSumAcrossTheRange) {
  std::mt19937_64 random(15);
  std::uniform_int_distribution<int> lowest(-149, 104 - 72);
  const int spreads[] = {0, 2, 30, 72};
  std::uniform_int_distribution<std::uint32_t> significand(0, (1u << 24) - 1);
  std::bernoulli_distribution negative(0.5);
  for (int run = 0; run < 200000; ++run) {
    const int base = lowest(random);
    std::uniform_int_distribution<int> spread(0, spreads[run % 4]);
    float terms[4];
    Quad exact = 0;
    for (float& term : terms) {
      const int exponent = base + spread(random);
      term = std::ldexp(static_cast<float>(significand(random)), exponent);
      if (negative(random)) {
        term = -term;
      }
      exact += static_cast<Quad>(term);
    }
    const float sum = SumRoundedOnce({terms[0], terms[1], terms[2], terms[3]});
    ASSERT_EQ(sum, static_cast<float>(exact))
        << terms[0] << " " << terms[1] << " " << terms[2] << " " << terms[3];
  }
}

}  // namespace
}  // namespace lw::app
