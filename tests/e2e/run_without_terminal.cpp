/*
 * Starts the binary once with its three standard descriptors redirected by spawn file actions,
 * waits for it, and gathers the exit code and both output texts into one `Outcome`. The child
 * writes straight into files in a temporary directory that lives as long as the call. Nobody has
 * to read while it runs, so a long output cannot stall it. The files are read only after the wait,
 * and before the directory goes away on return.
 */
#include "e2e/run_without_terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "e2e/file_contents.h"
#include "e2e/temporary_directory.h"

namespace lw::e2e {

Outcome RunWithoutTerminal(std::vector<std::string> arguments,
                           const std::filesystem::path& directory,
                           StandardOutput output) {
  const TemporaryDirectory outputs("command-line");
  const std::string out = (outputs.path() / "out").string();
  const std::string err = (outputs.path() / "err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!directory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  }
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  int pipeEnds[2] = {-1, -1};
  // The reading end is closed before the spawn, so the child's first write already meets a broken
  // pipe. O_CLOEXEC keeps the original descriptor out of the child; the copy made on descriptor 1
  // does not carry that flag.
  if (output == StandardOutput::kClosedPipe && ::pipe2(pipeEnds, O_CLOEXEC) == 0) {
    ::close(pipeEnds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT, 0600);
  }
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT, 0600);
  // A new session: no controlling terminal to fall back on either.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);
  std::string binary = LEDGERWRIGHT_BINARY;
  std::vector<char*> argv = {binary.data()};
  for (auto& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  // TERM, and the sanitizers' settings of a sanitized run (their
  // suppressions among them), as the pseudo-terminal's runs have them.
  std::vector<std::string> environment = {"TERM=xterm"};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) {
      environment.push_back(std::string(name) + "=" + value);
    }
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) {
    envp.push_back(entry.data());
  }
  envp.push_back(nullptr);
  pid_t child = -1;
  Outcome run;
  // When the spawn fails, `exitCode` keeps its -1, which no ended child can give.
  if (posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by SIGPIPE (13) gives 141, as a shell would report it.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  if (pipeEnds[1] >= 0) {
    ::close(pipeEnds[1]);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  run.out = ReadFile(out);
  run.err = ReadFile(err);
  return run;
}

}  // namespace lw::e2e
