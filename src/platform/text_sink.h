#pragma once
// Where a mode without the terminal writes as it goes: standard output or
// standard error, or a string in a test.

#include <string>
#include <string_view>

namespace lw::platform {

class TextSink {
 public:
  virtual ~TextSink() = default;
  // False when the text could not be written (a full disc, a closed pipe);
  // the sink keeps the reason.
  virtual bool Write(std::string_view text) = 0;
};

// A sink that keeps what is written, for tests and for texts made whole
// before they are written.
class StringSink : public TextSink {
 public:
  bool Write(std::string_view text) override {
    text_ += text;
    return true;
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace lw::platform
