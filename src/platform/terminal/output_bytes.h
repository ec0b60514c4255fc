#pragma once
// The bytes of a frame as they are made: put into a fixed buffer with a raw
// pointer, the few bytes of each piece copied without the bookkeeping of a
// string's append, and handed to the frame's string in one append when the
// buffer fills or the frame is done.

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace lw::platform {

class OutputBytes {
 public:
  static constexpr std::size_t kSize = 4096;

  explicit OutputBytes(std::string& sink) : sink_(sink) {}
  OutputBytes(const OutputBytes&) = delete;
  OutputBytes& operator=(const OutputBytes&) = delete;
  ~OutputBytes() { Flush(); }

  // A place with room for `count` bytes (at most kSize); the bytes put there
  // are taken by Advance() to the end of them.
  char* Room(std::size_t count) {
    if (count > static_cast<std::size_t>(buffer_.data() + kSize - at_)) {
      Flush();
    }
    return at_;
  }
  void Advance(char* end) { at_ = end; }

  void Put(std::string_view bytes) {
    if (bytes.size() > kSize) {
      Flush();
      sink_.append(bytes);
      return;
    }
    char* at = Room(bytes.size());
    std::memcpy(at, bytes.data(), bytes.size());
    at_ = at + bytes.size();
  }

  // Hands the bytes so far to the frame's string.
  void Flush() {
    sink_.append(buffer_.data(), at_);
    at_ = buffer_.data();
  }

 private:
  std::array<char, kSize> buffer_;
  char* at_ = buffer_.data();
  std::string& sink_;
};

}  // namespace lw::platform
