#pragma once
// Which DOS error a Linux error stands for. The order text file and the
// purchase record file answer some errors differently, and an error can
// mean one thing while a file is created and another while it is written.

#include "platform/dos_file_system.h"

namespace lw::platform {

enum class FileWork : std::uint8_t { kReplace, kRecords };

enum class FilePhase : std::uint8_t {
  kOpen,    // the directory, or an existing file
  kCreate,  // a new directory entry: the new file, or its rename into place
  kLock,    // another program's lock
  kRead,
  kWrite,
  kFlush,
  kClose,
};

DosError DosErrorFromErrno(int error, FileWork work, FilePhase phase);

// Throws the FileFailure for the Linux `error` at `step`.
[[noreturn]] inline void FailWithErrno(int error, FileWork work, FilePhase phase, FileStep step) {
  ThrowFileFailure(DosErrorFromErrno(error, work, phase), step);
}

// Errors with which a file system says it keeps no locks at all.
bool LocksUnsupported(int error);

}  // namespace lw::platform
