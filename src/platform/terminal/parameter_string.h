#pragma once
// A terminfo string with parameters (cup, cuf, setaf, ...), formatted for
// given numbers. The forms nearly every terminal has, literal text around
// "%p1%d" and "%p2%d" with an optional "%i", are formatted here, a few dozen
// instructions a move; any other template goes to the terminfo library's
// own formatter.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace lw::platform {

class ParameterString {
 public:
  ParameterString() = default;
  explicit ParameterString(std::string terminfoTemplate);

  bool Present() const { return !template_.empty(); }
  // Formatted here, without the terminfo library (cheap to format often).
  bool Simple() const { return simple_; }
  // Appends the string for parameters `p1` and `p2`.
  void Append(std::string& out, int p1, int p2 = 0) const;
  std::string Format(int p1, int p2 = 0) const;
  // How many bytes Append() gives, without making them for the usual forms.
  std::size_t Length(int p1, int p2 = 0) const;

 private:
  // A piece of the simple form: literal text, or a parameter in decimal.
  struct Piece {
    std::string text;
    int parameter = 0;  // 1 or 2 for a parameter, 0 for text
  };
  std::string template_;
  bool simple_ = false;
  bool increment_ = false;      // %i: both parameters counted from 1
  std::size_t textLength_ = 0;  // of the simple form's literal pieces
  // How often the simple form has each parameter: Length() counts digits
  // without walking the pieces, as the cursor moves ask it several times a move.
  std::array<std::size_t, 2> uses_{};
  std::vector<Piece> pieces_;
};

}  // namespace lw::platform
