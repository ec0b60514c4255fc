#pragma once
// Scratch space in memory, for the batch tool's tests: it can be made to
// fail from a given add on, as a full disc would.

#include <algorithm>
#include <string>

#include "platform/scratch_space.h"

namespace lw::batch::testing {

class MemoryScratch : public platform::ScratchSpace {
 public:
  std::optional<platform::FileProblem> Append(std::string_view bytes) override {
    ++appends;
    if (failFromAppend > 0 && appends >= failFromAppend) {
      return platform::FileProblem{"No space left on device"};
    }
    bytes_ += bytes;
    return std::nullopt;
  }
  std::optional<platform::FileProblem> Read(std::uint64_t offset, std::span<char> into) override {
    if (offset + into.size() > bytes_.size()) {
      return platform::FileProblem{"Input/output error"};
    }
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), into.size(), into.begin());
    return std::nullopt;
  }

  int appends = 0;
  int failFromAppend = 0;  // 0: never

 private:
  std::string bytes_;
};

}  // namespace lw::batch::testing
