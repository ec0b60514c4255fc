// Inside tmux, the program tells at its end when tmux's escape-time makes
// Esc followed by a key arrive as Alt and the key. tmux here is a fake on
// PATH that answers as tmux does, or not at all.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/keys.h"
#include "e2e/order_form.h"
#include "e2e/pty_terminal.h"
#include "e2e/temporary_directory.h"

namespace lw::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct TmuxCase {
  const char* name;
  const char* script;  // the fake tmux's body
  bool advised;
};

class TmuxEscapeTimeTest : public testing::TestWithParam<TmuxCase> {};

TEST_P(TmuxEscapeTimeTest, TheEndSaysSoOnceWhenTheEscapeTimeIsLong) {
  TemporaryDirectory fake("tmux");
  fs::create_directory(fake.path() / "bin");
  std::ofstream(fake.path() / "bin" / "tmux") << "#!/bin/sh\n"
                                              << "[ \"$*\" = 'show -sv escape-time' ] || exit 1\n"
                                              << GetParam().script << "\n";
  fs::permissions(fake.path() / "bin" / "tmux", fs::perms::owner_all);
  LaunchOptions options;
  options.pathFirst = {fake.path() / "bin"};
  options.environment = {"TMUX=/tmp/tmux-0/default,1,0"};
  PtyTerminal terminal(options);
  ASSERT_TRUE(WaitForBlankForm(terminal));
  ASSERT_TRUE(EnterUntilCommandPrompt(terminal));
  terminal.Send("q");
  ASSERT_TRUE(terminal.WaitForText(25, 76, "Q"));
  const auto quit = std::chrono::steady_clock::now();
  terminal.Send(keys::kEnter);
  ASSERT_TRUE(terminal.WaitForEnd());
  EXPECT_LT(std::chrono::steady_clock::now() - quit, 5s);  // a tmux that hangs is not waited for
  ASSERT_TRUE(terminal.End()->exited) << terminal.End()->Describe();
  EXPECT_EQ(terminal.End()->exitCode, 0);
  const std::string& output = terminal.Output();
  const std::size_t advice = output.find("tmux holds Esc back for 500 ms");
  EXPECT_EQ(advice != std::string::npos, GetParam().advised) << terminal.Screen().Describe();
  if (advice != std::string::npos) {
    EXPECT_EQ(output.find("tmux holds Esc", advice + 1), std::string::npos) << "said twice";
    EXPECT_NE(output.find("set -sg escape-time 10", advice), std::string::npos);
    EXPECT_GT(advice, output.rfind("\x1b[?1049l"));  // on the normal screen, after the end
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers,
    TmuxEscapeTimeTest,
    testing::Values(TmuxCase{"Default", "echo 500", true},
                    TmuxCase{"Short", "echo 10", false},
                    TmuxCase{"NoAnswer", "exec sleep 30", false},
                    TmuxCase{"Failing", "echo 'unknown option' >&2; exit 1", false}),
    [](const testing::TestParamInfo<TmuxCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace lw::e2e
