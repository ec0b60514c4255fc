#pragma once
// ScratchSpace as an unnamed temporary file in $TMPDIR (else /tmp), made
// when it is first written: no name another program could open or take,
// nothing left behind however the program ends. Through the file calls of
// the rest of the Linux file layer (file_calls.h).

#include <optional>

#include "platform/linux/file_calls.h"
#include "platform/linux/file_descriptor.h"
#include "platform/scratch_space.h"

namespace lw::platform {

class ScratchFile : public ScratchSpace {
 public:
  // Through the kernel's calls, or through `calls`.
  ScratchFile() : calls_(systemCalls_) {}
  explicit ScratchFile(FileCalls& calls) : calls_(calls) {}
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  std::optional<FileProblem> Append(std::string_view bytes) override;
  std::optional<FileProblem> Read(std::uint64_t offset, std::span<char> into) override;

 private:
  SystemFileCalls systemCalls_;
  FileCalls& calls_;
  std::optional<FileDescriptor> file_;
  std::uint64_t size_ = 0;
};

}  // namespace lw::platform
