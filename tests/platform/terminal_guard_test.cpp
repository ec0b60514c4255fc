// The guard's restore on an ending signal: every byte of the restore goes
// out, however long the terminal's strings make it.

#include "platform/terminal/terminal_guard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/pseudo_terminal.h"

namespace lw::platform {
namespace {

TEST(TerminalGuardTest, ALongRestoreReachesTheTerminalWhole) {
  testing::PseudoTerminal pty;
  // Longer than any fixed buffer a restore might be cut to; ends in a mark.
  std::string restore;
  for (int i = 0; i < 300; ++i) {
    restore += "\x1b[m" + std::to_string(i) + ";";
  }
  restore += "END OF RESTORE";
  ASSERT_GT(restore.size(), 1024u);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(10);
    TerminalGuard guard;
    if (!guard.Save(pty.Slave(), pty.Slave())) {
      ::_exit(3);
    }
    guard.Arm(restore);
    ::raise(SIGTERM);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  ASSERT_TRUE(pty.WaitForOutput("END OF RESTORE"));
  EXPECT_EQ(pty.Output(), restore);
}

}  // namespace
}  // namespace lw::platform
