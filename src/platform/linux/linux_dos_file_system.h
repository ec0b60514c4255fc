#pragma once
// DOS files over a Linux directory. Names are checked by the DOS rules and
// created in capitals; an existing file is found whatever the case of its
// name. A file whose mode has no write bit is read-only for the program,
// whoever runs it. Another program's lock (flock or fcntl) on a file is a
// sharing violation. Symbolic links are not followed.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_file_system.h"
#include "platform/linux/dos_error_from_errno.h"
#include "platform/linux/file_attributes.h"
#include "platform/linux/file_calls.h"
#include "platform/linux/rescue_copy.h"

namespace lw::platform {

// What kept a new file from taking an old one's place.
struct ReplaceSetback {
  int error = 0;
  FilePhase phase = FilePhase::kCreate;
  FileStep step = FileStep::kReplaceOpen;
  bool attributes = false;  // the new file cannot be given the old one's attributes
};

class LinuxDosFileSystem final : public DosFileSystem {
 public:
  // Works in `directory`, through the kernel's calls or through `calls`.
  // Rescue copies go where the environment says (rescue_copy.h), or to
  // `rescuePlaces`.
  explicit LinuxDosFileSystem(std::string directory = ".");
  LinuxDosFileSystem(std::string directory, FileCalls& calls);
  LinuxDosFileSystem(std::string directory, FileCalls& calls, RescuePlaces rescuePlaces);

  // Writes the contents to a new file beside the old one and renames it
  // over the old name once it is complete and flushed, then flushes the
  // directory. Where that cannot be done (no right to create a file in the
  // directory, no room for a second copy, a rename refused, an owner, group,
  // mode or ACL the new file cannot be given, an old file with other hard
  // links), an old file that may be written is rewritten in place.
  void ReplaceFile(std::string_view name, std::string_view contents) override;
  // In the state directory, else in the temporary directory (rescue_copy.h).
  RescueCopy KeepRescueCopy(std::string_view name, std::string_view contents) override;
  std::unique_ptr<RecordFile> OpenRecordFile(std::string_view name) override;

 private:
  // Nothing when the new file took `target`'s place.
  std::optional<ReplaceSetback> ReplaceWithNewFile(int directory,
                                                   const std::string& target,
                                                   const std::optional<FileAttributes>& kept,
                                                   std::string_view contents,
                                                   bool named = false);
  void RewriteInPlace(int directory, const std::string& existing, std::string_view contents);

  SystemFileCalls systemCalls_;
  FileCalls& calls_;
  std::string directory_;
  std::optional<RescuePlaces> rescuePlaces_;
};

}  // namespace lw::platform
