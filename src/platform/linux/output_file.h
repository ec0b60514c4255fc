#pragma once
// Output files on the file system: the temporary file beside its place
// (unnamed where the file system can make one, so that a kill leaves
// nothing; else under a temporary name), renamed over the place once it is
// on the disc. Standard output's file is made in $TMPDIR and copied out.

#include "platform/linux/file_calls.h"
#include "platform/output_files.h"

namespace lw::platform {

class LinuxOutputFiles final : public OutputFiles {
 public:
  explicit LinuxOutputFiles(FileCalls& calls) : calls_(calls) {}
  std::variant<std::unique_ptr<OutputFile>, OutputProblem> Open(std::string_view path,
                                                                bool byName) override;

 private:
  FileCalls& calls_;
};

}  // namespace lw::platform
