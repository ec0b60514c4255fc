#include "platform/linux/dos_error_from_errno.h"

#include <cerrno>

namespace lw::platform {

DosError DosErrorFromErrno(int error, FileWork work, FilePhase phase) {
  if (phase == FilePhase::kLock && (error == EAGAIN || error == EWOULDBLOCK || error == EACCES)) {
    return DosError::kPermissionDenied;  // a sharing or lock violation
  }
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return DosError::kPathNotFound;
    case ENAMETOOLONG:
      return DosError::kBadFileName;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ELOOP:  // a symbolic link in the file's place
    case EBADF:  // a read of a file open for writing only, or the reverse
      return DosError::kPathFileAccessError;
    case EROFS:  // a write-protected disc
    case EAGAIN:
    case ETXTBSY:
    case EBUSY:
      return DosError::kPermissionDenied;
    case EMFILE:
    case ENFILE:
      // The record file's table has no entry for it and takes it as an
      // access error.
      return work == FileWork::kReplace ? DosError::kTooManyFiles : DosError::kPathFileAccessError;
    case EMLINK:
      return DosError::kTooManyFiles;
    case ENOSPC:
    case EDQUOT:
      // A new entry that does not fit means a full directory.
      return phase == FilePhase::kCreate ? DosError::kTooManyFiles : DosError::kDiskFull;
    case EFBIG:
      return DosError::kDiskFull;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return DosError::kDiskNotReady;
    case EUCLEAN:      // the file system is corrupted
    case EBADMSG:      // a checksum does not match
    case EMEDIUMTYPE:  // a medium of a kind that is not known
      return DosError::kDiskMediaError;
    default:
      return DosError::kDeviceIoError;
  }
}

bool LocksUnsupported(int error) {
  return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP;
}

}  // namespace lw::platform
