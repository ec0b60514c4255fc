#pragma once
// DOS files over a Linux directory. Names are checked by the DOS rules and
// created in capitals; an existing file is found whatever the case of its
// name. A file whose mode has no write bit is read-only for the program,
// whoever runs it. Another program's lock (flock or fcntl) on a file is a
// sharing violation. Symbolic links are not followed.

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

class ReplacedOrder;

class LinuxDosFileSystem final : public DosFileSystem {
 public:
  // Works in `directory`, through the kernel's calls or through `calls`.
  // Copies go where the environment says (rescue_copy.h), or to
  // `rescuePlaces`.
  explicit LinuxDosFileSystem(std::string directory = ".");
  LinuxDosFileSystem(std::string directory, FileCalls& calls);
  LinuxDosFileSystem(std::string directory, FileCalls& calls, RescuePlaces rescuePlaces);

  // Writes the contents to a new file beside the old one and renames it
  // over the old name once it is complete and flushed, then flushes the
  // directory. Where that cannot be done (no right to create a file in the
  // directory, no room for a second copy, a rename refused, an owner, group,
  // mode or ACL the new file cannot be given, an old file with other hard
  // links), an old file that may be written is rewritten in place: the new
  // bytes written over the old ones from the start and flushed, and only
  // then the file cut where it was longer. An old file whose bytes differ
  // from the new ones is kept as a copy first (replaced_order.h); without
  // that copy it is not rewritten in place.
  void ReplaceFile(std::string_view name, std::string_view contents) override;
  // In the state directory, else in the temporary directory (rescue_copy.h).
  RescueCopy KeepRescueCopy(std::string_view name, std::string_view contents) override;
  std::unique_ptr<RecordFile> OpenRecordFile(std::string_view name) override;

  // The lines to write on standard error when the program ends: where the
  // orders that saves replaced are kept, or why one could not be kept.
  const std::vector<std::string>& EndNotes() const { return endNotes_; }

 private:
  // The directory as it was when its stale temporary files were last removed.
  struct DirectoryStamp {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const DirectoryStamp& other) const;
  };

  RescuePlaces Places() const;
  // Removes the temporary files that saves no longer running left, unless
  // the directory is unchanged since the last time: listing a large
  // directory costs more than the rest of a save.
  void RemoveStaleTemporaryFilesOnce(int directory);
  void RememberDirectory(int directory);
  // Nothing when the new file took `target`'s place. `replaced` is kept
  // just before it does.
  std::optional<ReplaceSetback> ReplaceWithNewFile(int directory,
                                                   const std::string& target,
                                                   const std::optional<FileAttributes>& kept,
                                                   std::string_view contents,
                                                   ReplacedOrder* replaced,
                                                   bool named = false);
  void RewriteInPlace(int directory,
                      const std::string& existing,
                      std::string_view contents,
                      ReplacedOrder& replaced);

  SystemFileCalls systemCalls_;
  FileCalls& calls_;
  std::string directory_;
  std::optional<RescuePlaces> rescuePlaces_;
  std::optional<DirectoryStamp> swept_;
  std::vector<std::string> endNotes_;
};

}  // namespace lw::platform
