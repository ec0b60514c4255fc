/*
 * Stands between the file layer and the kernel: every override first asks Hit whether this call is
 * due to fail, and otherwise passes its arguments on to a real SystemFileCalls. A test arms a
 * fault, runs the code under test, then looks at the result and at the counters. The counters run
 * from construction, while faults are placed from the moment they are armed, so arming order
 * matters. A fault is spent when it strikes, and later calls reach the real file system again.
 */
#pragma once
// The kernel's file calls with faults on demand: any call can be made to
// fail with any error, and a write can be made to store fewer bytes.

#include <cerrno>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/linux/file_calls.h"

namespace lw::platform::testing {

// Key of both the counters and the armed faults. Each override passes an enumerator of its own,
// because two sharing one would shift each other's counts.
enum class Call {
  kOpenAt,
  kClose,
  kFileStatus,
  kStatusAt,
  kReadAt,
  kWriteAt,
  kAppend,
  kSyncData,
  kSyncAll,
  kTruncate,
  kChangeMode,
  kChangeOwner,
  kGetAttribute,
  kSetAttribute,
  kRemoveAttribute,
  kRenameAt,
  kLinkOpenFile,
  kUnlinkAt,
  kMakeDirectoryAt,
  kLockWhole,
  kRecordLock,
  kLease,
  kListDirectory,
  kStatusAtFollowingLinks,
};

class FaultyFileCalls final : public FileCalls {
 public:
  // The `occurrence`-th call of `call` from now on fails with `error`.
  void Fail(Call call, int error, int occurrence = 1) {
    // Turns a relative place into an absolute one: after 3 calls, occurrence 2 is stored as 5. A
    // call not yet made counts as 0. One fault is held per call, so arming again replaces the
    // earlier one, and an occurrence below 1 would never be met.
    faults_[call] = {calls_[call] + occurrence, error};
  }
  // The next `count` opens whose flags hold any of `flags` (O_CREAT,
  // O_TMPFILE, O_TRUNC) fail with `error`.
  void FailOpensWith(int flags, int error, int count = 1) { openFaults_ = {flags, error, count}; }
  // The `occurrence`-th open of `name` from now on fails with `error`.
  void FailOpenOf(std::string name, int error, int occurrence) {
    // Kept as a countdown, unlike Fail. The name is compared byte for byte with the one OpenAt
    // receives, so its case counts.
    nameFault_ = {std::move(name), error, occurrence};
  }
  // The next write stores only `bytes` bytes (none: it returns 0).
  void ShortWrite(std::size_t bytes) { shortWrite_ = bytes; }
  int opened = 0;       // descriptors the calls opened
  int inheritable = 0;  // of those, how many a program started would inherit
  int Count(Call call) const {
    const auto found = calls_.find(call);
    // Looks up without inserting, as a const method must. Calls that were made to fail are
    // included, since Hit counts before it looks for a fault.
    return found == calls_.end() ? 0 : found->second;
  }

