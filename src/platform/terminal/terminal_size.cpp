/*
 * Turns a terminal's size into text and escape bytes, holding no state and sending nothing itself.
 * The notice functions word the shortage against the screen size and cut it to the room there is.
 * The other two serve the window request: one works out the size to ask for, and the other encodes
 * that size, or the old one when it is given back.
 */
#include "platform/terminal/terminal_size.h"

#include <algorithm>
#include <array>

namespace lw::platform {

std::string TooSmallNotice(TerminalSize has) {
  const std::string need = std::to_string(kScreenSize.columns) + " columns by " +
                           std::to_string(kScreenSize.rows) + " rows";
  const std::string have = std::to_string(has.columns) + " by " + std::to_string(has.rows);
  const std::string figures = std::to_string(kScreenSize.columns) + "x" +
                              std::to_string(kScreenSize.rows) + "; has " +
                              std::to_string(has.columns) + "x" + std::to_string(has.rows);
  const std::array<std::string, 3> forms = {
      "Ledgerwright needs " + need + "; the terminal has " + have, "Ledgerwright needs " + figures,
      "Needs " + figures};
  const auto width = static_cast<std::size_t>(std::max(has.columns, 1));
  // Longest form first: at 60 columns by 20 rows the sentence takes 67 characters, so the
  // 35-character form is chosen.
  for (const std::string& form : forms) {
    if (form.size() <= width) {
      return form;
    }
  }
  return forms.back().substr(0, width);
}

namespace {

// "one row", "2 rows" and the like.
std::string Count(int count, const char* one, const char* many) {
  return (count == 1 ? std::string("one ") + one : std::to_string(count) + " " + many);
}

}  // namespace

std::vector<std::string> TooSmallNoticeLines(TerminalSize has) {
  std::string todo;
  if (has.rows < kScreenSize.rows) {
    todo = Count(kScreenSize.rows - has.rows, "row", "rows") + " taller";
  }
  if (has.columns < kScreenSize.columns) {
    // 20 rows and 79 columns give "5 rows taller and one column wider".
    todo += (todo.empty() ? "" : " and ") +
            Count(kScreenSize.columns - has.columns, "column", "columns") + " wider";
  }
  const std::string size =
      std::to_string(kScreenSize.columns) + "x" + std::to_string(kScreenSize.rows);
  const auto width = static_cast<std::size_t>(std::max(has.columns, 1));
  std::string advice = "Make the window " + todo + " (for xterm: xterm -geometry " + size + ").";
  if (advice.size() > width) {
    advice = "Make the window " + todo + ".";
  }
  std::vector<std::string> lines = {TooSmallNotice(has), advice, "Q or Ctrl-C ends the program."};
  // Rows run out from the bottom, so the size notice is the last to go.
  lines.resize(std::min(lines.size(), static_cast<std::size_t>(std::max(has.rows, 1))));
  for (std::string& line : lines) {
    if (line.size() > width) {
      line.resize(width);
    }
  }
  return lines;
}

std::optional<TerminalSize> RoomToAskFor(TerminalSize has) {
  if (has.rows <= 0 || has.columns <= 0 ||
      (has.rows >= kScreenSize.rows && has.columns >= kScreenSize.columns)) {
    return std::nullopt;
  }
  // Each direction is raised on its own: 20 rows by 120 columns asks for 25 by 120.
  return TerminalSize{std::max(has.rows, kScreenSize.rows),
                      std::max(has.columns, kScreenSize.columns)};
}

std::string WindowSizeRequest(TerminalSize size) {
  // Rows come first here, unlike in the notices.
  return "\x1b[8;" + std::to_string(size.rows) + ";" + std::to_string(size.columns) + "t";
}

}  // namespace lw::platform
