/*
 * Passes the file layer's calls to the kernel and adds what a bare system call leaves out: retries
 * after EINTR, close-on-exec, locks that do not wait, and an errno that survives cleanup.
 * SystemFileCalls does this one call at a time. WriteWholeAt and ListDirectoryNames are built on
 * the FileCalls interface instead, so they work with any implementation of it.
 */
#include "platform/linux/file_calls.h"

#include <dirent.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/linux/signal_block.h"

namespace lw::platform {
namespace {

// Retries a call that a signal interrupted.
template <typename Call>
auto Retrying(Call call) {
  // errno is looked at only after a negative result, since a successful call may leave an old
  // value there.
  for (;;) {
    auto result = call();
    if (result >= 0 || errno != EINTR) {
      return result;
    }
  }
}

}  // namespace

// A write may store fewer bytes than asked, so the loop resumes behind them: if 60 of 100 are
// stored, the next call writes 40 from offset + 60. A count of 0 returns 0 without a call.
int WriteWholeAt(FileCalls& calls, int fd, const void* bytes, std::size_t count, off_t offset) {
  const SignalBlock holdOffFileSizeSignal(SIGXFSZ);
  const auto* from = static_cast<const char*>(bytes);
  for (std::size_t done = 0; done < count;) {
    const ssize_t put =
        calls.WriteAt(fd, from + done, count - done, offset + static_cast<off_t>(done));
    // A result of 0 has to end the loop, because `done` would never grow.
    if (put <= 0) {
      return put < 0 ? errno : ENOSPC;
    }
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

// Meaningful only after an open with O_TMPFILE: a kernel that does not know the flag sees a
// directory opened for writing and answers EISDIR. Other opens give these errors for other
// reasons.
bool NoUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

int SystemFileCalls::OpenAt(int directory, const char* name, int flags, mode_t mode) {
  return Retrying([&] { return ::openat(directory, name, flags | O_CLOEXEC, mode); });
}

int SystemFileCalls::Close(int fd) {
  // Linux frees the descriptor even when close reports EINTR: no retry.
  return ::close(fd);
}

int SystemFileCalls::FileStatus(int fd, struct stat* status) {
  return ::fstat(fd, status);
}

int SystemFileCalls::StatusAt(int directory, const char* name, struct stat* status) {
  return ::fstatat(directory, name, status, AT_SYMLINK_NOFOLLOW);
}

int SystemFileCalls::StatusAtFollowingLinks(int directory, const char* name, struct stat* status) {
  return ::fstatat(directory, name, status, 0);
}

ssize_t SystemFileCalls::ReadAt(int fd, void* into, std::size_t count, off_t offset) {
  return Retrying([&] { return ::pread(fd, into, count, offset); });
}

ssize_t SystemFileCalls::WriteAt(int fd, const void* bytes, std::size_t count, off_t offset) {
  return Retrying([&] { return ::pwrite(fd, bytes, count, offset); });
}

// O_APPEND is set for this one write only: on Linux, pwrite on a descriptor with that flag ignores
// its offset, which would break WriteAt.
ssize_t SystemFileCalls::Append(int fd, const void* bytes, std::size_t count, off_t* landed) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_APPEND) < 0) {
    return -1;
  }
  const ssize_t put = Retrying([&] { return ::write(fd, bytes, count); });
  // Saved because the lseek and fcntl below may overwrite the write's error.
  const int error = errno;
  // Appending 40 bytes to a file of 300 leaves the offset at 340, so `landed` is 300. It is left
  // untouched when nothing was written, and a short write is not continued.
  if (put > 0) {
    // The descriptor's offset now stands just past the bytes written.
    *landed = ::lseek(fd, 0, SEEK_CUR) - put;
  }
  ::fcntl(fd, F_SETFL, flags);
  errno = error;
  return put;
}

int SystemFileCalls::SyncData(int fd) {
  return Retrying([&] { return ::fdatasync(fd); });
}

int SystemFileCalls::SyncAll(int fd) {
  return Retrying([&] { return ::fsync(fd); });
}

