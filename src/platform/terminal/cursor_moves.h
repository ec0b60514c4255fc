#pragma once
// The cheapest way to move the terminal's cursor from one cell to another:
// an absolute move, or relative steps (up, down, left, right, a column of
// the row), or a carriage return and steps right, whichever takes the fewest
// bytes on this terminal. Rows and columns from 0. The relative steps of
// every distance on the screen, and where the terminal's strings are
// formatted without the terminfo library the absolute move to every cell,
// are weighed and formatted once, when the terminal's strings are known, so
// that a move is planned from tables and written by copying their bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "platform/screen_size.h"
#include "platform/terminal/output_bytes.h"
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
  void Append(OutputBytes& out, std::optional<CellPosition> from, CellPosition to) const;

  // A move worked out by its length, written only once chosen.
  struct Steps {
    bool possible = false;
    bool byOne = false;  // the one-step string repeated, else the parameterised one
    int count = 0;
    std::size_t length = 0;
  };
  enum class Horizontal : std::uint8_t { kNone, kRight, kLeft, kColumn, kFromFirst };
  struct Plan {
    CellPosition to;
    bool absolute = true;
    std::size_t length = 0;
    Steps vertical;
    Horizontal horizontal = Horizontal::kNone;
    Steps steps;  // of the horizontal part
    bool down = false;
  };
  Plan PlanMove(std::optional<CellPosition> from, CellPosition to) const;
  void Emit(std::string& out, const Plan& plan) const;
  void Emit(OutputBytes& out, const Plan& plan) const;

 private:
  // A move planned where the tables do not hold it (a cup formatted by the
  // terminfo library, a cell off the screen), weighing each way anew.
  Plan PlanFormatted(std::optional<CellPosition> from, CellPosition to) const;
  // `count` steps along one line by the one-step string or the
  // parameterised one, whichever is shorter (the one-step string only for a
  // few steps).
  Steps Shortest(int count, const std::string& one, const ParameterString& many) const;
  // The same from the tables, for the distances on the screen.
  template <std::size_t N>
  Steps Weighed(int count,
                const std::array<Steps, N>& table,
                const std::string& one,
                const ParameterString& many) const {
    return count >= 0 && count < static_cast<int>(N) ? table[static_cast<std::size_t>(count)]
                                                     : Shortest(count, one, many);
  }
  std::size_t ColumnLength(int column) const;
  void Emit(std::string& out,
            const Steps& steps,
            const std::string& one,
            const ParameterString& many) const;

  ParameterString cup_, hpa_, cuf_, cub_, cuu_, cud_;
  std::string cuf1_, cub1_, cuu1_, cud1_, cr_;
  std::array<Steps, kScreenRows> up_, down_;
  std::array<Steps, kScreenColumns> right_, left_;
  std::array<std::size_t, kScreenColumns> column_{};  // hpa to each column

  // The bytes of a table's move, where they are short enough to keep.
  struct Piece {
    std::array<char, 15> bytes{};
    std::uint8_t length = 0;
  };
  // The pieces of every table; false where one did not fit (then every
  // move is formatted as it is written).
  bool pieces_ = false;
  bool cupPieces_ = false;
  std::array<Piece, kScreenRows> upBytes_, downBytes_;
  std::array<Piece, kScreenColumns> rightBytes_, leftBytes_, columnBytes_;
  std::array<Piece, kScreenCells> cupBytes_;
  Piece crBytes_;
  static bool Keep(const std::string& bytes, Piece& piece);
  static bool OnScreen(CellPosition at) {
    return at.row >= 0 && at.row < kScreenRows && at.column >= 0 && at.column < kScreenColumns;
  }
  static std::size_t CellIndex(CellPosition at) {
    return static_cast<std::size_t>(at.row * kScreenColumns + at.column);
  }

  // The column's part of a relative move: its kind and steps, its length
  // (SIZE_MAX: there is none).
  struct Across {
    Horizontal horizontal = Horizontal::kNone;
    Steps steps;
    std::size_t length = SIZE_MAX;
  };
  Across PlanAcross(int fromColumn, int toColumn) const;
  // The same kept for every pair of columns, by kind and length.
  static constexpr std::uint8_t kNoWay = 255;  // no such move, or one too long to keep
  struct KnownAcross {
    Horizontal horizontal = Horizontal::kNone;
    std::uint8_t length = kNoWay;
  };
  std::array<KnownAcross, kScreenColumns * kScreenColumns> across_{};
  static_assert(sizeof(Piece) == 16);
  // Puts the piece's bytes at `at` (room for a whole Piece: all of it is
  // copied, whatever its length) and returns the place after them.
  static char* Put(char* at, const Piece& piece) {
    std::memcpy(at, &piece, sizeof piece);
    return at + piece.length;
  }
  // Where a move's bytes come from the tables alone.
  bool FromTables(const Plan& plan) const;
};

}  // namespace lw::platform
