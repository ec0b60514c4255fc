#pragma once
// The kernel's file calls with faults on demand: any call can be made to
// fail with any error, and a write can be made to store fewer bytes.

#include <cerrno>
#include <cstddef>
#include <map>
#include <optional>

#include "platform/linux/file_calls.h"

namespace lw::platform::testing {

enum class Call {
  kOpenAt,
  kClose,
  kFileStatus,
  kStatusAt,
  kReadAt,
  kWriteAt,
  kSyncData,
  kTruncate,
  kChangeMode,
  kRenameAt,
  kUnlinkAt,
  kLockWhole,
  kRecordLock,
  kListDirectory,
};

class FaultyFileCalls final : public FileCalls {
 public:
  // The `occurrence`-th call of `call` from now on fails with `error`.
  void Fail(Call call, int error, int occurrence = 1) {
    faults_[call] = {calls_[call] + occurrence, error};
  }
  // The next write stores only `bytes` bytes (none: it returns 0).
  void ShortWrite(std::size_t bytes) { shortWrite_ = bytes; }
  int Count(Call call) const {
    const auto found = calls_.find(call);
    return found == calls_.end() ? 0 : found->second;
  }

  int OpenAt(int directory, const char* name, int flags, mode_t mode) override {
    return Hit(Call::kOpenAt) ? -1 : real_.OpenAt(directory, name, flags, mode);
  }
  int Close(int fd) override {
    if (Hit(Call::kClose)) {
      real_.Close(fd);  // Linux frees the descriptor all the same
      errno = lastError_;
      return -1;
    }
    return real_.Close(fd);
  }
  int FileStatus(int fd, struct stat* status) override {
    return Hit(Call::kFileStatus) ? -1 : real_.FileStatus(fd, status);
  }
  int StatusAt(int directory, const char* name, struct stat* status) override {
    return Hit(Call::kStatusAt) ? -1 : real_.StatusAt(directory, name, status);
  }
  ssize_t ReadAt(int fd, void* into, std::size_t count, off_t offset) override {
    return Hit(Call::kReadAt) ? -1 : real_.ReadAt(fd, into, count, offset);
  }
  ssize_t WriteAt(int fd, const void* bytes, std::size_t count, off_t offset) override {
    if (Hit(Call::kWriteAt)) {
      return -1;
    }
    if (shortWrite_) {
      const std::size_t stored = *shortWrite_;
      shortWrite_.reset();
      return stored == 0 ? 0 : real_.WriteAt(fd, bytes, stored < count ? stored : count, offset);
    }
    return real_.WriteAt(fd, bytes, count, offset);
  }
  int SyncData(int fd) override { return Hit(Call::kSyncData) ? -1 : real_.SyncData(fd); }
  int Truncate(int fd, off_t length) override {
    return Hit(Call::kTruncate) ? -1 : real_.Truncate(fd, length);
  }
  int ChangeMode(int fd, mode_t mode) override {
    return Hit(Call::kChangeMode) ? -1 : real_.ChangeMode(fd, mode);
  }
  int RenameAt(int directory, const char* from, const char* to) override {
    return Hit(Call::kRenameAt) ? -1 : real_.RenameAt(directory, from, to);
  }
  int UnlinkAt(int directory, const char* name) override {
    return Hit(Call::kUnlinkAt) ? -1 : real_.UnlinkAt(directory, name);
  }
  int LockWhole(int fd, int operation) override {
    return Hit(Call::kLockWhole) ? -1 : real_.LockWhole(fd, operation);
  }
  int RecordLock(int fd, int command, struct flock* lock) override {
    return Hit(Call::kRecordLock) ? -1 : real_.RecordLock(fd, command, lock);
  }
  int ListDirectory(int directory, std::vector<std::string>& names) override {
    return Hit(Call::kListDirectory) ? -1 : real_.ListDirectory(directory, names);
  }

 private:
  struct Fault {
    int atCall = 0;
    int error = 0;
  };

  bool Hit(Call call) {
    const int count = ++calls_[call];
    const auto fault = faults_.find(call);
    if (fault == faults_.end() || fault->second.atCall != count) {
      return false;
    }
    lastError_ = errno = fault->second.error;
    faults_.erase(fault);
    return true;
  }

  SystemFileCalls real_;
  std::map<Call, int> calls_;
  std::map<Call, Fault> faults_;
  std::optional<std::size_t> shortWrite_;
  int lastError_ = 0;
};

}  // namespace lw::platform::testing
