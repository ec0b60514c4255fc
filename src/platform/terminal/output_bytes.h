#pragma once
// The bytes of a frame as they are made: put into a buffer with a raw
// pointer, the few bytes of each piece copied without the bookkeeping of a
// string's append, the whole frame then handed to the terminal in one write.
// The buffer grows (rarely: a full frame in many colours) and is kept for
// the next frame.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace lw::platform {

class OutputBytes {
 public:
  explicit OutputBytes(std::size_t room = 4096)
      : buffer_(std::make_unique_for_overwrite<char[]>(room)),
        at_(buffer_.get()),
        end_(buffer_.get() + room) {}

  // A place with room for `count` bytes; the bytes put there are taken by
  // Advance() to the end of them.
  char* Room(std::size_t count) {
    if (count > static_cast<std::size_t>(end_ - at_)) {
      Grow(count);
    }
    return at_;
  }
  void Advance(char* end) { at_ = end; }

  void Put(std::string_view bytes) {
    char* at = Room(bytes.size());
    std::memcpy(at, bytes.data(), bytes.size());
    at_ = at + bytes.size();
  }

  std::string_view Bytes() const {
    return {buffer_.get(), static_cast<std::size_t>(at_ - buffer_.get())};
  }
  void Clear() { at_ = buffer_.get(); }

 private:
  void Grow(std::size_t count) {
    const auto used = static_cast<std::size_t>(at_ - buffer_.get());
    const auto room = std::max(2 * static_cast<std::size_t>(end_ - buffer_.get()), used + count);
    auto grown = std::make_unique_for_overwrite<char[]>(room);
    std::memcpy(grown.get(), buffer_.get(), used);
    buffer_ = std::move(grown);
    at_ = buffer_.get() + used;
    end_ = buffer_.get() + room;
  }

  std::unique_ptr<char[]> buffer_;
  char* at_;
  char* end_;
};

}  // namespace lw::platform
