/*
 * Hands the process over with execv, trying two paths built from the target of /proc/self/exe; the
 * loop moves on only after a failed attempt.
 */
#include "platform/linux/companion_program.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lw::platform {

std::string RunCompanionProgram(const std::string& name, char** argv) {
  std::string self(PATH_MAX, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size());
  self.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  // Keeps the last slash so that a name can be appended directly: /opt/a/bin/form gives
  // /opt/a/bin/.
  const std::string directory = self.substr(0, self.rfind('/') + 1);
  std::string failure;
  for (const std::string& path :
       {directory + name, directory + "../libexec/ledgerwright/" + name}) {
    ::execv(path.c_str(), argv);
    // The first reason, unless a later path exists and failed otherwise.
    if (failure.empty() || errno != ENOENT) {
      failure = path + ": " + std::strerror(errno);
    }
  }
  return failure;
}

}  // namespace lw::platform
