#pragma once
// Room for bytes a mode writes and reads back within one run (the rows of a
// listing kept until they can be written in date order): a temporary file
// nothing else can see, gone when the program ends.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/read_only_files.h"

namespace lw::platform {

class ScratchSpace {
 public:
  virtual ~ScratchSpace() = default;
  // Adds `bytes` after those added before; the first add makes the room.
  virtual std::optional<FileProblem> Append(std::string_view bytes) = 0;
  // Fills `into` with the bytes added from `offset` on.
  virtual std::optional<FileProblem> Read(std::uint64_t offset, std::span<char> into) = 0;
};

}  // namespace lw::platform
