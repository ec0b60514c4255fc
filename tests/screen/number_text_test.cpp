#include "screen/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace lw::screen {
namespace {

struct FloatCase {
  float value;
  const char* text;
};

// At most seven significant digits are kept, without trailing zeros and without a "0" before the
// point. Exponent form takes over where plain form would need more than seven places on either
// side of the point: .0000123 ends on the seventh decimal, while 1.234E-06 would need nine.
TEST(NumberToTextTest, Singles) {
  const FloatCase cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {5.0f, " 5"},
      {-5.0f, "-5"},
      {12.5f, " 12.5"},
      {0.5f, " .5"},
      {0.001f, " .001"},
      {0.999f, " .999"},
      {8.25f, " 8.25"},
      {100.0f, " 100"},
      {99.995f, " 99.995"},
      {1234567.0f, " 1234567"},
      {12345678.0f, " 1.234568E+07"},
      {-1000.0f, "-1000"},
      {0.00000001f, " 1E-08"},
      {0.0000001f, " .0000001"},
      {0.0000123f, " .0000123"},
      {0.000001234f, " 1.234E-06"},  // its last digit stands too far right
      {0.00000001234f, " 1.234E-08"},
      {1234.565f, " 1234.565"},  // 1234.564941406250 rounds up on its 8th digit
      {12.345f, " 12.345"},
      {9999999.0f, " 9999999"},
      {10000000.0f, " 1E+07"},
      {12300000.0f, " 1.23E+07"},
      {9.9999997e-6f, " .00001"},  // 9.999999747378752e-06: a carry out of the first digit
      {0.0099999998f, " .01"},
      {0.099999994f, " 9.999999E-02"},
      {123.0e-6f, " .000123"},
      {-2.5e-3f, "-.0025"},
      {FLT_MAX, " 3.402823E+38"},
      {-FLT_MAX, "-3.402823E+38"},
      {FLT_MIN, " 1.175494E-38"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
      {std::numeric_limits<float>::infinity(), " INF"},
      {-std::numeric_limits<float>::infinity(), "-INF"},
      {std::numeric_limits<float>::quiet_NaN(), " NAN"},
  };
  for (const FloatCase& c : cases) {
    EXPECT_EQ(NumberToText(c.value), c.text) << "value " << c.value;
  }
}

// The magnitude of -32768 does not fit in a signed 16-bit integer, so its digits cannot come from
// negating the value within that type.
TEST(NumberToTextTest, Quantities) {
  const struct {
    std::int16_t value;
    const char* text;
  } cases[] = {{0, " 0"},         {5, " 5"},         {-45, "-45"},
               {10000, " 10000"}, {32767, " 32767"}, {-32768, "-32768"}};
  for (const auto& c : cases) {
    EXPECT_EQ(NumberToText(c.value), c.text) << "value " << c.value;
  }
}

// The display text built another way: the C library's digits, whole-number
// rounding to 7 digits and the exponent printed by printf.
std::string ReferenceText(float value) {
  char printed[40];
  // Removing the sign first puts the leading digit at index 0 and the point at index 1, with the
  // 15 decimals from index 2 on. That gives 16 digits to round from.
  std::snprintf(printed, sizeof printed, "%.15e", static_cast<double>(std::fabs(value)));
  std::string digits;
  digits += printed[0];
  digits.append(printed + 2, 15);
  int exponent = std::atoi(std::strchr(printed, 'e') + 1);

  // The eighth digit alone decides the rounding. 1234.565f has the digits 1234564941406250, so
  // 1234564 is followed by a 9 and becomes 1234565.
  long long seven = std::stoll(digits.substr(0, 7));
  if (digits[7] >= '5') {
    ++seven;
  }
  // Rounding up 9999999 gives an eighth digit. For 9.9999997e-6f this makes seven 1000000 and
  // moves the exponent from -6 to -5.
  if (seven == 10000000) {
    seven = 1000000;
    ++exponent;
  }
  // The value must not be zero, because with seven at 0 this loop would never end.
  while (seven % 10 == 0) {
    seven /= 10;
  }
  const std::string kept = std::to_string(seven);
  const int n = static_cast<int>(kept.size());
  // The number of digits before the decimal point. Zero or a negative number means that as many
  // zeros stand between the point and the first digit.
  const int point = exponent + 1;

  std::string text = value < 0 ? "-" : " ";
  // Plain form needs n - point decimals. For 1.234E-06, n is 4 and point is -5, which makes nine,
  // so the exponent form is used.
  if (point - n < -7 || point > 7) {
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%+03d", exponent);
    text += kept.substr(0, 1) + (n > 1 ? "." + kept.substr(1) : "") + tail;
  } else if (point >= n) {
    // For 100 only "1" was kept and point is 3, so two zeros are put back.
    text += kept + std::string(static_cast<std::size_t>(point - n), '0');
  } else if (point > 0) {
    text += kept.substr(0, static_cast<std::size_t>(point)) + "." +
            kept.substr(static_cast<std::size_t>(point));
  } else {
    text += "." + std::string(static_cast<std::size_t>(-point), '0') + kept;
  }
  return text;
}

// Copying the bytes avoids the undefined behaviour of reading an integer through a float pointer.
float FromBits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TEST(NumberToTextTest, AgreesWithReferenceAcrossAllExponents) {
  std::vector<float> sample = {FLT_MIN,
                               FLT_MAX,
                               std::numeric_limits<float>::denorm_min(),
                               FromBits(0x007FFFFF),  // the largest denormal
                               9999999.0f,
                               9999999.5f,
                               99999995.0f,
                               0.99999994f,
                               0.099999994f,
                               1.0e-7f,
                               9.9999999e-8f};
  for (int power = -45; power <= 38; ++power) {
    sample.push_back(std::pow(10.0f, static_cast<float>(power)));
  }
  // The bound is taken before the loop because the vector grows inside it. Indexing also survives
  // the reallocation that push_back may cause, which an iterator would not.
  for (std::size_t i = 0, edges = sample.size(); i < edges; ++i) {
    sample.push_back(-sample[i]);
  }
  // The random bit patterns carry both signs.
  // A fixed pseudo-random walk over bit patterns (splitmix64), so every run
  // checks the same singles.
  std::uint64_t state = 0x5EED5EED12345678ULL;
  auto next = [&state] {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
  };
  // Infinities and NaN have no digits for ReferenceText to take apart, and zero would hang it.
  // Rejected patterns are replaced by further draws, so the sample still reaches its full size.
  while (sample.size() < 200000) {
    const float value = FromBits(next());
    if (std::isfinite(value) && value != 0) {
      sample.push_back(value);
    }
  }
  int failures = 0;
  for (std::size_t i = 0; i < sample.size(); ++i) {
    const float value = sample[i];
    const std::string expected = ReferenceText(value);
    const std::string actual = NumberToText(value);
    // The counter moves only when the texts differ, so it holds the total while just the first ten
    // mismatches are printed.
    if (actual != expected && ++failures <= 10) {
      ADD_FAILURE() << std::hexfloat << value << ": got \"" << actual << "\", expected \""
                    << expected << "\"";
    }
  }
  EXPECT_EQ(failures, 0);
}

// Widening a single to a double is exact, so the digits are those of the stored value and not of
// the literal 1234.565. firstPower is the power of ten of the first digit, 3 for the 1 in 1234.
TEST(NumberToTextTest, SixteenDigitsAreThoseOfTheExactBinaryValue) {
  const SignificantDigits digits = SixteenSignificantDigits(static_cast<double>(1234.565f));
  EXPECT_EQ(std::string(digits.digits.data(), digits.digits.size()), "1234564941406250");
  EXPECT_EQ(digits.firstPower, 3);
  EXPECT_EQ(SixteenSignificantDigits(static_cast<double>(FLT_MIN)).firstPower, -38);
  EXPECT_EQ(SixteenSignificantDigits(1e300).firstPower, 300);
}

// Spaces, tabs and line breaks are skipped even between digits, and reading stops at the first
// character that cannot continue the number. An exponent letter without digits after it is
// ignored, so "1E+" reads as 1.
TEST(TextToNumberTest, ReadsTheNumberAtTheStart) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"", 0},
      {"       ", 0},
      {" 12.50 ", 12.5},
      {"1e3", 1000},
      {"1E3", 1000},
      {"12-3", 12},
      {"1.2.3", 1.2},
      {"- 5", -5},
      {"1 2", 12},
      {"\t1\r\n2 . 5", 12.5},
      {"+7", 7},
      {".5", 0.5},
      {"5.", 5},
      {"-.25", -0.25},
      {"2.5D2", 250},
      {"2.5d-1", 0.25},
      {"1 E - 2", 0.01},
      {"1E", 1},
      {"1E+", 1},
      {"1Ex", 1},
      {"007", 7},
      {"0.000", 0},
      {"-0", 0},
      {"abc", 0},
      {".", 0},
      {"-", 0},
      {"+-5", 0},
      {"E5", 0},
      {"12%", 12},  // a "%" ends the number like any other character
      {"%567", 0},
      {"%   ", 0},
      {"32767%", 32767},
      {"1234567.00", 1234567},
      {"0.1", 0.1},
      {"123456789012345678901234567890", 1.2345678901234568e29},
      {"0.000000000000000000000000000001", 1e-30},
      {"1e-310", 1e-310},
  };
  for (const auto& c : cases) {
    // The result must be the very double the literal stands for, even for the denormal 1e-310. The
    // sign of "-0" is not checked, since -0 and 0 compare equal.
    EXPECT_EQ(TextToNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

// Too large a number gives an infinity with its sign, too small a one gives zero. The longest
// exponents exceed a signed 64-bit integer, so reading them must not wrap around, and a zero
// mantissa stays zero whatever its exponent.
TEST(TextToNumberTest, BeyondTheRangeOfADouble) {
  const double infinity = std::numeric_limits<double>::infinity();
  EXPECT_EQ(TextToNumber("1E400"), infinity);
  EXPECT_EQ(TextToNumber("-1E400"), -infinity);
  EXPECT_EQ(TextToNumber("99999999999999999999999999E99999999999999999999"), infinity);
  EXPECT_EQ(TextToNumber("1E-400"), 0.0);
  EXPECT_EQ(TextToNumber("-1E-99999999999999999999"), 0.0);
  EXPECT_EQ(TextToNumber("0E99999999999999999999"), 0.0);
  // A long run of digits is balanced by its exponent.
  EXPECT_EQ(TextToNumber("0." + std::string(500, '0') + "1E502"), 10.0);
  // 1E400 alone is beyond a double, so the digits cannot be turned into a number before the
  // exponent is taken into account.
  EXPECT_EQ(TextToNumber("1" + std::string(400, '0') + "E-399"), 10.0);
}

// The quick digits of a single's magnitude are those of the general
// conversion (16 significant digits, rounded half to even), over random
// singles of every exponent.
TEST(NumberToTextTest, SixteenDigitsOfEverySingleAreThoseOfTheGeneralConversion) {
  std::mt19937 random(20270102);
  for (int index = 0; index < 300000; ++index) {
    const std::uint32_t bits = random() & 0x7FFFFFFFu;
    float single;
    std::memcpy(&single, &bits, sizeof single);
    if (!std::isfinite(single) || single == 0) {
      continue;
    }
    const double magnitude = single;
    char reference[32];
    std::snprintf(reference, sizeof reference, "%.15e", magnitude);
    const SignificantDigits digits = SixteenSignificantDigits(magnitude);
    std::string quick(1, digits.digits[0]);
    quick += '.';
    quick.append(digits.digits.begin() + 1, digits.digits.end());
    char exponent[8];
    std::snprintf(exponent, sizeof exponent, "e%+03d", digits.firstPower);
    quick += exponent;
    ASSERT_EQ(quick, reference) << bits;
  }
}

// Every text of up to 17 digits, a point anywhere and an exponent near the
// edge of the quick exact reading (15 digits, ten to the 22nd) reads as the
// C library's correctly rounded conversion reads it.
TEST(TextToNumberTest, AgreesWithTheCorrectlyRoundedConversion) {
  std::mt19937 random(20270102);
  for (int index = 0; index < 200000; ++index) {
    const int digitCount = 1 + static_cast<int>(random() % 17);
    std::string digits;
    for (int digit = 0; digit < digitCount; ++digit) {
      digits += static_cast<char>('0' + random() % 10);
    }
    const int point = static_cast<int>(random() % static_cast<unsigned>(digitCount + 1));
    std::string text = (random() % 2 == 0 ? "-" : "") + digits.substr(0, point) + "." +
                       digits.substr(static_cast<std::size_t>(point));
    text += "E" + std::to_string(static_cast<int>(random() % 61) - 30);
    SCOPED_TRACE(text);
    ASSERT_EQ(TextToNumber(text), std::strtod(text.c_str(), nullptr));
  }
}

// A plain decimal as the fields hold it (digits, a point anywhere or none,
// blanks around), which is read in one pass up to 15 digits, reads as the C
// library's correctly rounded conversion reads it, within and past 15 digits.
TEST(TextToNumberTest, APlainDecimalAgreesWithTheCorrectlyRoundedConversion) {
  std::mt19937 random(20270103);
  for (int index = 0; index < 200000; ++index) {
    const int digitCount = 1 + static_cast<int>(random() % 18);
    std::string digits;
    for (int digit = 0; digit < digitCount; ++digit) {
      digits += static_cast<char>('0' + random() % 10);
    }
    // A point at any place, or none (a place past the digits).
    const auto point = static_cast<std::size_t>(random() % static_cast<unsigned>(digitCount + 2));
    const std::string number =
        point > digits.size() ? digits : digits.substr(0, point) + "." + digits.substr(point);
    const std::string text =
        std::string(random() % 3, ' ') + number + std::string(random() % 3, ' ');
    SCOPED_TRACE(text);
    ASSERT_EQ(TextToNumber(text), std::strtod(text.c_str(), nullptr));
  }
}

}  // namespace
}  // namespace lw::screen
