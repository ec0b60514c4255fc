#pragma once
// The cheapest way to move the terminal's cursor from one cell to another:
// an absolute move, or relative steps (up, down, left, right, a column of
// the row), or a carriage return and steps right, whichever takes the fewest
// bytes on this terminal. Rows and columns from 0.

#include <optional>
#include <string>

#include "platform/terminal/parameter_string.h"
#include "platform/terminal/terminal_strings.h"

namespace lw::platform {

struct CellPosition {
  int row = 0;
  int column = 0;
  friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

class CursorMoves {
 public:
  explicit CursorMoves(const TerminalStrings& strings);

  // Appends the move from `from` (nothing: where the cursor stands is not
  // known) to `to`; nothing when it is there already.
  void Append(std::string& out, std::optional<CellPosition> from, CellPosition to) const;
  // How many bytes that move takes.
  std::size_t Cost(std::optional<CellPosition> from, CellPosition to) const;

 private:
  // Moves along one line: `count` steps by the one-step string or the
  // parameterised one, whichever is shorter (the one-step string only for a
  // few steps).
  void Steps(std::string& out,
             int count,
             const std::string& one,
             const ParameterString& many) const;

  ParameterString cup_, hpa_, cuf_, cub_, cuu_, cud_;
  std::string cuf1_, cub1_, cuu1_, cud1_, cr_;
};

}  // namespace lw::platform
