#pragma once
// Rounding half up, the rule of both picture mask operations (FormatWithMask
// and PrintWithMask).

namespace lw::screen {

// Rounding half up, one digit at a time from the right: the first digit left
// out decides the carry into the last one kept, and each digit passes its
// carry on to the next one to the left.
class HalfUpRounding {
 public:
  explicit HalfUpRounding(int firstDigitLeftOut) : carry_(firstDigitLeftOut >= 5 ? 1 : 0) {}
  // The character that stands for `digit` once the carry from the right is added.
  char Next(int digit) {
    const int sum = digit + carry_;
    carry_ = sum / 10;
    return static_cast<char>('0' + sum % 10);
  }
  // A carry out of the leftmost digit: a new leading 1.
  bool Carries() const { return carry_ != 0; }

 private:
  int carry_;
};

}  // namespace lw::screen
