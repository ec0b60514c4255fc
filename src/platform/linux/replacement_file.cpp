/*
 * Carries a new file from creation to its final name. Create leaves a descriptor open on an
 * unnamed file or on one under a temporary name, and Commit then links or renames that file to the
 * target. name_ records what has to be removed: it is set once a temporary name exists and cleared
 * when the rename succeeds, so the destructor unlinks only an uncommitted file.
 */
#include "platform/linux/replacement_file.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "platform/linux/temporary_file_names.h"

namespace lw::platform {
namespace {

constexpr int kNameAttempts = 100;

}  // namespace

ReplacementFile::~ReplacementFile() {
  if (!name_.empty()) {
    calls_.UnlinkAt(directory_, name_.c_str());
  }
  if (fd_ >= 0) {
    calls_.Close(fd_);
  }
}

int ReplacementFile::Create(mode_t mode, bool named) {
  if (!named) {
    fd_ = calls_.OpenAt(directory_, ".", O_WRONLY | O_TMPFILE | O_NONBLOCK, mode);
    if (fd_ >= 0) {
      unnamed_ = true;
      calls_.LockWhole(fd_, LOCK_EX);
      return 0;
    }
    if (!NoUnnamedFiles(errno)) {
      return errno;
    }
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = NewTemporaryFileName();
    fd_ = calls_.OpenAt(directory_, name.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK, mode);
    if (fd_ >= 0) {
      name_ = name;
      calls_.LockWhole(fd_, LOCK_EX);
      return 0;
    }
    // EEXIST means only that this name is taken, so another is tried; other errors would meet the
    // next name too.
    if (errno != EEXIST) {
      return errno;
    }
  }
  return EEXIST;
}

int ReplacementFile::LinkUnderTemporaryName() {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = NewTemporaryFileName();
    if (calls_.LinkOpenFile(fd_, directory_, name.c_str()) == 0) {
      name_ = name;
      return 0;
    }
    if (errno != EEXIST) {
      return errno;
    }
  }
  return EEXIST;
}

int ReplacementFile::Commit(const std::string& target, bool replacing) {
  // After a failed rename name_ is still set, so a further Commit skips the linking and renames
  // again.
  if (unnamed_ && name_.empty()) {
    // A new name is linked in directly; a name taken meanwhile is replaced
    // as an old file is.
    if (!replacing) {
      if (calls_.LinkOpenFile(fd_, directory_, target.c_str()) == 0) {
        unnamed_ = false;
        return 0;
      }
      // A link never replaces an existing file, but a rename does, hence the detour through a
      // temporary name.
      if (errno != EEXIST) {
        return errno;
      }
    }
    if (const int error = LinkUnderTemporaryName(); error != 0) {
      return error;
    }
  }
  if (calls_.RenameAt(directory_, name_.c_str(), target.c_str()) < 0) {
    return errno;
  }
  name_.clear();
  unnamed_ = false;
  return 0;
}

}  // namespace lw::platform
