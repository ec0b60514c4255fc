#pragma once
// The order that a save replaces, kept as a copy (rescue_copy.h) where its
// bytes differ from the new ones: before the new file takes its place, and
// before it is rewritten in place, so that whatever stops the save (a kill,
// a failing write) leaves the old order, the new one or the copy whole.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/file_calls.h"
#include "platform/linux/rescue_copy.h"

namespace lw::platform {

class ReplacedOrder {
 public:
  // `dosName` is the name saved under (code page 437), `entry` the file's
  // name in the directory; `bytes` what it holds, or nothing where it could
  // not be read.
  ReplacedOrder(FileCalls& calls,
                const RescuePlaces& places,
                std::string_view dosName,
                std::string entry,
                std::optional<std::string> bytes,
                std::string_view newBytes);

  // Whether there is something to keep: the file holds other bytes.
  bool differs() const { return differs_; }
  const std::optional<std::string>& bytes() const { return bytes_; }

  // Keeps the copy, once; true when it is kept or none is needed.
  bool Keep();
  // The save did not touch the file after all: the copy goes again.
  void Discard();
  // Adds the line that tells where the copy is (or why there is none) to `notes`.
  void Tell(std::vector<std::string>& notes) const;

 private:
  FileCalls& calls_;
  const RescuePlaces& places_;
  std::string dosName_;
  std::string entry_;
  std::optional<std::string> bytes_;
  bool differs_;
  std::optional<RescueCopy> copy_;
};

}  // namespace lw::platform
