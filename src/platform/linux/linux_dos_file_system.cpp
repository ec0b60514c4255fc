#include "platform/linux/linux_dos_file_system.h"

#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_file_name.h"
#include "platform/linux/dos_error_from_errno.h"
#include "platform/linux/file_descriptor.h"
#include "platform/linux/linux_record_file.h"
#include "platform/linux/signal_block.h"

namespace lw::platform {
namespace {

// Opens never wait (a FIFO in a file's place) and never follow a link.
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK;
constexpr mode_t kOrdinaryMode = 0666;  // less the umask
constexpr int kTemporaryAttempts = 100;
constexpr int kOpenAttempts = 3;  // another program may create or remove the file meanwhile

bool HasWriteBit(const struct stat& status) {
  return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

bool IsRefusal(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
}

FileDescriptor OpenDirectory(FileCalls& calls,
                             const std::string& directory,
                             FileWork work,
                             FileStep step) {
  const int fd = calls.OpenAt(AT_FDCWD, directory.c_str(), O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) {
    FailWithErrno(errno, work, FilePhase::kOpen, step);
  }
  return {calls, fd};
}

// The entry that holds the DOS name `wanted`: the one spelt in capitals, or
// else the first in name order.
std::optional<std::string> FindEntry(FileCalls& calls,
                                     int directory,
                                     const std::string& wanted,
                                     FileWork work,
                                     FileStep step) {
  std::vector<std::string> names;
  if (calls.ListDirectory(directory, names) < 0) {
    FailWithErrno(errno, work, FilePhase::kOpen, step);
  }
  std::optional<std::string> found;
  for (const std::string& name : names) {
    if (name == wanted) {
      return name;
    }
    if (SameDosName(name, wanted) && (!found || name < *found)) {
      found = name;
    }
  }
  return found;
}

// Fails unless another program holds no lock on the file.
void CheckNotLocked(FileCalls& calls, int fd, FileWork work, FileStep step) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  if (calls.RecordLock(fd, F_GETLK, &probe) < 0) {
    if (!LocksUnsupported(errno)) {
      FailWithErrno(errno, work, FilePhase::kLock, step);
    }
  } else if (probe.l_type != F_UNLCK) {
    ThrowFileFailure(DosError::kPermissionDenied, step);
  }
  if (calls.LockWhole(fd, LOCK_EX) < 0) {
    if (!LocksUnsupported(errno)) {
      FailWithErrno(errno, work, FilePhase::kLock, step);
    }
  } else {
    calls.LockWhole(fd, LOCK_UN);
  }
}

// A new file that is removed again unless it is committed.
class TemporaryFile {
 public:
  TemporaryFile(FileCalls& calls, int directory) : calls_(calls), directory_(directory) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fd_ >= 0) {
      calls_.Close(fd_);
    }
    if (!name_.empty()) {
      calls_.UnlinkAt(directory_, name_.c_str());
    }
  }

  // Creates it under a name no DOS name can take (it begins with a full stop).
  void Create(std::uint32_t& count) {
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
      const std::string name =
          ".lw" + std::to_string(::getpid()) + "-" + std::to_string(++count) + ".tmp";
      fd_ = calls_.OpenAt(directory_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | kOpenFlags,
                          kOrdinaryMode);
      if (fd_ >= 0) {
        name_ = name;
        return;
      }
      if (errno != EEXIST) {
        FailWithErrno(errno, FileWork::kReplace, FilePhase::kCreate, FileStep::kReplaceOpen);
      }
    }
    FailWithErrno(EEXIST, FileWork::kReplace, FilePhase::kCreate, FileStep::kReplaceOpen);
  }

  int fd() const { return fd_; }
  const std::string& name() const { return name_; }
  int Close() { return calls_.Close(std::exchange(fd_, -1)); }
  void Committed() { name_.clear(); }

 private:
  FileCalls& calls_;
  int directory_;
  int fd_ = -1;
  std::string name_;
};

}  // namespace

LinuxDosFileSystem::LinuxDosFileSystem(std::string directory)
    : calls_(systemCalls_), directory_(std::move(directory)) {}

LinuxDosFileSystem::LinuxDosFileSystem(std::string directory, FileCalls& calls)
    : calls_(calls), directory_(std::move(directory)) {}

