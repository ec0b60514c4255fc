/*
 * Settles at construction whether a file's old bytes differ from the new ones, and copies them
 * elsewhere on request. Keep stores its outcome in copy_, which Discard and Tell read, so both
 * find nothing to act on until Keep has run for a differing file.
 */
#include "platform/linux/replaced_order.h"

#include <fcntl.h>

namespace lw::platform {

// Bytes that could not be read count as different. differs_ is declared after bytes_, so it
// compares the filled member, not the parameter already moved from.
ReplacedOrder::ReplacedOrder(FileCalls& calls,
                             const RescuePlaces& places,
                             std::string_view dosName,
                             std::string entry,
                             std::optional<std::string> bytes,
                             std::string_view newBytes)
    : calls_(calls),
      places_(places),
      dosName_(dosName),
      entry_(std::move(entry)),
      bytes_(std::move(bytes)),
      differs_(!bytes_ || *bytes_ != newBytes) {}

bool ReplacedOrder::Keep() {
  if (!differs_) {
    return true;
  }
  // A failure is stored too: until Discard, a second call repeats the first answer without another
  // attempt.
  if (!copy_) {
    copy_ = bytes_ ? KeepReplacedCopy(calls_, places_, dosName_, *bytes_)
                   : RescueCopy{false, {}, "the file could not be read"};
  }
  return copy_->kept;
}

void ReplacedOrder::Discard() {
  if (copy_ && copy_->kept) {
    calls_.UnlinkAt(AT_FDCWD, copy_->place.c_str());
  }
  copy_.reset();
}

void ReplacedOrder::Tell(std::vector<std::string>& notes) const {
  if (!copy_) {
    return;
  }
  const std::string what = "ledgerwright: the order that " + entry_ + " held before the save ";
  notes.push_back(copy_->kept ? what + "is kept in " + copy_->place
                              : what + "could not be kept: " + copy_->reason);
}

}  // namespace lw::platform
