#pragma once
// DOS-style files in the current directory: 8 + 3 names kept in capitals,
// failures reported as the DOS error they stand for.

namespace lw::platform {

class DosFileSystem {
 public:
  virtual ~DosFileSystem() = default;
};

}  // namespace lw::platform
