#pragma once
// A file of records over a Linux descriptor. Reads go through a read-ahead
// window, so that reading record after record costs one system call per
// window, not per record. Every write is flushed and can be undone: a write
// that fails is undone at once, and the writes of a file that is given up
// without Close() are undone when it is destroyed, a file the open created
// removed. A write past the end the store saw goes where the file ends at
// that instant, so that a record another program appended meanwhile (one
// that takes no lock) is never overwritten, and an undo never cuts off
// bytes that are not its own.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_file_system.h"
#include "platform/linux/file_calls.h"
#include "platform/linux/file_descriptor.h"

namespace lw::platform {

struct RecordFileAccess {
  bool readable = true;
  bool created = false;                  // the open made the file
  std::optional<DosError> writeRefusal;  // why a write is refused, when it is
};

class LinuxRecordFile final : public RecordFile {
 public:
  static constexpr std::size_t kWindowSize = 256 * 1024;
  // Below this, mapping the file and faulting its pages in costs more than
  // reading it (measured with bench/store_search_bench): View() stays empty.
  static constexpr std::uint64_t kSmallestMapped = 4 * 1024 * 1024;

  LinuxRecordFile(FileCalls& calls,
                  FileDescriptor directory,
                  std::string name,
                  int fd,
                  RecordFileAccess access);
  ~LinuxRecordFile() override;

  // Takes the file for this program alone: fails when another holds a lock.
  void Lock();

  std::uint64_t Length() override;
  // Mapped shared and read-only; the kernel maps the pages around each one
  // touched, so a search that looks at every record faults rarely.
  std::span<const std::uint8_t> View() override;
  std::size_t Read(std::uint64_t offset, std::span<std::uint8_t> into) override;
  void Write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
  void Close() override;

 private:
  struct Undo {
    std::uint64_t offset = 0;         // where the record went
    std::vector<std::uint8_t> bytes;  // what stood there before, up to the old end
    std::uint64_t lengthBefore = 0;   // the file's length just before the write
    std::size_t written = 0;          // how much of the record was written
  };
  std::size_t ReadDirect(std::uint64_t offset,
                         std::uint8_t* into,
                         std::size_t count,
                         FileStep step);
  // The record's bytes appended, or written where `undo` says; a failure
  // undoes what was written.
  void PutBytes(Undo& undo, std::span<const std::uint8_t> bytes, bool append);
  // The bytes written (and a new file's entry) on the disc; a failure undoes
  // the write.
  void FlushWrite(const Undo& undo);
  void UndoWrite(const Undo& undo);
  void PutBack(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  void GiveBack();
  void Unmap();

  FileCalls& calls_;
  FileDescriptor directory_;
  std::string name_;
  int fd_;
  RecordFileAccess access_;
  std::uint64_t length_ = 0;
  std::vector<Undo> undo_;
  void* mapping_ = nullptr;
  std::size_t mappedLength_ = 0;
  std::vector<std::uint8_t> window_;
  std::uint64_t windowStart_ = 0;
  std::size_t windowFill_ = 0;
};

}  // namespace lw::platform
