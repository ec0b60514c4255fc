#pragma once
// ScratchSpace as an unnamed temporary file in $TMPDIR (else /tmp), made
// when it is first written: no name another program could open or take,
// nothing left behind however the program ends.

#include "platform/scratch_space.h"

namespace lw::platform {

class ScratchFile : public ScratchSpace {
 public:
  ScratchFile() = default;
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile() override;

  std::optional<FileProblem> Append(std::string_view bytes) override;
  std::optional<FileProblem> Read(std::uint64_t offset, std::span<char> into) override;

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace lw::platform
