#include "platform/linux/linux_record_file.h"

#include <signal.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/linux/dos_error_from_errno.h"
#include "platform/linux/signal_block.h"

namespace lw::platform {
namespace {

constexpr FileWork kWork = FileWork::kRecords;

}  // namespace

LinuxRecordFile::LinuxRecordFile(FileCalls& calls,
                                 FileDescriptor directory,
                                 std::string name,
                                 int fd,
                                 RecordFileAccess access)
    : calls_(calls),
      directory_(std::move(directory)),
      name_(std::move(name)),
      fd_(fd),
      access_(access) {}

LinuxRecordFile::~LinuxRecordFile() {
  GiveBack();
}

void LinuxRecordFile::GiveBack() {
  if (fd_ < 0) {
    return;
  }
  for (auto undo = undo_.rbegin(); undo != undo_.rend(); ++undo) {
    UndoWrite(*undo);
  }
  undo_.clear();
  calls_.Close(fd_);
  fd_ = -1;
  if (access_.created) {
    calls_.UnlinkAt(directory_.get(), name_.c_str());
  }
}

void LinuxRecordFile::Lock() {
  struct stat status {};
  if (calls_.FileStatus(fd_, &status) < 0) {
    FailWithErrno(errno, kWork, FilePhase::kOpen, FileStep::kRecordOpen);
  }
  if (!S_ISREG(status.st_mode)) {
    ThrowFileFailure(DosError::kPathFileAccessError, FileStep::kRecordOpen);
  }
  length_ = static_cast<std::uint64_t>(status.st_size);
  if (calls_.LockWhole(fd_, LOCK_EX) < 0 && !LocksUnsupported(errno)) {
    FailWithErrno(errno, kWork, FilePhase::kLock, FileStep::kRecordOpen);
  }
  // A read lock is all a file open for reading only can take.
  struct flock lock {};
  lock.l_type = access_.readable && access_.writeRefusal ? F_RDLCK : F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (calls_.RecordLock(fd_, F_SETLK, &lock) < 0 && !LocksUnsupported(errno)) {
    FailWithErrno(errno, kWork, FilePhase::kLock, FileStep::kRecordOpen);
  }
}

std::uint64_t LinuxRecordFile::Length() {
  struct stat status {};
  if (calls_.FileStatus(fd_, &status) < 0) {
    FailWithErrno(errno, kWork, FilePhase::kRead, FileStep::kRecordLength);
  }
  return static_cast<std::uint64_t>(status.st_size);
}

std::size_t LinuxRecordFile::ReadDirect(std::uint64_t offset,
                                        std::uint8_t* into,
                                        std::size_t count,
                                        FileStep step) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got =
        calls_.ReadAt(fd_, into + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      FailWithErrno(errno, kWork, FilePhase::kRead, step);
    }
    if (got == 0) {
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::size_t LinuxRecordFile::Read(std::uint64_t offset, std::span<std::uint8_t> into) {
  if (into.size() > kWindowSize) {
    return ReadDirect(offset, into.data(), into.size(), FileStep::kRecordRead);
  }
  const bool inWindow =
      offset >= windowStart_ && offset + into.size() <= windowStart_ + windowFill_;
  if (!inWindow) {
    window_.resize(kWindowSize);
    windowFill_ = 0;
    windowFill_ = ReadDirect(offset, window_.data(), kWindowSize, FileStep::kRecordRead);
    windowStart_ = offset;
  }
  const std::uint64_t windowEnd = windowStart_ + windowFill_;
  const std::size_t count =
      offset >= windowEnd
          ? 0
          : static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), windowEnd - offset));
  if (count > 0) {
    std::memcpy(into.data(), window_.data() + (offset - windowStart_), count);
  }
  return count;
}

void LinuxRecordFile::Write(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (access_.writeRefusal) {
    ThrowFileFailure(*access_.writeRefusal, FileStep::kRecordWrite);
  }
  Undo undo{offset, {}, length_};
  if (offset < length_) {
    undo.bytes.resize(
        static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), length_ - offset)));
    undo.bytes.resize(
        ReadDirect(offset, undo.bytes.data(), undo.bytes.size(), FileStep::kRecordWrite));
  }
  windowFill_ = 0;
  {
    // Past a file size limit the write fails with EFBIG instead of ending the program.
    const SignalBlock holdOffFileSizeSignal(SIGXFSZ);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t put = calls_.WriteAt(fd_, bytes.data() + done, bytes.size() - done,
                                         static_cast<off_t>(offset + done));
      if (put <= 0) {
        const int error = put < 0 ? errno : ENOSPC;
        UndoWrite(undo);
        FailWithErrno(error, kWork, FilePhase::kWrite, FileStep::kRecordWrite);
      }
      done += static_cast<std::size_t>(put);
    }
  }
  if (calls_.SyncData(fd_) < 0) {
    const int error = errno;
    UndoWrite(undo);
    FailWithErrno(error, kWork, FilePhase::kFlush, FileStep::kRecordFlush);
  }
  length_ = std::max<std::uint64_t>(length_, offset + bytes.size());
  undo_.push_back(std::move(undo));
}

void LinuxRecordFile::UndoWrite(const Undo& undo) {
  // Best effort: the bytes go back where they were, then the length.
  std::size_t done = 0;
  while (done < undo.bytes.size()) {
    const ssize_t put = calls_.WriteAt(fd_, undo.bytes.data() + done, undo.bytes.size() - done,
                                       static_cast<off_t>(undo.offset + done));
    if (put <= 0) {
      break;
    }
    done += static_cast<std::size_t>(put);
  }
  calls_.Truncate(fd_, static_cast<off_t>(undo.length));
  calls_.SyncData(fd_);
  length_ = undo.length;
  windowFill_ = 0;
}

void LinuxRecordFile::Close() {
  if (fd_ < 0) {
    return;
  }
  undo_.clear();
  if (calls_.Close(std::exchange(fd_, -1)) < 0) {
    FailWithErrno(errno, kWork, FilePhase::kClose, FileStep::kRecordClose);
  }
}

}  // namespace lw::platform
