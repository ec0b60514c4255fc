#include "platform/linux/linux_read_only_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/linux/file_descriptor.h"

namespace lw::platform {
namespace {

FileProblem ProblemFromErrno(int error) {
  return {std::strerror(error)};
}

EntryKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) {
    return EntryKind::kFile;
  }
  return S_ISDIR(mode) ? EntryKind::kDirectory : EntryKind::kOther;
}

// What a listed name is, as its directory says; a symbolic link, or a file
// system that does not say, is looked at.
EntryKind ListedKind(FileCalls& calls, int folder, const char* name, unsigned char type) {
  if (type == DT_REG) {
    return EntryKind::kFile;
  }
  if (type == DT_DIR) {
    return EntryKind::kDirectory;
  }
  struct stat status {};
  if ((type == DT_LNK || type == DT_UNKNOWN) &&
      calls.StatusAtFollowingLinks(folder, name, &status) == 0) {
    return KindOf(status.st_mode);
  }
  return EntryKind::kOther;
}

// Not blocking: a pipe or a device named by mistake must not hang the program.
FileDescriptor OpenToRead(FileCalls& calls, std::string_view path) {
  const std::string name(path);
  return FileDescriptor(calls,
                        calls.OpenAt(AT_FDCWD, name.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK, 0));
}

}  // namespace

std::variant<FileStart, FileProblem> LinuxReadOnlyFiles::ReadFileStart(std::string_view path,
                                                                       std::size_t limit) {
  const FileDescriptor file = OpenToRead(calls_, path);
  if (file.get() < 0) {
    return ProblemFromErrno(errno);
  }
  struct stat status {};
  if (calls_.FileStatus(file.get(), &status) != 0) {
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
    const ssize_t count = calls_.ReadAt(file.get(), start.bytes.data() + filled, limit - filled,
                                        static_cast<off_t>(filled));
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

std::variant<FileStart, FileProblem> LinuxReadOnlyFiles::ReadListedFileStart(std::string_view path,
                                                                             std::size_t limit) {
  FileStart start;
  if (auto problem = ReadListedFileStartInto(path, limit, start)) {
    return std::move(*problem);
  }
  return start;
}

std::optional<FileProblem> LinuxReadOnlyFiles::ReadListedFileStartInto(std::string_view path,
                                                                       std::size_t limit,
                                                                       FileStart& start) {
  const FileDescriptor file = OpenToRead(calls_, path);
  if (file.get() < 0) {
    return ProblemFromErrno(errno);
  }
  // Within the room a file before left, nothing is made or filled anew.
  start.bytes.resize(limit);
  const ssize_t count = calls_.ReadAt(file.get(), start.bytes.data(), limit, 0);
  if (count < 0) {
    // A pipe or a terminal has no place to read at.
    return errno == ESPIPE ? FileProblem{"Not a regular file"} : ProblemFromErrno(errno);
  }
  start.bytes.resize(static_cast<std::size_t>(count));
  // A regular file that gives fewer bytes than were asked for has ended.
  start.size = static_cast<std::uint64_t>(count);
  if (start.bytes.size() == limit) {
    // As long as was asked for, or longer, or no file at all: looked at.
    struct stat status {};
    if (calls_.FileStatus(file.get(), &status) != 0) {
      return ProblemFromErrno(errno);
    }
    if (!S_ISREG(status.st_mode)) {
      return FileProblem{"Not a regular file"};
    }
    start.size = static_cast<std::uint64_t>(status.st_size);
  }
  return std::nullopt;
}

std::variant<std::vector<DirectoryEntry>, FileProblem> LinuxReadOnlyFiles::ListDirectory(
    std::string_view directory) {
  const std::string name(directory);
  const FileDescriptor folder(calls_,
                              calls_.OpenAt(AT_FDCWD, name.c_str(), O_RDONLY | O_DIRECTORY, 0));
  // Shaped for memory: a folder may hold a hundred thousand orders. The names
  // are kept as they are read in one text (each ended by a zero byte) with
  // their types, and the entries made once their count is known, so that the
  // listing is never held twice, nor in a vector grown by doubling.
  std::string names;
  std::vector<unsigned char> types;
  if (folder.get() < 0 ||
      calls_.ListDirectory(folder.get(), [&](std::string_view listed, unsigned char type) {
        names.append(listed);
        names.push_back('\0');
        types.push_back(type);
      }) < 0) {
    return ProblemFromErrno(errno);
  }
  std::vector<DirectoryEntry> entries;
  entries.reserve(types.size());
  std::size_t at = 0;
  for (const unsigned char type : types) {
    const std::size_t end = names.find('\0', at);
    entries.push_back(
        {names.substr(at, end - at), ListedKind(calls_, folder.get(), names.c_str() + at, type)});
    at = end + 1;
  }
  return entries;
}

bool StandardOutputIsTerminal() {
  return ::isatty(STDOUT_FILENO) == 1;
}

}  // namespace lw::platform
