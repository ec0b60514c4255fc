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
#include "platform/linux/file_attributes.h"
#include "platform/linux/file_descriptor.h"
#include "platform/linux/linux_record_file.h"
#include "platform/linux/replacement_file.h"
#include "platform/linux/signal_block.h"
#include "platform/linux/temporary_file_names.h"

namespace lw::platform {
namespace {

// Opens never wait (a FIFO in a file's place) and never follow a link.
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK;
constexpr mode_t kOrdinaryMode = 0666;  // less the umask
constexpr int kOpenAttempts = 3;        // another program may create or remove the file meanwhile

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

std::vector<std::string> ListNames(FileCalls& calls, int directory, FileWork work, FileStep step) {
  std::vector<std::string> names;
  if (calls.ListDirectory(directory, names) < 0) {
    FailWithErrno(errno, work, FilePhase::kOpen, step);
  }
  return names;
}

// The entry of `names` that holds the DOS name `wanted`: the one spelt in
// capitals, or else the first in name order.
std::optional<std::string> FindEntry(const std::vector<std::string>& names,
                                     const std::string& wanted) {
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

// Whether rewriting the old file in place can still save the order: the
// setback came from a new file in the directory (no right to create one, no
// room or inode for a second copy, a rename that a sticky directory
// refuses), never from the disc itself.
bool RewriteInPlaceMayDo(const ReplaceSetback& setback) {
  if (setback.attributes) {
    return true;
  }
  switch (setback.error) {
    case ENOSPC:
    case EDQUOT:
      return true;
    case EACCES:
    case EPERM:
    case EROFS:
    case EMLINK:
      return setback.phase == FilePhase::kCreate;
    default:
      return false;
  }
}

// Writes all of `contents` from offset 0; returns 0 or the error.
int WriteWhole(FileCalls& calls, int fd, std::string_view contents) {
  return WriteWholeAt(calls, fd, contents.data(), contents.size(), 0);
}

// After a rename: the directory's entries on the disc, so that a power cut
// does not bring the old file back. File systems that cannot flush a
// directory say so with EINVAL.
void SyncDirectory(FileCalls& calls, int directory, FileWork work, FileStep step) {
  if (calls.SyncAll(directory) < 0 && errno != EINVAL && errno != EROFS) {
    FailWithErrno(errno, work, FilePhase::kFlush, step);
  }
}

}  // namespace

LinuxDosFileSystem::LinuxDosFileSystem(std::string directory)
    : calls_(systemCalls_), directory_(std::move(directory)) {}

LinuxDosFileSystem::LinuxDosFileSystem(std::string directory, FileCalls& calls)
    : calls_(calls), directory_(std::move(directory)) {}

LinuxDosFileSystem::LinuxDosFileSystem(std::string directory,
                                       FileCalls& calls,
                                       RescuePlaces rescuePlaces)
    : calls_(calls), directory_(std::move(directory)), rescuePlaces_(std::move(rescuePlaces)) {}

RescueCopy LinuxDosFileSystem::KeepRescueCopy(std::string_view name, std::string_view contents) {
  return platform::KeepRescueCopy(
      calls_, rescuePlaces_ ? *rescuePlaces_ : RescuePlacesFromEnvironment(), name, contents);
}

void LinuxDosFileSystem::ReplaceFile(std::string_view name, std::string_view contents) {
  constexpr FileWork work = FileWork::kReplace;
  constexpr FileStep open = FileStep::kReplaceOpen;
  if (const std::optional<DosError> error = CheckDosName(name)) {
    ThrowFileFailure(*error, open);
  }
  const std::string stored = StoredDosName(name);
  // A signal that would end the program waits until the new file has taken
  // the old one's place or is gone again.
  const SignalBlock holdEndingSignals(SignalBlock::EndingSignals(),
                                      SignalBlock::Raised::kDelivered);
  const FileDescriptor directory = OpenDirectory(calls_, directory_, work, open);
  const std::vector<std::string> names = ListNames(calls_, directory.get(), work, open);
  const std::optional<std::string> existing = FindEntry(names, stored);
  RemoveStaleTemporaryFiles(calls_, directory.get(), names);

  // The file to be replaced must be one that may be written.
  std::optional<FileAttributes> kept;
  bool onlyInPlace = false;
  if (existing) {
    struct stat status {};
    if (calls_.StatusAt(directory.get(), existing->c_str(), &status) < 0) {
      FailWithErrno(errno, work, FilePhase::kOpen, open);
    }
    if (!S_ISREG(status.st_mode) || !HasWriteBit(status)) {
      ThrowFileFailure(DosError::kPathFileAccessError, open);
    }
    const FileDescriptor old(
        calls_, calls_.OpenAt(directory.get(), existing->c_str(), O_WRONLY | kOpenFlags, 0));
    if (old.get() < 0) {
      FailWithErrno(errno, work, FilePhase::kOpen, open);
    }
    CheckNotLocked(calls_, old.get(), work, open);
    kept = ReadFileAttributes(calls_, old.get());
    // A new file would part the old one's hard links.
    onlyInPlace = !kept || status.st_nlink > 1;
  }
  if (!onlyInPlace) {
    const std::optional<ReplaceSetback> setback =
        ReplaceWithNewFile(directory.get(), existing.value_or(stored), kept, contents);
    if (!setback) {
      return;
    }
    if (!existing || !RewriteInPlaceMayDo(*setback)) {
      FailWithErrno(setback->error, work, setback->phase, setback->step);
    }
  }
  RewriteInPlace(directory.get(), *existing, contents);
}

std::optional<ReplaceSetback> LinuxDosFileSystem::ReplaceWithNewFile(
    int directory,
    const std::string& target,
    const std::optional<FileAttributes>& kept,
    std::string_view contents,
    bool named) {
  constexpr FileStep open = FileStep::kReplaceOpen;
  ReplacementFile file(calls_, directory);
  if (const int error = file.Create(kOrdinaryMode, named); error != 0) {
    return ReplaceSetback{error, FilePhase::kCreate, open};
  }
  if (kept && !GiveFileAttributes(calls_, file.fd(), *kept)) {
    return ReplaceSetback{EPERM, FilePhase::kOpen, open, true};
  }
  if (const int error = WriteWhole(calls_, file.fd(), contents); error != 0) {
    return ReplaceSetback{error, FilePhase::kWrite, FileStep::kReplaceWrite};
  }
  if (calls_.SyncData(file.fd()) < 0) {
    return ReplaceSetback{errno, FilePhase::kFlush, FileStep::kReplaceFlush};
  }
  if (const int error = file.Commit(target, kept.has_value()); error != 0) {
    if (error == ENOENT && file.unnamed() && !named) {
      // The unnamed file cannot be linked in here (no /proc): again under a name.
      return ReplaceWithNewFile(directory, target, kept, contents, true);
    }
    return ReplaceSetback{error, FilePhase::kCreate, FileStep::kReplaceCommit};
  }
  SyncDirectory(calls_, directory, FileWork::kReplace, FileStep::kReplaceCommit);
  return std::nullopt;
}

// As a plain rewrite does it: cut to length 0, then written and flushed.
void LinuxDosFileSystem::RewriteInPlace(int directory,
                                        const std::string& existing,
                                        std::string_view contents) {
  constexpr FileWork work = FileWork::kReplace;
  FileDescriptor file(
      calls_, calls_.OpenAt(directory, existing.c_str(), O_WRONLY | O_TRUNC | kOpenFlags, 0));
  if (file.get() < 0) {
    FailWithErrno(errno, work, FilePhase::kOpen, FileStep::kReplaceOpen);
  }
  if (const int error = WriteWhole(calls_, file.get(), contents); error != 0) {
    FailWithErrno(error, work, FilePhase::kWrite, FileStep::kReplaceWrite);
  }
  if (calls_.SyncData(file.get()) < 0) {
    FailWithErrno(errno, work, FilePhase::kFlush, FileStep::kReplaceFlush);
  }
  // Once the bytes are on the disc, a close that reports an error changes nothing.
  file.Close();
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
        FindEntry(ListNames(calls_, directory.get(), work, open), stored);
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
