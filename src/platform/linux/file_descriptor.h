#pragma once
// An open descriptor that is closed when it goes out of scope.

#include <utility>

#include "platform/linux/file_calls.h"

namespace lw::platform {

class FileDescriptor {
 public:
  FileDescriptor(FileCalls& calls, int fd) : calls_(&calls), fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept
      : calls_(other.calls_), fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&&) = delete;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) {
      calls_->Close(fd_);
    }
  }

  int get() const { return fd_; }
  // Closes now and returns what close returned; the error stays in errno.
  int Close() { return calls_->Close(std::exchange(fd_, -1)); }

 private:
  FileCalls* calls_;
  int fd_;
};

}  // namespace lw::platform
