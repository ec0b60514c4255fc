#pragma once
// The new file of a save while it is written: unnamed (O_TMPFILE) where the
// file system can make such a file, so that a save killed on the way leaves
// nothing; else under a temporary name (temporary_file_names.h). It holds a
// lock on itself, so that no other save takes it for a stale one, and is
// removed unless it is committed.

#include <string>

#include "platform/linux/file_calls.h"

namespace lw::platform {

class ReplacementFile {
 public:
  ReplacementFile(FileCalls& calls, int directory) : calls_(calls), directory_(directory) {}
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates it with `mode` (less the umask), unnamed unless `named`. Returns
  // 0, or the error that refused it; a taken temporary name is never one.
  int Create(mode_t mode, bool named);
  int fd() const { return fd_; }
  bool unnamed() const { return unnamed_; }
  // The temporary name in the directory, while it has one.
  const std::string& name() const { return name_; }

  // Gives it the name `target`, replacing the file of that name when there
  // is one. Returns 0 or the error (ENOENT from an unnamed file: it cannot be
  // linked in here).
  int Commit(const std::string& target, bool replacing);

 private:
  int LinkUnderTemporaryName();

  FileCalls& calls_;
  int directory_;
  int fd_ = -1;
  bool unnamed_ = false;
  std::string name_;  // the temporary name, while it has one
};

}  // namespace lw::platform
