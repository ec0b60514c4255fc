/*
 * Turns a failed file step into an exception, and supplies the answers of a machine without a
 * disc. ThrowFileFailure joins two lookups, the error's text and the step's segment and offset,
 * into one FileFailure. The base class's replace and open operations go through it, while its
 * rescue copy reports failure in its result.
 */
#include "platform/dos_file_system.h"

#include <array>
#include <string>

#include "platform/program_end.h"

namespace lw::platform {
namespace {

struct StepAddress {
  FileStep step;
  FileAddress address;
};

// Segment 0001 is the order text file, 0002 the purchase record file.
constexpr std::array kStepAddresses{
    StepAddress{FileStep::kReplaceOpen, {0x0001, 0x0003}},
    StepAddress{FileStep::kReplaceWrite, {0x0001, 0x0005}},
    StepAddress{FileStep::kReplaceFlush, {0x0001, 0x0007}},
    StepAddress{FileStep::kReplaceCommit, {0x0001, 0x0009}},
    StepAddress{FileStep::kRecordOpen, {0x0002, 0x0003}},
    StepAddress{FileStep::kRecordLength, {0x0002, 0x0005}},
    StepAddress{FileStep::kRecordRead, {0x0002, 0x0007}},
    StepAddress{FileStep::kRecordWrite, {0x0002, 0x0009}},
    StepAddress{FileStep::kRecordFlush, {0x0002, 0x000B}},
    StepAddress{FileStep::kRecordClose, {0x0002, 0x000D}},
    StepAddress{FileStep::kRecordNumber, {0x0002, 0x000F}},
};

}  // namespace

std::string_view DosErrorText(DosError error) {
  switch (error) {
    case DosError::kBadFileName:
      return "Bad file name";
    case DosError::kPathNotFound:
      return "Path not found";
    case DosError::kPathFileAccessError:
      return "Path/File access error";
    case DosError::kPermissionDenied:
      return "Permission denied";
    case DosError::kTooManyFiles:
      return "Too many files";
    case DosError::kDiskNotReady:
      return "Disk not ready";
    case DosError::kDiskMediaError:
      return "Disk-media error";
    case DosError::kDeviceIoError:
      return "Device I/O error";
    case DosError::kDiskFull:
      return "Disk full";
  }
  // Reached only by a value outside the enumeration, since the switch has a case for each
  // enumerator.
  return "Device I/O error";
}

FileAddress AddressOf(FileStep step) {
  for (const StepAddress& entry : kStepAddresses) {
    if (entry.step == step) {
      return entry.address;
    }
  }
  // Each step has a row in the table; one added to the enumeration without a row would get
  // 0000:0000 here.
  return {};
}

void ThrowFileFailure(DosError error, FileStep step) {
  const FileAddress address = AddressOf(step);
  throw FileFailure{std::string(DosErrorText(error)), address.segment, address.offset};
}

void DosFileSystem::ReplaceFile(std::string_view, std::string_view) {
  ThrowFileFailure(DosError::kDiskNotReady, FileStep::kReplaceOpen);
}

// Nothing is thrown here, so the caller has to look at kept to learn that the copy failed.
RescueCopy DosFileSystem::KeepRescueCopy(std::string_view, std::string_view) {
  return {false, {}, "there is no disc"};
}

// Needs no return statement because ThrowFileFailure is noreturn; the failure carries "Disk not
// ready" and the address 0002:0003.
std::unique_ptr<RecordFile> DosFileSystem::OpenRecordFile(std::string_view) {
  ThrowFileFailure(DosError::kDiskNotReady, FileStep::kRecordOpen);
}

}  // namespace lw::platform
