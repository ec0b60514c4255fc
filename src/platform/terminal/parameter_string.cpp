/*
 * Splits a terminfo template once, at construction, into literal and parameter pieces, so that
 * later calls only join text and digits. Append() and Length() both work from those pieces and the
 * totals counted with them, and must agree on the byte count. A template with any other % form
 * keeps no pieces, and each call then hands the whole of it to tiparm.
 */
#include "platform/terminal/parameter_string.h"

#include <term.h>  // a macro for every capability name: no name here may be one

#include <algorithm>
#include <array>
#include <charconv>

namespace lw::platform {

ParameterString::ParameterString(std::string terminfoTemplate)
    : template_(std::move(terminfoTemplate)) {
  simple_ = true;
  std::string text;
  // A %i after a parameter, or a second one, falls through to the library's formatter.
  bool sawParameter = false;  // %i must come before the parameters it counts
  const std::string_view t = template_;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] != '%') {
      text.push_back(t[i]);
      continue;
    }
    const std::string_view rest = t.substr(i);
    if (rest.starts_with("%%")) {
      text.push_back('%');
      i += 1;
    } else if (rest.starts_with("%i") && !sawParameter && !increment_) {
      increment_ = true;
      i += 1;
    } else if (rest.starts_with("%p1%d") || rest.starts_with("%p2%d")) {
      if (!text.empty()) {
        pieces_.push_back({std::move(text), 0});
        text.clear();
      }
      pieces_.push_back({"", rest[2] - '0'});
      sawParameter = true;
      // With the loop's own step this passes all five characters of "%p1%d".
      i += 4;
    } else {
      simple_ = false;
      pieces_.clear();
      return;
    }
  }
  if (!text.empty()) {
    pieces_.push_back({std::move(text), 0});
  }
  // For Esc [ %i %p1%d ; %p2%d H the literals total 4 bytes and each parameter is used once.
  for (const Piece& piece : pieces_) {
    textLength_ += piece.text.size();
    if (piece.parameter != 0) {
      ++uses_[static_cast<std::size_t>(piece.parameter - 1)];
    }
  }
}

void ParameterString::Append(std::string& out, int p1, int p2) const {
  if (!simple_) {
    if (const char* formatted = tiparm(template_.c_str(), p1, p2)) {
      out += formatted;
    }
    return;
  }
  const int offset = increment_ ? 1 : 0;
  // Made in a buffer and appended once where it fits, as a move or a colour does.
  constexpr std::size_t kDigitsEach = 12;
  std::array<char, 64> buffer;
  // The test takes the worst case, 12 characters being enough for any 32-bit int with its sign, so
  // the copying below needs no checks of its own. The cursor move above needs at most 4 + 24 = 28
  // of the 64.
  if (textLength_ + kDigitsEach * (uses_[0] + uses_[1]) > buffer.size()) {
    for (const Piece& piece : pieces_) {
      if (piece.parameter == 0) {
        out += piece.text;
        continue;
      }
      char digits[kDigitsEach];
      const int value = (piece.parameter == 1 ? p1 : p2) + offset;
      out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    }
    return;
  }
  char* end = buffer.data();
  for (const Piece& piece : pieces_) {
    if (piece.parameter == 0) {
      end = std::copy(piece.text.begin(), piece.text.end(), end);
    } else {
      const int value = (piece.parameter == 1 ? p1 : p2) + offset;
      end = std::to_chars(end, end + kDigitsEach, value).ptr;
    }
  }
  out.append(buffer.data(), end);
}

std::size_t ParameterString::Length(int p1, int p2) const {
  if (!simple_) {
    return Format(p1, p2).size();
  }
  // Rows, columns and colours have one to three digits; anything else is formatted.
  const int offset = increment_ ? 1 : 0;
  // Right only for 0 to 999, so each caller checks the value after the increment: 999 with %i is
  // 1000 and gets formatted.
  const auto digits = [](int value) -> std::size_t { return value < 10 ? 1 : value < 100 ? 2 : 3; };
  std::size_t length = textLength_;
  if (uses_[0] != 0) {
    const int value = p1 + offset;
    if (value < 0 || value >= 1000) {
      return Format(p1, p2).size();
    }
    length += uses_[0] * digits(value);
  }
  if (uses_[1] != 0) {
    const int value = p2 + offset;
    if (value < 0 || value >= 1000) {
      return Format(p1, p2).size();
    }
    length += uses_[1] * digits(value);
  }
  return length;
}

std::string ParameterString::Format(int p1, int p2) const {
  std::string out;
  Append(out, p1, p2);
  return out;
}

}  // namespace lw::platform
