#pragma once
// The keyboard as the field editor reads it, with one thing to be done
// when the next key arrives (before the editor acts on it): a notice stays
// on the screen until the user presses a key.

#include <functional>
#include <utility>

#include "platform/keyboard.h"

namespace lw::app {

class NextKeyWatch final : public platform::Keyboard {
 public:
  explicit NextKeyWatch(platform::Keyboard& keyboard) : keyboard_(keyboard) {}

  // Kept whole: called through the base, it would otherwise be unrolled
  // into itself on the guess that the keyboard it wraps is another watch.
  [[gnu::noinline]] platform::KeyPress ReadKey() override {
    const platform::KeyPress key = keyboard_.ReadKey();
    if (onNextKey_) [[unlikely]] {
      ActOnNextKey();
    }
    return key;
  }
  void DropTypedKeys() override { keyboard_.DropTypedKeys(); }
  void OnNextKey(std::function<void()> act) { onNextKey_ = std::move(act); }

 private:
  // Apart from ReadKey, which then holds no function of its own for every key.
  [[gnu::noinline]] void ActOnNextKey() {
    const std::function<void()> act = std::exchange(onNextKey_, nullptr);
    act();
  }

  platform::Keyboard& keyboard_;
  std::function<void()> onNextKey_;
};

}  // namespace lw::app
