#include "app/order/exact_sum.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace lw::app {
namespace {

// Every finite single is a whole multiple of 2^-149 (the smallest subnormal)
// below 2^24 * 2^253 = 2^277 in magnitude. A fixed-point accumulator of 320
// bits in two's complement, counted in units of 2^-149, holds the exact sum of
// up to 2^42 of them.
constexpr int kSmallestExponent = -149;
constexpr int kSignificandBits = 24;

class ExactAccumulator {
 public:
  void Add(float term) {
    const auto bits = std::bit_cast<std::uint32_t>(term);
    const std::uint32_t biasedExponent = (bits >> 23) & 0xFF;
    std::uint64_t significand = bits & 0x7FFFFF;
    int shift = 0;  // the term is significand * 2^(shift - 149)
    if (biasedExponent != 0) {
      significand |= 0x800000;
      shift = static_cast<int>(biasedExponent) - 1;
    }
    if (significand == 0) {
      return;
    }
    // The shifted significand spans at most two limbs.
    Limbs addend{};
    const int limb = shift / 64;
    const int within = shift % 64;
    addend[static_cast<std::size_t>(limb)] = significand << within;
    if (within != 0 && limb + 1 < kLimbCount) {
      addend[static_cast<std::size_t>(limb + 1)] = significand >> (64 - within);
    }
    if ((bits >> 31) != 0) {
      Negate(addend);
    }
    AddLimbs(sum_, addend);
  }

  float RoundedToSingle() const {
    Limbs magnitude = sum_;
    const bool negative = (magnitude[kLimbCount - 1] >> 63) != 0;
    if (negative) {
      Negate(magnitude);
    }
    const int top = HighestBit(magnitude);
    if (top < 0) {
      return 0.0f;
    }
    float rounded = 0;
    if (top < kSignificandBits) {
      // At most 24 bits: exactly a single, normal or subnormal.
      rounded = std::ldexp(static_cast<float>(magnitude[0]), kSmallestExponent);
    } else {
      // Keep the top 24 bits; the first bit dropped and any bit below it decide.
      const int dropped = top - (kSignificandBits - 1);
      std::uint64_t kept = BitsFrom(magnitude, dropped);
      const bool half = Bit(magnitude, dropped - 1);
      const bool below = AnyBitBelow(magnitude, dropped - 1);
      if (half && (below || (kept & 1) != 0)) {
        ++kept;  // a carry to 2^24 is still exact as a float
      }
      // ldexp gives an infinity when the sum is beyond the largest single.
      rounded = std::ldexp(static_cast<float>(kept), dropped + kSmallestExponent);
    }
    return negative ? -rounded : rounded;
  }

 private:
  static constexpr int kLimbCount = 5;
  using Limbs = std::array<std::uint64_t, kLimbCount>;

  static void AddLimbs(Limbs& to, const Limbs& from) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < to.size(); ++i) {
      const std::uint64_t partial = to[i] + from[i];
      const std::uint64_t carried = partial + carry;
      carry = (partial < to[i] ? 1 : 0) + (carried < partial ? 1 : 0);
      to[i] = carried;
    }
  }
  static void Negate(Limbs& value) {
    for (std::uint64_t& limb : value) {
      limb = ~limb;
    }
    Limbs one{};
    one[0] = 1;
    AddLimbs(value, one);
  }
  static int HighestBit(const Limbs& value) {
    for (int i = kLimbCount - 1; i >= 0; --i) {
      const std::uint64_t limb = value[static_cast<std::size_t>(i)];
      if (limb != 0) {
        return i * 64 + 63 - std::countl_zero(limb);
      }
    }
    return -1;
  }
  static bool Bit(const Limbs& value, int index) {
    return ((value[static_cast<std::size_t>(index / 64)] >> (index % 64)) & 1) != 0;
  }
  static bool AnyBitBelow(const Limbs& value, int index) {
    for (int i = 0; i < index / 64; ++i) {
      if (value[static_cast<std::size_t>(i)] != 0) {
        return true;
      }
    }
    const std::uint64_t mask = (std::uint64_t{1} << (index % 64)) - 1;
    return (value[static_cast<std::size_t>(index / 64)] & mask) != 0;
  }
  // The 24 bits from bit `index` upwards.
  static std::uint64_t BitsFrom(const Limbs& value, int index) {
    const auto limb = static_cast<std::size_t>(index / 64);
    const int within = index % 64;
    std::uint64_t bits = value[limb] >> within;
    if (within != 0 && limb + 1 < value.size()) {
      bits |= value[limb + 1] << (64 - within);
    }
    return bits & ((std::uint64_t{1} << kSignificandBits) - 1);
  }

  Limbs sum_{};
};

// Up to four finite singles whose leading bits lie within 27 places of one
// another add exactly in a double: each is a whole multiple of 2^(e - 23) for
// the lowest exponent e among them, and the sum stays below 2^(e + 30), inside
// a double's 53 bits. The exact sum then rounds to a single once, as the
// accumulator rounds it, where it lies within the singles' range.
constexpr std::size_t kMostTermsInADouble = 4;
constexpr int kWidestSpreadInADouble = 27;

std::optional<float> SumInADouble(std::initializer_list<float> terms) {
  if (terms.size() > kMostTermsInADouble) {
    return std::nullopt;
  }
  int lowest = std::numeric_limits<int>::max();
  int highest = std::numeric_limits<int>::min();
  double sum = 0;
  for (const float term : terms) {
    const auto bits = std::bit_cast<std::uint32_t>(term);
    const int biasedExponent = static_cast<int>((bits >> 23) & 0xFF);
    if (biasedExponent == 0xFF) {
      return std::nullopt;  // an infinity or NaN
    }
    if ((bits & 0x7FFFFFFF) == 0) {
      continue;  // a zero adds nothing
    }
    // A subnormal's bits lie below 2^-126, as multiples of 2^-149.
    const int exponent = std::max(biasedExponent, 1);
    lowest = std::min(lowest, exponent);
    highest = std::max(highest, exponent);
    sum += static_cast<double>(term);
  }
  if (highest < lowest) {
    return 0.0f;  // nothing but zeros: a positive zero, as the accumulator gives
  }
  if (highest - lowest > kWidestSpreadInADouble) {
    return std::nullopt;
  }
  if (sum == 0) {
    return 0.0f;  // cancelled exactly
  }
  if (std::fabs(sum) > static_cast<double>(std::numeric_limits<float>::max())) {
    return std::nullopt;
  }
  return static_cast<float>(sum);
}

}  // namespace

float SumRoundedOnce(std::initializer_list<float> terms) {
  if (const auto quick = SumInADouble(terms)) {
    return *quick;
  }
  ExactAccumulator sum;
  for (const float term : terms) {
    if (!std::isfinite(term)) {
      // No finite sum to round: the terms added in order give the infinity or NaN.
      float inOrder = 0;
      for (const float each : terms) {
        inOrder += each;
      }
      return inOrder;
    }
    sum.Add(term);
  }
  return sum.RoundedToSingle();
}

}  // namespace lw::app
