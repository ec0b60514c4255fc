/*
 * Works out texts and sizes from the numbers it is given and touches no terminal itself; the
 * caller measures the window and sends the bytes.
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
  // The lower bound of 1 keeps a negative column count from turning into a huge unsigned width.
  const auto width = static_cast<std::size_t>(std::max(has.columns, 1));
  // Longest form first: at 60 columns by 20 rows the three take 67, 35 and 22 cells, so the second
  // is returned.
  for (const std::string& form : forms) {
    if (form.size() <= width) {
      return form;
    }
  }
  return forms.back().substr(0, width);
}

std::optional<TerminalSize> RoomToAskFor(TerminalSize has) {
  if (has.rows <= 0 || has.columns <= 0 ||
      (has.rows >= kScreenSize.rows && has.columns >= kScreenSize.columns)) {
    return std::nullopt;
  }
  // Each direction grows on its own: 30 rows by 60 columns asks for 30 by 80.
  return TerminalSize{std::max(has.rows, kScreenSize.rows),
                      std::max(has.columns, kScreenSize.columns)};
}

std::string WindowSizeRequest(TerminalSize size) {
  return "\x1b[8;" + std::to_string(size.rows) + ";" + std::to_string(size.columns) + "t";
}

}  // namespace lw::platform
