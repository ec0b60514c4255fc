#include "platform/linux/linux_record_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>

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
  Unmap();
  GiveBack();
}

std::span<const std::uint8_t> LinuxRecordFile::View() {
  if (mapping_ == nullptr && length_ >= kSmallestMapped && access_.readable && fd_ >= 0) {
    void* mapping =
        ::mmap(nullptr, static_cast<std::size_t>(length_), PROT_READ, MAP_SHARED, fd_, 0);
    if (mapping != MAP_FAILED) {
      mapping_ = mapping;
      mappedLength_ = static_cast<std::size_t>(length_);
    }
  }
  return {static_cast<const std::uint8_t*>(mapping_), mapping_ ? mappedLength_ : 0};
}

void LinuxRecordFile::Unmap() {
  if (mapping_ != nullptr) {
    ::munmap(mapping_, mappedLength_);
    mapping_ = nullptr;
  }
}

void LinuxRecordFile::GiveBack() {
  if (fd_ < 0) {
    return;
  }
  for (auto undo = undo_.rbegin(); undo != undo_.rend(); ++undo) {
    UndoWrite(*undo);
  }
  undo_.clear();
  // A file this store made goes again, unless another program has written
  // to it meanwhile.
  struct stat status {};
  const bool empty = calls_.FileStatus(fd_, &status) == 0 && status.st_size == 0;
  calls_.Close(fd_);
  fd_ = -1;
  if (access_.created && empty) {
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
  windowFill_ = 0;
  Undo undo{offset, {}, length_, 0};
  // Bytes past the end the store saw may have been appended meanwhile by a
  // program that takes no lock: the length again, just before the write.
  bool append = false;
  if (offset + bytes.size() > length_) {
    undo.lengthBefore = Length();
    // At the end, or past an end that moved: appended (O_APPEND), which the
    // kernel places after every other write, one in progress included. A
    // record the store puts over a short last record, or past it, goes
    // where the store said while the file is as it saw it.
    append = offset == undo.lengthBefore || undo.lengthBefore != length_;
  }
  if (!append && undo.offset < undo.lengthBefore) {
    undo.bytes.resize(static_cast<std::size_t>(
        std::min<std::uint64_t>(bytes.size(), undo.lengthBefore - undo.offset)));
    undo.bytes.resize(
        ReadDirect(undo.offset, undo.bytes.data(), undo.bytes.size(), FileStep::kRecordWrite));
  }
  PutBytes(undo, bytes, append);
  FlushWrite(undo);
  length_ = std::max<std::uint64_t>(undo.lengthBefore, undo.offset + bytes.size());
  undo_.push_back(std::move(undo));
}

void LinuxRecordFile::PutBytes(Undo& undo, std::span<const std::uint8_t> bytes, bool append) {
  // Past a file size limit the write fails with EFBIG instead of ending the program.
  const SignalBlock holdOffFileSizeSignal(SIGXFSZ);
  if (append) {
    // Appended where the file ends at that instant, whoever else appends.
    off_t landed = 0;
    const ssize_t put = calls_.Append(fd_, bytes.data(), bytes.size(), &landed);
    if (put > 0) {
      undo.offset = static_cast<std::uint64_t>(landed);
      undo.written = static_cast<std::size_t>(put);
    }
    if (put != static_cast<ssize_t>(bytes.size())) {
      // A short append: the disc is full.
      const int error = put < 0 ? errno : ENOSPC;
      UndoWrite(undo);
      FailWithErrno(error, kWork, FilePhase::kWrite, FileStep::kRecordWrite);
    }
  } else {
    while (undo.written < bytes.size()) {
      const ssize_t put =
          calls_.WriteAt(fd_, bytes.data() + undo.written, bytes.size() - undo.written,
                         static_cast<off_t>(undo.offset + undo.written));
      if (put <= 0) {
        const int error = put < 0 ? errno : ENOSPC;
        UndoWrite(undo);
        FailWithErrno(error, kWork, FilePhase::kWrite, FileStep::kRecordWrite);
      }
      undo.written += static_cast<std::size_t>(put);
    }
  }
}

void LinuxRecordFile::FlushWrite(const Undo& undo) {
  if (calls_.SyncData(fd_) < 0) {
    const int error = errno;
    UndoWrite(undo);
    FailWithErrno(error, kWork, FilePhase::kFlush, FileStep::kRecordFlush);
  }
  // A file the store made has its entry in the directory on the disc too.
  if (access_.created && calls_.SyncAll(directory_.get()) < 0 && errno != EINVAL) {
    const int error = errno;
    UndoWrite(undo);
    FailWithErrno(error, kWork, FilePhase::kFlush, FileStep::kRecordFlush);
  }
}

void LinuxRecordFile::UndoWrite(const Undo& undo) {
  // Best effort, and only over this store's own bytes: the bytes that stood
  // where the record went are put back; what the record added to the file is
  // cut off where the file still ends with it and no other program has the
  // file open (a write lease is held meanwhile, which another program's open
  // waits for), else blanked, a free record, so that no record another
  // program appends is lost.
  const std::uint64_t added = std::max(undo.offset, undo.lengthBefore);
  const std::uint64_t end = undo.offset + undo.written;
  if (end > added) {
    // Another program's open breaks the lease with SIGIO, which would end this one.
    const SignalBlock holdOffLeaseBreak(SIGIO);
    const bool alone = calls_.Lease(fd_, F_WRLCK) == 0;
    // EAGAIN: another descriptor of the file is open. Where no lease can be
    // had at all (a file of another owner, a file system without leases),
    // the file's end is all there is to go by.
    const bool othersOpen = !alone && errno == EAGAIN;
    struct stat status {};
    if (!othersOpen && calls_.FileStatus(fd_, &status) == 0 &&
        static_cast<std::uint64_t>(status.st_size) == end) {
      calls_.Truncate(fd_, static_cast<off_t>(added));
    } else {
      const std::vector<std::uint8_t> blanks(static_cast<std::size_t>(end - added), ' ');
      PutBack(added, blanks);
    }
    if (alone) {
      calls_.Lease(fd_, F_UNLCK);
    }
  }
  PutBack(undo.offset, undo.bytes);
  calls_.SyncData(fd_);
  length_ = undo.lengthBefore;
  windowFill_ = 0;
}

void LinuxRecordFile::PutBack(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = calls_.WriteAt(fd_, bytes.data() + done, bytes.size() - done,
                                       static_cast<off_t>(offset + done));
    if (put <= 0) {
      break;
    }
    done += static_cast<std::size_t>(put);
  }
}

void LinuxRecordFile::Close() {
  if (fd_ < 0) {
    return;
  }
  // Every write was flushed before it was kept: a close that reports an
  // error after that changes nothing on the disc, and the record is stored.
  Unmap();
  undo_.clear();
  calls_.Close(std::exchange(fd_, -1));
}

}  // namespace lw::platform
