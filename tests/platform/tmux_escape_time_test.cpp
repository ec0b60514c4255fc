// tmux's answer for its escape-time, and what the program says of it.

#include "platform/terminal/tmux_escape_time.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace lw::platform {
namespace {

struct ParseCase {
  std::string_view output;
  std::optional<int> milliseconds;
};

// Digits may end at a newline, at a carriage return and newline, or at nothing. An empty answer, a
// sign, a unit after the digits, an error text or a number too long for an int gives nullopt,
// never the part that could be read.
TEST(TmuxEscapeTimeTest, TheAnswerIsOneNumberOnALine) {
  for (const ParseCase& c :
       {ParseCase{"500\n", 500}, ParseCase{"10\n", 10}, ParseCase{"0", 0}, ParseCase{"25\r\n", 25},
        ParseCase{"", std::nullopt}, ParseCase{"\n", std::nullopt}, ParseCase{"-5\n", std::nullopt},
        ParseCase{"500 ms\n", std::nullopt},
        ParseCase{"invalid option: escape-time\n", std::nullopt},
        ParseCase{"99999999999999\n", std::nullopt}}) {
    EXPECT_EQ(ParseEscapeTime(c.output), c.milliseconds) << c.output;
  }
}

// The limit itself is still quiet: 50 gives no advice and 51 does. The text must name both the
// measured time and the tmux command that lowers it.
TEST(TmuxEscapeTimeTest, OnlyATimeAboveFiftyMillisecondsIsReported) {
  EXPECT_FALSE(EscapeTimeAdvice(0));
  EXPECT_FALSE(EscapeTimeAdvice(10));
  EXPECT_FALSE(EscapeTimeAdvice(50));
  const std::optional<std::string> advice = EscapeTimeAdvice(500);
  ASSERT_TRUE(advice);
  EXPECT_NE(advice->find("500 ms"), std::string::npos) << *advice;
  EXPECT_NE(advice->find("set -sg escape-time 10"), std::string::npos) << *advice;
  EXPECT_TRUE(EscapeTimeAdvice(51));
}

}  // namespace
}  // namespace lw::platform
