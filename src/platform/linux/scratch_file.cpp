#include "platform/linux/scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace lw::platform {
namespace {

FileProblem Problem(int error) {
  return {std::strerror(error)};
}

// An unnamed file of the user's alone in `directory`; where the file system
// cannot make one unnamed, a named one removed at once.
int MakeUnnamedFile(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
    return fd;
  }
  std::string name = directory + "/ledgerwright-XXXXXX";
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) {
    ::unlink(name.c_str());
  }
  return named;
}

}  // namespace

ScratchFile::~ScratchFile() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

std::optional<FileProblem> ScratchFile::Append(std::string_view bytes) {
  if (fd_ < 0) {
    const char* tmpdir = std::getenv("TMPDIR");
    fd_ = MakeUnnamedFile(tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp");
    if (fd_ < 0) {
      return Problem(errno);
    }
  }
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(size_));
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return Problem(written < 0 ? errno : ENOSPC);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    size_ += static_cast<std::uint64_t>(written);
  }
  return std::nullopt;
}

std::optional<FileProblem> ScratchFile::Read(std::uint64_t offset, std::span<char> into) {
  while (!into.empty()) {
    const ssize_t count = ::pread(fd_, into.data(), into.size(), static_cast<off_t>(offset));
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      return Problem(count < 0 ? errno : EIO);
    }
    into = into.subspan(static_cast<std::size_t>(count));
    offset += static_cast<std::uint64_t>(count);
  }
  return std::nullopt;
}

}  // namespace lw::platform
