#include "platform/linux/file_attributes.h"

#include <cerrno>

namespace lw::platform {
namespace {

constexpr const char* kAccessAcl = "system.posix_acl_access";
constexpr mode_t kModeBits = 07777;

// The file's access ACL: nothing when it has none (or its file system keeps
// none); false when it cannot be read.
bool ReadAcl(FileCalls& calls, int fd, std::optional<std::string>& acl) {
  acl.reset();
  for (int attempt = 0; attempt < 3; ++attempt) {
    const ssize_t size = calls.GetAttribute(fd, kAccessAcl, nullptr, 0);
    if (size < 0) {
      return errno == ENODATA || errno == EOPNOTSUPP;
    }
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t got = calls.GetAttribute(fd, kAccessAcl, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      acl = std::move(value);
      return true;
    }
    if (errno != ERANGE) {  // ERANGE: it grew meanwhile
      return false;
    }
  }
  return false;
}

}  // namespace

std::optional<FileAttributes> ReadFileAttributes(FileCalls& calls, int fd) {
  struct stat status {};
  if (calls.FileStatus(fd, &status) < 0) {
    return std::nullopt;
  }
  FileAttributes attributes{status.st_uid, status.st_gid, status.st_mode & kModeBits, {}};
  if (!ReadAcl(calls, fd, attributes.acl)) {
    return std::nullopt;
  }
  return attributes;
}

bool GiveFileAttributes(FileCalls& calls, int fd, const FileAttributes& wanted) {
  std::optional<FileAttributes> now = ReadFileAttributes(calls, fd);
  if (!now) {
    return false;
  }
  // The owner first: a change of owner clears the set-id bits.
  if ((now->owner != wanted.owner || now->group != wanted.group) &&
      calls.ChangeOwner(fd, wanted.owner, wanted.group) < 0) {
    return false;
  }
  if (wanted.acl) {
    if (calls.SetAttribute(fd, kAccessAcl, wanted.acl->data(), wanted.acl->size()) < 0) {
      return false;
    }
  } else if (now->acl && calls.RemoveAttribute(fd, kAccessAcl) < 0 && errno != ENODATA) {
    return false;  // one the directory's default ACL gave the new file
  }
  // The mode last: it sets the ACL's mask as the old file had it.
  if (calls.ChangeMode(fd, wanted.mode) < 0) {
    return false;
  }
  now = ReadFileAttributes(calls, fd);
  return now && *now == wanted;
}

}  // namespace lw::platform
