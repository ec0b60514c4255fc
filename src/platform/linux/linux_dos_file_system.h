#pragma once
// DOS files over a Linux directory. Names are checked by the DOS rules and
// created in capitals; an existing file is found whatever the case of its
// name. A file whose mode has no write bit is read-only for the program,
// whoever runs it. Another program's lock (flock or fcntl) on a file is a
// sharing violation. Symbolic links are not followed.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos_file_system.h"
#include "platform/linux/file_calls.h"

namespace lw::platform {

class LinuxDosFileSystem final : public DosFileSystem {
 public:
  // Works in `directory`, through the kernel's calls or through `calls`.
  explicit LinuxDosFileSystem(std::string directory = ".");
  LinuxDosFileSystem(std::string directory, FileCalls& calls);

  // Writes the contents to a new file beside the old one and renames it
  // over the old name once it is complete and flushed.
  void ReplaceFile(std::string_view name, std::string_view contents) override;
  std::unique_ptr<RecordFile> OpenRecordFile(std::string_view name) override;

 private:
  SystemFileCalls systemCalls_;
  FileCalls& calls_;
  std::string directory_;
  std::uint32_t temporaryCount_ = 0;
};

}  // namespace lw::platform