  int OpenAt(int directory, const char* name, int flags, mode_t mode) override {
    // The three kinds of fault are tried in turn and the first to strike returns, so an open that
    // fails here uses up neither a name fault nor a flag fault.
    if (Hit(Call::kOpenAt)) {
      return -1;
    }
    // The order of the tests matters: the countdown moves only when the name matches. With
    // occurrence 2 the first matching open takes it to 1 and goes on, the second takes it to 0 and
    // fails, and from then on the first test is false.
    if (nameFault_.occurrence > 0 && nameFault_.name == name && --nameFault_.occurrence == 0) {
      errno = nameFault_.error;
      return -1;
    }
    if (openFaults_.count > 0 && openFaults_.Matches(flags)) {
      --openFaults_.count;
      errno = openFaults_.error;
      return -1;
    }
    const int fd = real_.OpenAt(directory, name, flags, mode);
    if (fd >= 0) {
      ++opened;
      // Asks the kernel about the descriptor itself instead of looking at the flags passed in.
      // Without FD_CLOEXEC it would stay open across an exec.
      if ((::fcntl(fd, F_GETFD) & FD_CLOEXEC) == 0) {
        ++inheritable;
      }
    }
    return fd;
  }
  int Close(int fd) override {
    if (Hit(Call::kClose)) {
      real_.Close(fd);  // Linux frees the descriptor all the same
      // The real close may have changed errno, so the error that Hit chose is put back.
      errno = lastError_;
      return -1;
    }
    return real_.Close(fd);
  }
  int FileStatus(int fd, struct stat* status) override {
    // Hit has already set errno when it returns true, so -1 completes the failure and the real
    // call is not made. The other one-line overrides work the same way.
    return Hit(Call::kFileStatus) ? -1 : real_.FileStatus(fd, status);
  }
  int StatusAt(int directory, const char* name, struct stat* status) override {
    return Hit(Call::kStatusAt) ? -1 : real_.StatusAt(directory, name, status);
  }
  int StatusAtFollowingLinks(int directory, const char* name, struct stat* status) override {
    return Hit(Call::kStatusAtFollowingLinks)
               ? -1
               : real_.StatusAtFollowingLinks(directory, name, status);
  }
  ssize_t ReadAt(int fd, void* into, std::size_t count, off_t offset) override {
    return Hit(Call::kReadAt) ? -1 : real_.ReadAt(fd, into, count, offset);
  }
  ssize_t WriteAt(int fd, const void* bytes, std::size_t count, off_t offset) override {
    if (Hit(Call::kWriteAt)) {
      return -1;
    }
    if (shortWrite_) {
      // Copied out before the reset, which makes the short write happen once. With 100 armed, a
      // write of 1842 bytes stores 100; a limit above the count changes nothing but is spent all
      // the same.
      const std::size_t stored = *shortWrite_;
      shortWrite_.reset();
      return stored == 0 ? 0 : real_.WriteAt(fd, bytes, stored < count ? stored : count, offset);
    }
    return real_.WriteAt(fd, bytes, count, offset);
  }
  // Shares the armed short write with WriteAt: whichever comes first takes it. With 0 bytes armed,
  // `landed` is left untouched.
  ssize_t Append(int fd, const void* bytes, std::size_t count, off_t* landed) override {
    if (Hit(Call::kAppend)) {
      return -1;
    }
    if (shortWrite_) {
      const std::size_t stored = *shortWrite_;
      shortWrite_.reset();
      return stored == 0 ? 0 : real_.Append(fd, bytes, stored < count ? stored : count, landed);
    }
    return real_.Append(fd, bytes, count, landed);
  }
  int SyncData(int fd) override { return Hit(Call::kSyncData) ? -1 : real_.SyncData(fd); }
  int SyncAll(int fd) override { return Hit(Call::kSyncAll) ? -1 : real_.SyncAll(fd); }
  int Truncate(int fd, off_t length) override {
    return Hit(Call::kTruncate) ? -1 : real_.Truncate(fd, length);
  }
  int ChangeMode(int fd, mode_t mode) override {
    return Hit(Call::kChangeMode) ? -1 : real_.ChangeMode(fd, mode);
  }
  int ChangeOwner(int fd, uid_t owner, gid_t group) override {
    return Hit(Call::kChangeOwner) ? -1 : real_.ChangeOwner(fd, owner, group);
  }
  ssize_t GetAttribute(int fd, const char* name, void* value, std::size_t size) override {
    return Hit(Call::kGetAttribute) ? -1 : real_.GetAttribute(fd, name, value, size);
  }
  int SetAttribute(int fd, const char* name, const void* value, std::size_t size) override {
    return Hit(Call::kSetAttribute) ? -1 : real_.SetAttribute(fd, name, value, size);
  }
  int RemoveAttribute(int fd, const char* name) override {
    return Hit(Call::kRemoveAttribute) ? -1 : real_.RemoveAttribute(fd, name);
  }
  int RenameAt(int directory, const char* from, const char* to) override {
    return Hit(Call::kRenameAt) ? -1 : real_.RenameAt(directory, from, to);
  }
  int LinkOpenFile(int fd, int directory, const char* name) override {
    return Hit(Call::kLinkOpenFile) ? -1 : real_.LinkOpenFile(fd, directory, name);
  }
  int UnlinkAt(int directory, const char* name) override {
    return Hit(Call::kUnlinkAt) ? -1 : real_.UnlinkAt(directory, name);
  }
  int MakeDirectoryAt(int directory, const char* name, mode_t mode) override {
    return Hit(Call::kMakeDirectoryAt) ? -1 : real_.MakeDirectoryAt(directory, name, mode);
  }
  int LockWhole(int fd, int operation) override {
    return Hit(Call::kLockWhole) ? -1 : real_.LockWhole(fd, operation);
  }
  int RecordLock(int fd, int command, struct flock* lock) override {
    return Hit(Call::kRecordLock) ? -1 : real_.RecordLock(fd, command, lock);
  }
  int Lease(int fd, int type) override { return Hit(Call::kLease) ? -1 : real_.Lease(fd, type); }
  int ListDirectory(int directory, const NameVisitor& each) override {
    return Hit(Call::kListDirectory) ? -1 : real_.ListDirectory(directory, each);
  }

 private:
  struct Fault {
    int atCall = 0;
    int error = 0;
  };
  struct OpenFault {
    int flags = 0;
    int error = 0;
    int count = 0;
    // O_TMPFILE holds O_DIRECTORY's bit: only the whole of it marks an unnamed file.
    bool Matches(int openFlags) const {
      const bool unnamed = (openFlags & O_TMPFILE) == O_TMPFILE;
      // Both bits of O_TMPFILE are masked out of the second test, so a plain O_DIRECTORY open does
      // not match a fault armed for O_TMPFILE. With O_CREAT | O_TMPFILE armed, either kind of
      // creation matches.
      return (unnamed && (flags & O_TMPFILE) == O_TMPFILE) || (openFlags & flags & ~O_TMPFILE) != 0;
    }
  };

  struct NameFault {
    std::string name;
    int error = 0;
    int occurrence = 0;
  };

  bool Hit(Call call) {
    // Counted before the lookup, so the first call has number 1 and failed calls take a number
    // too.
    const int count = ++calls_[call];
    const auto fault = faults_.find(call);
    if (fault == faults_.end() || fault->second.atCall != count) {
      return false;
    }
    lastError_ = errno = fault->second.error;
    // Erased once it strikes, so a retry of the same call goes through.
    faults_.erase(fault);
    return true;
  }

  SystemFileCalls real_;
  std::map<Call, int> calls_;
  std::map<Call, Fault> faults_;
  OpenFault openFaults_;
  NameFault nameFault_;
  // Empty means writes are whole; a held 0 is a different state, a write that stores nothing.
  std::optional<std::size_t> shortWrite_;
  int lastError_ = 0;
};

}  // namespace lw::platform::testing
