#pragma once
// DOS-style files in the current directory: 8 + 3 names kept in capitals,
// failures reported as the DOS error they stand for.
//
// Every failing step throws FileFailure (platform/program_end.h) with the
// error's text and the step's own address, and leaves the files as they were
// before the operation began.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace lw::platform {

// The DOS errors that a file operation of the program can end with.
enum class DosError : std::uint8_t {
  kBadFileName,
  kPathNotFound,
  kPathFileAccessError,
  kPermissionDenied,
  kTooManyFiles,
  kDiskNotReady,
  kDiskMediaError,
  kDeviceIoError,
  kDiskFull,
};

// The message text of an error, as the program shows it ("Disk full").
std::string_view DosErrorText(DosError error);

// The steps at which a file operation can fail. Each has its own address in
// the failure message, so that the message tells which step failed.
enum class FileStep : std::uint8_t {
  // Replacing a whole file (the order text file).
  kReplaceOpen,    // the name, the file it replaces, the new file
  kReplaceWrite,   // the contents
  kReplaceFlush,   // the contents on the disc
  kReplaceCommit,  // the new file takes the old one's place
  // The purchase record file.
  kRecordOpen,
  kRecordLength,
  kRecordRead,
  kRecordWrite,
  kRecordFlush,
  kRecordClose,
  kRecordNumber,  // no record number is left for a new record
};

struct FileAddress {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};
FileAddress AddressOf(FileStep step);

// Throws the FileFailure for `error` at `step`.
[[noreturn]] void ThrowFileFailure(DosError error, FileStep step);

// A file open as fixed-length records. Destroying it without Close() (a
// store that failed on the way) gives the file back as it was found: bytes
// written are undone, and a file that the open created is removed.
class RecordFile {
 public:
  virtual ~RecordFile() = default;
  virtual std::uint64_t Length() = 0;
  // The whole file as it was when it was opened, mapped into memory and
  // valid until Close() or the end of the object; empty where the file
  // cannot be mapped (an empty file, one open for writing only, a file
  // system without mappings) or is too small for a mapping to pay: the
  // caller then reads.
  virtual std::span<const std::uint8_t> View() { return {}; }
  // Reads up to into.size() bytes at `offset`; returns how many were read,
  // fewer only at the end of the file.
  virtual std::size_t Read(std::uint64_t offset, std::span<std::uint8_t> into) = 0;
  // Writes all of `bytes` at `offset` and flushes them to the disc; on a
  // failure the file keeps its length and every byte it had before the call.
  // Bytes that reach past the end of the file as it was opened go where the
  // file ends by then (on a multiple of their length), should another
  // program have appended meanwhile.
  virtual void Write(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
  // Ends the work with the file: what was written stays.
  virtual void Close() = 0;
};

// Where a rescue copy went, or why it could not be kept.
struct RescueCopy {
  bool kept = false;
  std::string place;   // the copy's full name, when kept
  std::string reason;  // why not, when not kept
};

// The default operations belong to a PC without a disc drive: each fails
// with "Disk not ready".
class DosFileSystem {
 public:
  virtual ~DosFileSystem() = default;

  // Creates the file `name`, or replaces the file of that name, with
  // `contents`. Where it can, the new file takes the old one's place only
  // once all its bytes are on the disc, so that after a failure the old file
  // is untouched; where that cannot be done and the old file may be written,
  // the old file is rewritten in place (cut to length 0, then written).
  virtual void ReplaceFile(std::string_view name, std::string_view contents);

  // Keeps `contents`, meant for the file `name`, in a new file of the
  // user's own outside the current directory, never replacing one.
  virtual RescueCopy KeepRescueCopy(std::string_view name, std::string_view contents);

  // Opens `name` for reading and writing records, creating it empty when it
  // does not exist. Where that is refused it is opened for writing only, and
  // where that is refused too for reading only, so that a read-only file can
  // still be searched: its first Write fails. Another program's lock on the
  // file fails the open.
  virtual std::unique_ptr<RecordFile> OpenRecordFile(std::string_view name);
};

}  // namespace lw::platform
