#include "platform/linux/linux_read_only_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace lw::platform {
namespace {

// Closes the descriptor it holds on every way out.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  bool valid() const { return fd_ >= 0; }
  int get() const { return fd_; }

 private:
  int fd_;
};

FileProblem ProblemFromErrno(int error) {
  return {std::strerror(error)};
}

EntryKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) {
    return EntryKind::kFile;
  }
  return S_ISDIR(mode) ? EntryKind::kDirectory : EntryKind::kOther;
}

}  // namespace

std::variant<FileStart, FileProblem> LinuxReadOnlyFiles::ReadFileStart(std::string_view path,
                                                                       std::size_t limit) {
  const std::string name(path);
  // Not blocking: a pipe or a device named by mistake must not hang the program.
  OpenFile file(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!file.valid()) {
    return ProblemFromErrno(errno);
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) {
    return ProblemFromErrno(errno);
  }
  if (S_ISDIR(status.st_mode)) {
    return ProblemFromErrno(EISDIR);
  }
  if (!S_ISREG(status.st_mode)) {
    return FileProblem{"Not a regular file"};
  }
  FileStart start;
  start.size = static_cast<std::uint64_t>(status.st_size);
  start.bytes.resize(limit);
  std::size_t filled = 0;
  // A regular file read as far as its length needs no further read to find its end.
  const auto length = static_cast<std::size_t>(status.st_size);
  while (filled < limit && (length == 0 || filled < length)) {
    const ssize_t count = ::read(file.get(), start.bytes.data() + filled, limit - filled);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      return ProblemFromErrno(errno);
    }
    if (count == 0) {
      break;
    }
    filled += static_cast<std::size_t>(count);
  }
  start.bytes.resize(filled);
  return start;
}

std::variant<std::vector<DirectoryEntry>, FileProblem> LinuxReadOnlyFiles::ListDirectory(
    std::string_view directory) {
  const std::string name(directory);
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return ProblemFromErrno(errno);
  }
  DIR* stream = ::fdopendir(fd);  // owns fd from here on
  if (stream == nullptr) {
    const int error = errno;
    ::close(fd);
    return ProblemFromErrno(error);
  }
  std::vector<DirectoryEntry> entries;
  errno = 0;
  while (const dirent* entry = ::readdir(stream)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      DirectoryEntry found{entry->d_name, EntryKind::kOther};
      // A symbolic link, or a file system that does not say, is looked at.
      struct stat status {};
      if (entry->d_type == DT_REG) {
        found.kind = EntryKind::kFile;
      } else if (entry->d_type == DT_DIR) {
        found.kind = EntryKind::kDirectory;
      } else if ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
                 ::fstatat(::dirfd(stream), entry->d_name, &status, 0) == 0) {
        found.kind = KindOf(status.st_mode);
      }
      entries.push_back(std::move(found));
    }
    errno = 0;
  }
  const int error = errno;
  ::closedir(stream);
  if (error != 0) {
    return ProblemFromErrno(error);
  }
  return entries;
}

bool StandardOutputIsTerminal() {
  return ::isatty(STDOUT_FILENO) == 1;
}

}  // namespace lw::platform
