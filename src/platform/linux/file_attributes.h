#pragma once
// What a replacement must keep of the file it replaces: its owner, group,
// mode and access control list. The list is read and written as the
// extended attribute the kernel keeps it in, so that no library is needed.

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/linux/file_calls.h"

namespace lw::platform {

struct FileAttributes {
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;                 // permissions and the set-id and sticky bits
  std::optional<std::string> acl;  // the access ACL, where the file has one
  friend bool operator==(const FileAttributes&, const FileAttributes&) = default;
};

// The attributes of the open file `fd`, or nothing when they cannot all be
// read.
std::optional<FileAttributes> ReadFileAttributes(FileCalls& calls, int fd);

// Gives the open file `fd` exactly `wanted`; false when it does not have
// them all afterwards (another user's owner, a group the user is not in, a
// file system without ACLs).
bool GiveFileAttributes(FileCalls& calls, int fd, const FileAttributes& wanted);

}  // namespace lw::platform