void LinuxDosFileSystem::ReplaceFile(std::string_view name, std::string_view contents) {
  constexpr FileWork work = FileWork::kReplace;
  constexpr FileStep open = FileStep::kReplaceOpen;
  if (const std::optional<DosError> error = CheckDosName(name)) {
    ThrowFileFailure(*error, open);
  }
  const std::string stored = StoredDosName(name);
  const FileDescriptor directory = OpenDirectory(calls_, directory_, work, open);
  const std::optional<std::string> existing =
      FindEntry(calls_, directory.get(), stored, work, open);

  // The file to be replaced must be one that may be written.
  std::optional<mode_t> keptMode;
  if (existing) {
    struct stat status {};
    if (calls_.StatusAt(directory.get(), existing->c_str(), &status) < 0) {
      FailWithErrno(errno, work, FilePhase::kOpen, open);
    }
    if (!S_ISREG(status.st_mode) || !HasWriteBit(status)) {
      ThrowFileFailure(DosError::kPathFileAccessError, open);
    }
    FileDescriptor old(calls_,
                       calls_.OpenAt(directory.get(), existing->c_str(), O_WRONLY | kOpenFlags, 0));
    if (old.get() < 0) {
      FailWithErrno(errno, work, FilePhase::kOpen, open);
    }
    CheckNotLocked(calls_, old.get(), work, open);
    keptMode = status.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
  }

  TemporaryFile temporary(calls_, directory.get());
  temporary.Create(temporaryCount_);
  if (keptMode && calls_.ChangeMode(temporary.fd(), *keptMode) < 0) {
    FailWithErrno(errno, work, FilePhase::kOpen, open);
  }
  {
    // Past a file size limit the write fails with EFBIG instead of ending the program.
    const SignalBlock holdOffFileSizeSignal(SIGXFSZ);
    std::size_t done = 0;
    while (done < contents.size()) {
      const ssize_t put = calls_.WriteAt(temporary.fd(), contents.data() + done,
                                         contents.size() - done, static_cast<off_t>(done));
      if (put <= 0) {
        FailWithErrno(put < 0 ? errno : ENOSPC, work, FilePhase::kWrite, FileStep::kReplaceWrite);
      }
      done += static_cast<std::size_t>(put);
    }
  }
  if (calls_.SyncData(temporary.fd()) < 0) {
    FailWithErrno(errno, work, FilePhase::kFlush, FileStep::kReplaceFlush);
  }
  if (temporary.Close() < 0) {
    FailWithErrno(errno, work, FilePhase::kClose, FileStep::kReplaceFlush);
  }
  const std::string& target = existing ? *existing : stored;
  if (calls_.RenameAt(directory.get(), temporary.name().c_str(), target.c_str()) < 0) {
    FailWithErrno(errno, work, FilePhase::kCreate, FileStep::kReplaceCommit);
  }
  temporary.Committed();
}

std::unique_ptr<RecordFile> LinuxDosFileSystem::OpenRecordFile(std::string_view name) {
  constexpr FileWork work = FileWork::kRecords;
  constexpr FileStep open = FileStep::kRecordOpen;
  if (const std::optional<DosError> error = CheckDosName(name)) {
    ThrowFileFailure(*error, open);
  }
  const std::string stored = StoredDosName(name);
  FileDescriptor directory = OpenDirectory(calls_, directory_, work, open);

  for (int attempt = 1;; ++attempt) {
    const bool mayRetry = attempt < kOpenAttempts;
    const std::optional<std::string> existing =
        FindEntry(calls_, directory.get(), stored, work, open);
    RecordFileAccess access;
    int fd = -1;
    std::string entry = existing.value_or(stored);
    if (!existing) {
      fd = calls_.OpenAt(directory.get(), stored.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags,
                         kOrdinaryMode);
      if (fd < 0 && errno == EEXIST && mayRetry) {
        continue;
      }
      if (fd < 0) {
        FailWithErrno(errno, work, FilePhase::kCreate, open);
      }
      access.created = true;
    } else {
      struct stat status {};
      if (calls_.StatusAt(directory.get(), entry.c_str(), &status) < 0) {
        if (errno == ENOENT && mayRetry) {
          continue;
        }
        FailWithErrno(errno, work, FilePhase::kOpen, open);
      }
      if (!S_ISREG(status.st_mode)) {
        ThrowFileFailure(DosError::kPathFileAccessError, open);
      }
      // Reading and writing; where that is refused, writing only; then reading only.
      if (!HasWriteBit(status)) {
        access.writeRefusal = DosError::kPathFileAccessError;
      } else {
        fd = calls_.OpenAt(directory.get(), entry.c_str(), O_RDWR | kOpenFlags, 0);
        if (fd < 0 && IsRefusal(errno)) {
          access.writeRefusal = DosErrorFromErrno(errno, work, FilePhase::kWrite);
          fd = calls_.OpenAt(directory.get(), entry.c_str(), O_WRONLY | kOpenFlags, 0);
          if (fd >= 0) {
            access.writeRefusal.reset();
            access.readable = false;
          } else if (!IsRefusal(errno)) {
            FailWithErrno(errno, work, FilePhase::kOpen, open);
          }
        } else if (fd < 0) {
          FailWithErrno(errno, work, FilePhase::kOpen, open);
        }
      }
      if (fd < 0) {
        fd = calls_.OpenAt(directory.get(), entry.c_str(), O_RDONLY | kOpenFlags, 0);
        if (fd < 0) {
          FailWithErrno(errno, work, FilePhase::kOpen, open);
        }
      }
    }
    auto file = std::make_unique<LinuxRecordFile>(calls_, std::move(directory), std::move(entry),
                                                  fd, access);
    file->Lock();
    return file;
  }
}

}  // namespace lw::platform
