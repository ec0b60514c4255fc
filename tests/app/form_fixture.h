#pragma once
// A whole program on the headless PC, driven by keys.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "app/program.h"
#include "platform/headless/headless_pc.h"

namespace lw::app::testing {

namespace keys = platform::keys;

class FormTest : public ::testing::Test {
 protected:
  platform::HeadlessPc pc;
  Program program{pc.pc()};

  // Types text and then presses Enter.
  void Accept(std::string_view text) {
    pc.keyboard.Type(text);
    pc.keyboard.Push(keys::kEnter);
  }
  void Press(platform::KeyPress key, int times = 1) {
    for (int i = 0; i < times; ++i)
      pc.keyboard.Push(key);
  }
  // Checks the screen when the program waits for the key after those pushed so far.
  void Then(std::function<void()> check) { pc.keyboard.PushCheck(std::move(check)); }
  // Runs until the scripted keys are used up.
  ProgramResult Run() { return program.Run(); }
  std::string Text(int row, int column, int width) {
    std::string text;
    for (int c = column; c < column + width; ++c) {
      text.push_back(static_cast<char>(pc.video.CharAt(row, c)));
    }
    return text;
  }
  std::string Row(int row) { return Text(row, 1, 80); }
  int Attr(int row, int column) { return pc.video.AttrAt(row, column); }
  // The cursor as the editor shows it, rows and columns from 1.
  std::pair<int, int> Cursor() {
    const platform::CursorPosition cursor = pc.video.VisibleCursor();
    return {cursor.row + 1, cursor.column + 1};
  }
  // Enter through the 15 header fields, leaving them blank.
  void SkipHeader() { Press(keys::kEnter, 15); }
  // Two Enters per item clear it: the catalogue number, then the blank quantity.
  void SkipItems(int count) { Press(keys::kEnter, 2 * count); }
};

}  // namespace lw::app::testing