int SystemFileCalls::Truncate(int fd, off_t length) {
  return Retrying([&] { return ::ftruncate(fd, length); });
}

int SystemFileCalls::ChangeMode(int fd, mode_t mode) {
  return ::fchmod(fd, mode);
}

int SystemFileCalls::ChangeOwner(int fd, uid_t owner, gid_t group) {
  return ::fchown(fd, owner, group);
}

// With size 0 the kernel only returns the value's length, which is how ReadAcl sizes its buffer.
ssize_t SystemFileCalls::GetAttribute(int fd, const char* name, void* value, std::size_t size) {
  return ::fgetxattr(fd, name, value, size);
}

int SystemFileCalls::SetAttribute(int fd, const char* name, const void* value, std::size_t size) {
  return ::fsetxattr(fd, name, value, size, 0);
}

int SystemFileCalls::RemoveAttribute(int fd, const char* name) {
  return ::fremovexattr(fd, name);
}

int SystemFileCalls::RenameAt(int directory, const char* from, const char* to) {
  return ::renameat(directory, from, directory, to);
}

int SystemFileCalls::LinkOpenFile(int fd, int directory, const char* name) {
  // Through the descriptor itself where the process may (CAP_DAC_READ_SEARCH),
  // else through its entry in /proc.
  if (::linkat(fd, "", directory, name, AT_EMPTY_PATH) == 0) {
    return 0;
  }
  // linkat reports ENOENT when the capability is missing. Other errors are final, such as EEXIST:
  // a link, unlike RenameAt, does not replace an existing name.
  if (errno != ENOENT && errno != EPERM) {
    return -1;
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  // AT_SYMLINK_FOLLOW makes the link to the open file, not to the /proc entry that stands for it.
  return ::linkat(AT_FDCWD, path.c_str(), directory, name, AT_SYMLINK_FOLLOW);
}

int SystemFileCalls::MakeDirectoryAt(int directory, const char* name, mode_t mode) {
  return ::mkdirat(directory, name, mode);
}

int SystemFileCalls::UnlinkAt(int directory, const char* name) {
  return ::unlinkat(directory, name, 0);
}

// A lock held elsewhere fails at once with EWOULDBLOCK, which DosErrorFromErrno turns into
// kPermissionDenied in the kLock phase.
int SystemFileCalls::LockWhole(int fd, int operation) {
  return Retrying([&] { return ::flock(fd, operation | LOCK_NB); });
}

int SystemFileCalls::RecordLock(int fd, int command, struct flock* lock) {
  return Retrying([&] { return ::fcntl(fd, command, lock); });
}

int SystemFileCalls::Lease(int fd, int type) {
  return ::fcntl(fd, F_SETLEASE, type);
}

// After a failure `names` may hold the part read so far. Each name is copied, as the view it
// arrives in does not outlast the visit.
int ListDirectoryNames(FileCalls& calls, int directory, std::vector<ListedName>& names) {
  names.clear();
  return calls.ListDirectory(directory, [&](std::string_view name, unsigned char type) {
    names.push_back({std::string(name), type});
  });
}

// Opening "." again, rather than duplicating the descriptor, gives the listing its own read
// position: it starts at the first entry and leaves that of `directory` alone.
int SystemFileCalls::ListDirectory(int directory, const NameVisitor& each) {
  // fdopendir takes over the descriptor it is given: hand it a copy.
  const int copy = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (copy < 0) {
    return -1;
  }
  DIR* stream = ::fdopendir(copy);
  if (stream == nullptr) {
    const int error = errno;
    ::close(copy);
    errno = error;
    return -1;
  }
  // readdir returns null both at the end and on an error, and only errno tells them apart. It is
  // cleared again after each visit, since `each` may have set it.
  errno = 0;
  while (const dirent* entry = ::readdir(stream)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      each(entry->d_name, entry->d_type);
    }
    errno = 0;
  }
  const int error = errno;
  ::closedir(stream);
  errno = error;
  return error == 0 ? 0 : -1;
}

}  // namespace lw::platform
