/*
 * Spawns the binary with its three standard streams redirected, waits for it, and hands back how
 * it ended and what it wrote. Both outputs go to files in a temporary directory rather than to
 * pipes, so a long output cannot stall the child. They are read after the wait, when the child has
 * written all it will.
 */
#include "e2e/run_without_terminal.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>

#include "e2e/file_contents.h"
#include "e2e/temporary_directory.h"

namespace lw::e2e {

Outcome RunWithoutTerminal(std::vector<std::string> arguments,
                           const std::filesystem::path& directory) {
  const TemporaryDirectory outputs("command-line");
  const std::string out = (outputs.path() / "out").string();
  const std::string err = (outputs.path() / "err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!directory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  }
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT, 0600);
  // A new session: no controlling terminal to fall back on either.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  std::string binary = LEDGERWRIGHT_BINARY;
  // argv points into binary and arguments, so both strings must stay alive and unchanged until the
  // spawn; the null added last ends the list.
  std::vector<char*> argv = {binary.data()};
  for (auto& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  char term[] = "TERM=xterm";
  // This is the child's whole environment: PATH, HOME and the like are not inherited.
  char* envp[] = {term, nullptr};
  pid_t child = -1;
  Outcome run;
  if (posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), envp) == 0) {
    int status = 0;
    waitpid(child, &status, 0);
    // An end by SIGTERM, signal 15, gives 143. If the spawn fails, this is passed over and
    // exitCode stays -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  run.out = ReadFile(out);
  run.err = ReadFile(err);
  return run;
}

}  // namespace lw::e2e
