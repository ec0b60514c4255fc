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
#include "platform/linux/dos_name_lookup.h"
#include "platform/linux/file_attributes.h"
#include "platform/linux/file_descriptor.h"
#include "platform/linux/linux_record_file.h"
#include "platform/linux/replaced_order.h"
#include "platform/linux/replacement_file.h"
#include "platform/linux/signal_block.h"
#include "platform/linux/temporary_file_names.h"
#include "platform/posix/ending_signals.h"
#include "platform/program_end.h"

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

// Files larger than this are not orders: their bytes are not read to be kept.
constexpr off_t kLargestKept = 1 << 20;

// The bytes of the file `name`, or nothing where they cannot all be read.
std::optional<std::string> ReadOldBytes(FileCalls& calls, int directory, const std::string& name) {
  const FileDescriptor file(calls, calls.OpenAt(directory, name.c_str(), O_RDONLY | kOpenFlags, 0));
  struct stat status {};
  if (file.get() < 0 || calls.FileStatus(file.get(), &status) < 0 || !S_ISREG(status.st_mode) ||
      status.st_size > kLargestKept) {
    return std::nullopt;
  }
  std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = calls.ReadAt(file.get(), bytes.data() + done, bytes.size() - done,
                                     static_cast<off_t>(done));
    if (got < 0) {
      return std::nullopt;
    }
    if (got == 0) {
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

// What a save needs of the order file it replaces.
struct OldFile {
  std::optional<FileAttributes> attributes;  // none where they cannot be read
  std::optional<std::string> bytes;          // none where they cannot be read
  bool onlyInPlace = false;                  // a new file would not keep it whole (its links, say)
};

// The file to be replaced, which must be one that may be written, not locked
// by another program.
OldFile ReadOldFile(FileCalls& calls, int directory, const FoundEntry& existing) {
  constexpr FileWork work = FileWork::kReplace;
  constexpr FileStep open = FileStep::kReplaceOpen;
  if (!S_ISREG(existing.status.st_mode) || !HasWriteBit(existing.status)) {
    ThrowFileFailure(DosError::kPathFileAccessError, open);
  }
  OldFile old;
  {
    const FileDescriptor file(
        calls, calls.OpenAt(directory, existing.name.c_str(), O_WRONLY | kOpenFlags, 0));
    if (file.get() < 0) {
      FailWithErrno(errno, work, FilePhase::kOpen, open);
    }
    CheckNotLocked(calls, file.get(), work, open);
    old.attributes = ReadFileAttributes(calls, file.get());
  }
  old.bytes = ReadOldBytes(calls, directory, existing.name);
  // A new file would part the old one's hard links.
  old.onlyInPlace = !old.attributes || existing.status.st_nlink > 1;
  return old;
}

// Opens the record file that is there for reading and writing; where that
// is refused, for writing only; then for reading only, `access` saying which.
// Nothing when the file was removed meanwhile and `mayRetry`.
std::optional<int> OpenExistingRecords(FileCalls& calls,
                                       int directory,
                                       const FoundEntry& existing,
                                       bool mayRetry,
                                       RecordFileAccess& access) {
  constexpr FileWork work = FileWork::kRecords;
  constexpr FileStep open = FileStep::kRecordOpen;
  const struct stat& status = existing.status;
  if (!S_ISREG(status.st_mode)) {
    ThrowFileFailure(DosError::kPathFileAccessError, open);
  }
  const char* entry = existing.name.c_str();
  int fd = -1;
  if (!HasWriteBit(status)) {
    access.writeRefusal = DosError::kPathFileAccessError;
  } else {
    fd = calls.OpenAt(directory, entry, O_RDWR | kOpenFlags, 0);
    if (fd < 0 && errno == ENOENT && mayRetry) {
      return std::nullopt;
    }
    if (fd < 0 && IsRefusal(errno)) {
      access.writeRefusal = DosErrorFromErrno(errno, work, FilePhase::kWrite);
      fd = calls.OpenAt(directory, entry, O_WRONLY | kOpenFlags, 0);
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
    fd = calls.OpenAt(directory, entry, O_RDONLY | kOpenFlags, 0);
    if (fd < 0) {
      FailWithErrno(errno, work, FilePhase::kOpen, open);
    }
  }
  return fd;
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
  return platform::KeepRescueCopy(calls_, Places(), name, contents);
}

bool LinuxDosFileSystem::DirectoryStamp::operator==(const DirectoryStamp& other) const {
  return device == other.device && inode == other.inode &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
         changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

RescuePlaces LinuxDosFileSystem::Places() const {
  return rescuePlaces_ ? *rescuePlaces_ : RescuePlacesFromEnvironment();
}

void LinuxDosFileSystem::RememberDirectory(int directory) {
  struct stat status {};
  if (calls_.FileStatus(directory, &status) < 0) {
    swept_.reset();
    return;
  }
  swept_ = DirectoryStamp{status.st_dev, status.st_ino, status.st_mtim, status.st_ctim};
}

void LinuxDosFileSystem::RemoveStaleTemporaryFilesOnce(int directory) {
  // The stamp is taken before the listing, so that a file another program
  // leaves meanwhile changes it. (Two changes within one tick of the
  // file system's clock leave the same stamp: such a file waits for the
  // next program that saves here.)
  const std::optional<DirectoryStamp> before = swept_;
  RememberDirectory(directory);
  if (before && swept_ && *before == *swept_) {
    return;
  }
  std::vector<ListedName> names;
  if (ListDirectoryNames(calls_, directory, names) == 0) {
    RemoveStaleTemporaryFiles(calls_, directory, names);
  }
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
  const SignalBlock holdEndingSignals(EndingSignalsFromOutside(), SignalBlock::Raised::kDelivered);
  const FileDescriptor directory = OpenDirectory(calls_, directory_, work, open);
  const std::optional<FoundEntry> existing =
      FindDosEntry(calls_, directory.get(), stored, work, open);
  RemoveStaleTemporaryFilesOnce(directory.get());

  OldFile old;
  if (existing) {
    old = ReadOldFile(calls_, directory.get(), *existing);
  }
  const RescuePlaces places = Places();  // the replaced order's copy holds on to them
  std::optional<ReplacedOrder> replaced;
  if (existing) {
    replaced.emplace(calls_, places, name, existing->name, std::move(old.bytes), contents);
  }
  if (!old.onlyInPlace) {
    const std::optional<ReplaceSetback> setback =
        ReplaceWithNewFile(directory.get(), existing ? existing->name : stored, old.attributes,
                           contents, replaced ? &*replaced : nullptr);
    if (!setback) {
      if (replaced) {
        replaced->Tell(endNotes_);
      }
      RememberDirectory(directory.get());
      return;
    }
    if (!existing || !RewriteInPlaceMayDo(*setback) || !replaced->Keep()) {
      if (replaced) {
        replaced->Discard();
      }
      FailWithErrno(setback->error, work, setback->phase, setback->step);
    }
  } else if (!replaced->Keep()) {
    // Without a whole copy of the old order, rewriting it is not safe.
    ThrowFileFailure(DosError::kPathFileAccessError, open);
  }
  RewriteInPlace(directory.get(), existing->name, contents, *replaced);
}

std::optional<ReplaceSetback> LinuxDosFileSystem::ReplaceWithNewFile(
    int directory,
    const std::string& target,
    const std::optional<FileAttributes>& kept,
    std::string_view contents,
    ReplacedOrder* replaced,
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
  if (replaced != nullptr) {
    // A copy that cannot be kept does not stop the save; the end says so.
    replaced->Keep();
  }
  if (const int error = file.Commit(target, kept.has_value()); error != 0) {
    if (error == ENOENT && file.unnamed() && !named) {
      // The unnamed file cannot be linked in here (no /proc): again under a name.
      return ReplaceWithNewFile(directory, target, kept, contents, replaced, true);
    }
    return ReplaceSetback{error, FilePhase::kCreate, FileStep::kReplaceCommit};
  }
  SyncDirectory(calls_, directory, FileWork::kReplace, FileStep::kReplaceCommit);
  return std::nullopt;
}

// The new bytes over the old ones from the start, so that no block of the
// file is given up before the new bytes are on the disc (the order never
// changes length: a full disc has no block to give another program, and
// none is needed); the file is cut only then, where it was longer. A write
// that fails puts the old bytes back, as far as it can.
void LinuxDosFileSystem::RewriteInPlace(int directory,
                                        const std::string& existing,
                                        std::string_view contents,
                                        ReplacedOrder& replaced) {
  constexpr FileWork work = FileWork::kReplace;
  FileDescriptor file(calls_, calls_.OpenAt(directory, existing.c_str(), O_WRONLY | kOpenFlags, 0));
  struct stat status {};
  if (file.get() < 0 || calls_.FileStatus(file.get(), &status) < 0) {
    // The old file is as it was: its copy goes again.
    const int error = errno;
    replaced.Discard();
    FailWithErrno(error, work, FilePhase::kOpen, FileStep::kReplaceOpen);
  }
  // From here on the copy is told of, whatever happens.
  replaced.Tell(endNotes_);
  const auto failPuttingBack = [&](int error, FilePhase phase, FileStep step) {
    if (const std::optional<std::string>& oldBytes = replaced.bytes()) {
      WriteWholeAt(calls_, file.get(), oldBytes->data(), oldBytes->size(), 0);
      calls_.Truncate(file.get(), static_cast<off_t>(oldBytes->size()));
      calls_.SyncData(file.get());
    }
    FailWithErrno(error, work, phase, step);
  };
  if (const int error = WriteWhole(calls_, file.get(), contents); error != 0) {
    failPuttingBack(error, FilePhase::kWrite, FileStep::kReplaceWrite);
  }
  if (calls_.SyncData(file.get()) < 0) {
    failPuttingBack(errno, FilePhase::kFlush, FileStep::kReplaceFlush);
  }
  const auto length = static_cast<off_t>(contents.size());
  if (status.st_size > length &&
      (calls_.Truncate(file.get(), length) < 0 || calls_.SyncData(file.get()) < 0)) {
    failPuttingBack(errno, FilePhase::kFlush, FileStep::kReplaceFlush);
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
    const std::optional<FoundEntry> existing =
        FindDosEntry(calls_, directory.get(), stored, work, open);
    RecordFileAccess access;
    int fd = -1;
    std::string entry = existing ? existing->name : stored;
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
      const std::optional<int> opened =
          OpenExistingRecords(calls_, directory.get(), *existing, mayRetry, access);
      if (!opened) {
        continue;  // removed meanwhile
      }
      fd = *opened;
    }
    auto file = std::make_unique<LinuxRecordFile>(calls_, std::move(directory), std::move(entry),
                                                  fd, access);
    file->Lock();
    return file;
  }
}

}  // namespace lw::platform
