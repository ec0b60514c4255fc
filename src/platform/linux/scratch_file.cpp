/*
 * Keeps bytes in one temporary file without a directory entry, added to at the end and read at a
 * given offset. The first Append makes the file. size_ is where the next write goes, and it moves
 * on only after a whole write, so an Append after a failed one writes over the partial bytes. Read
 * fills the whole span or returns a problem.
 */
#include "platform/linux/scratch_file.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/linux/temporary_file_names.h"

namespace lw::platform {
namespace {

constexpr int kNameAttempts = 100;

FileProblem Problem(int error) {
  return {std::strerror(error)};
}

// An unnamed file of the user's alone in `directory`; where the file system
// cannot make one unnamed, a named one (a name no one can foresee, made
// exclusively) removed at once. Returns the descriptor, or -1 and errno.
int MakeUnnamedFile(FileCalls& calls, const std::string& directory) {
  const int fd = calls.OpenAt(AT_FDCWD, directory.c_str(), O_TMPFILE | O_RDWR, 0600);
  // A failure of another kind goes back as -1 with errno untouched, for the caller to describe.
  if (fd >= 0 || !NoUnnamedFiles(errno)) {
    return fd;
  }
  const FileDescriptor folder(calls,
                              calls.OpenAt(AT_FDCWD, directory.c_str(), O_RDONLY | O_DIRECTORY, 0));
  if (folder.get() < 0) {
    return -1;
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "ledgerwright-%016llx",
                  static_cast<unsigned long long>(UnpredictableNumber()));
    const int named =
        calls.OpenAt(folder.get(), name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (named >= 0) {
      // The open descriptor keeps the file alive without its name; the kernel frees it when the
      // last descriptor closes.
      calls.UnlinkAt(folder.get(), name);
      return named;
    }
    if (errno != EEXIST) {
      return -1;
    }
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

std::optional<FileProblem> ScratchFile::Append(std::string_view bytes) {
  // If no file can be made, file_ stays empty and the next Append tries again.
  if (!file_) {
    const char* tmpdir = std::getenv("TMPDIR");
    const int fd = MakeUnnamedFile(calls_, tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp");
    if (fd < 0) {
      return Problem(errno);
    }
    file_.emplace(calls_, fd);
  }
  if (const int error =
          WriteWholeAt(calls_, file_->get(), bytes.data(), bytes.size(), static_cast<off_t>(size_));
      error != 0) {
    return Problem(error);
  }
  size_ += bytes.size();
  return std::nullopt;
}

std::optional<FileProblem> ScratchFile::Read(std::uint64_t offset, std::span<char> into) {
  if (!file_) {
    return Problem(EIO);
  }
  while (!into.empty()) {
    const ssize_t count =
        calls_.ReadAt(file_->get(), into.data(), into.size(), static_cast<off_t>(offset));
    // A count of 0 is the end of the file: the span asks for bytes that were never written, which
    // is reported as EIO.
    if (count <= 0) {
      return Problem(count < 0 ? errno : EIO);
    }
    // A read may return less than asked: 4 of 10 bytes from offset 100 leave 6 to read from 104.
    into = into.subspan(static_cast<std::size_t>(count));
    offset += static_cast<std::uint64_t>(count);
  }
  return std::nullopt;
}

}  // namespace lw::platform
