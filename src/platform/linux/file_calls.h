#pragma once
// The POSIX calls that the DOS file layer makes, behind one seam, so that
// tests can make any of them fail with any error. Each returns what the
// system call returns and leaves its error in errno. Every descriptor they
// open is close-on-exec, so that no program the process starts inherits one.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lw::platform {

// A name in a directory, and what the directory says it is: a DT_ value of
// dirent(3), DT_UNKNOWN where the file system does not say.
struct ListedName {
  std::string name;
  unsigned char type = 0;
};

// Takes each name of a directory listing and its DT_ value, as it is read.
using NameVisitor = std::function<void(std::string_view name, unsigned char type)>;

class FileCalls {
 public:
  virtual ~FileCalls() = default;
  virtual int OpenAt(int directory, const char* name, int flags, mode_t mode) = 0;
  virtual int Close(int fd) = 0;
  virtual int FileStatus(int fd, struct stat* status) = 0;
  // fstatat(2) of a name in a directory, not following a symbolic link.
  virtual int StatusAt(int directory, const char* name, struct stat* status) = 0;
  // The same, of what a symbolic link names.
  virtual int StatusAtFollowingLinks(int directory, const char* name, struct stat* status) = 0;
  virtual ssize_t ReadAt(int fd, void* into, std::size_t count, off_t offset) = 0;
  virtual ssize_t WriteAt(int fd, const void* bytes, std::size_t count, off_t offset) = 0;
  // Writes at the file's end, wherever that is by then (O_APPEND), and puts
  // the offset at which the bytes landed in `landed`.
  virtual ssize_t Append(int fd, const void* bytes, std::size_t count, off_t* landed) = 0;
  virtual int SyncData(int fd) = 0;
  // fsync(2): the file's data and its metadata; for a directory, its entries.
  virtual int SyncAll(int fd) = 0;
  virtual int Truncate(int fd, off_t length) = 0;
  virtual int ChangeMode(int fd, mode_t mode) = 0;
  virtual int ChangeOwner(int fd, uid_t owner, gid_t group) = 0;
  // fgetxattr(2), fsetxattr(2) and fremovexattr(2).
  virtual ssize_t GetAttribute(int fd, const char* name, void* value, std::size_t size) = 0;
  virtual int SetAttribute(int fd, const char* name, const void* value, std::size_t size) = 0;
  virtual int RemoveAttribute(int fd, const char* name) = 0;
  virtual int RenameAt(int directory, const char* from, const char* to) = 0;
  // Gives the unnamed file open as `fd` (O_TMPFILE) the name `name`.
  virtual int LinkOpenFile(int fd, int directory, const char* name) = 0;
  virtual int UnlinkAt(int directory, const char* name) = 0;
  virtual int MakeDirectoryAt(int directory, const char* name, mode_t mode) = 0;
  // flock(2) with LOCK_NB added.
  virtual int LockWhole(int fd, int operation) = 0;
  // fcntl(2) with F_GETLK or F_SETLK.
  virtual int RecordLock(int fd, int command, struct flock* lock) = 0;
  // fcntl(2) with F_SETLEASE: a write lease is granted only while no other
  // descriptor of the file is open anywhere.
  virtual int Lease(int fd, int type) = 0;
  // Gives `each` the names in a directory as they are read, "." and ".."
  // left out (so that a caller keeps them as it needs: a folder may hold a
  // hundred thousand); returns 0 or -1.
  virtual int ListDirectory(int directory, const NameVisitor& each) = 0;
};

// Writes all of `count` bytes from `offset` on, past a file size limit
// failing with EFBIG instead of ending the program (SIGXFSZ held off).
// Returns 0, or the error (ENOSPC for a write that stores nothing).
int WriteWholeAt(FileCalls& calls, int fd, const void* bytes, std::size_t count, off_t offset);

// The names in a directory, "." and ".." left out; returns 0 or -1.
int ListDirectoryNames(FileCalls& calls, int directory, std::vector<ListedName>& names);

// O_TMPFILE refused because the kernel or the file system has no unnamed files.
bool NoUnnamedFiles(int error);

// The calls as the kernel answers them.
class SystemFileCalls final : public FileCalls {
 public:
  int OpenAt(int directory, const char* name, int flags, mode_t mode) override;
  int Close(int fd) override;
  int FileStatus(int fd, struct stat* status) override;
  int StatusAt(int directory, const char* name, struct stat* status) override;
  int StatusAtFollowingLinks(int directory, const char* name, struct stat* status) override;
  ssize_t ReadAt(int fd, void* into, std::size_t count, off_t offset) override;
  ssize_t WriteAt(int fd, const void* bytes, std::size_t count, off_t offset) override;
  ssize_t Append(int fd, const void* bytes, std::size_t count, off_t* landed) override;
  int SyncData(int fd) override;
  int SyncAll(int fd) override;
  int Truncate(int fd, off_t length) override;
  int ChangeMode(int fd, mode_t mode) override;
  int ChangeOwner(int fd, uid_t owner, gid_t group) override;
  ssize_t GetAttribute(int fd, const char* name, void* value, std::size_t size) override;
  int SetAttribute(int fd, const char* name, const void* value, std::size_t size) override;
  int RemoveAttribute(int fd, const char* name) override;
  int RenameAt(int directory, const char* from, const char* to) override;
  int LinkOpenFile(int fd, int directory, const char* name) override;
  int UnlinkAt(int directory, const char* name) override;
  int MakeDirectoryAt(int directory, const char* name, mode_t mode) override;
  int LockWhole(int fd, int operation) override;
  int RecordLock(int fd, int command, struct flock* lock) override;
  int Lease(int fd, int type) override;
  int ListDirectory(int directory, const NameVisitor& each) override;
};

}  // namespace lw::platform
