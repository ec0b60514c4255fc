#pragma once
// The cheapest way to move the terminal's cursor from one cell to another:
// an absolute move, or relative steps (up, down, left, right, a column of
// the row), or a carriage return and steps right, whichever takes the fewest
// bytes on this terminal. Rows and columns from 0. Where the terminal's
// strings are formatted without the terminfo library, the absolute move to
// every cell and the relative parts of every distance on the screen are
// weighed and formatted once, when the strings are known, so that a move
// between cells is planned from tables in a few reads and written by copying
// two pieces of bytes; any other move is weighed and formatted as it is made.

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
  void Append(OutputBytes& out, std::optional<CellPosition> from, CellPosition to) const {
    if (Tabled(from, to)) {
      Emit(out, PlanTabled(from, to));
    } else {
      Emit(out, PlanMove(from, to));
    }
  }

  // The bytes of a move, where they are short enough to keep formatted.
  struct Piece {
    std::array<char, 15> bytes{};
    std::uint8_t length = 0;
  };
  // A move the tables hold: two pieces, one after the other (an absolute
  // move and nothing, or the row's part and the column's), small enough to
  // be planned and handed back in registers.
  struct TableMove {
    const Piece* first;
    const Piece* second;
    std::size_t Length() const { return std::size_t{first->length} + second->length; }
  };
  // Whether the tables hold every move between cells of the screen (else
  // they hold none).
  bool Tabled() const { return tabled_; }
  // Whether they hold the move from `from` to `to`.
  bool Tabled(std::optional<CellPosition> from, CellPosition to) const {
    return tabled_ && OnScreen(to) && (!from || OnScreen(*from));
  }
  // Only where they hold it.
  TableMove PlanTabled(std::optional<CellPosition> from, CellPosition to) const {
    const Piece& absolute = cupBytes_[CellIndex(to)];
    if (!from) {
      return {&absolute, &nothing_};
    }
    const Piece& vertical =
        verticalBytes_[static_cast<std::size_t>(to.row - from->row + kScreenRows - 1)];
    const Piece& across =
        acrossBytes_[across_[static_cast<std::size_t>(from->column * kScreenColumns + to.column)]];
    // An impossible part has a length no move reaches.
    if (vertical.length + across.length < absolute.length) {
      return {&vertical, &across};
    }
    return {&absolute, &nothing_};
  }
  void Emit(OutputBytes& out, TableMove move) const {
    char* end = out.Room(2 * sizeof(Piece));
    out.Advance(Put(Put(end, *move.first), *move.second));
  }

  // A move worked out by its length, written only once chosen: where the
  // tables do not hold it (a cup formatted by the terminfo library, a cell
  // off the screen), each way weighed anew.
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
  // The column's part of a move: the tables' pieces are formatted by it too,
  // so that a tabled move and a formatted one are the same bytes.
  void EmitAcross(std::string& out, Horizontal horizontal, const Steps& steps, int toColumn) const;

  ParameterString cup_, hpa_, cuf_, cub_, cuu_, cud_;
  std::string cuf1_, cub1_, cuu1_, cud1_, cr_;
  std::array<Steps, kScreenRows> up_, down_;
  std::array<Steps, kScreenColumns> right_, left_;
  std::array<std::size_t, kScreenColumns> column_{};  // hpa to each column

  // The column's part of a relative move: its kind and steps, its length
  // (SIZE_MAX: there is none).
  struct Across {
    Horizontal horizontal = Horizontal::kNone;
    Steps steps;
    std::size_t length = SIZE_MAX;
  };
  Across PlanAcross(int fromColumn, int toColumn) const;

  // The tables of every move between cells of the screen, in pieces; false
  // where a piece did not fit or the absolute move is one the terminfo
  // library formats (then every move is weighed and formatted anew).
  bool tabled_ = false;
  static constexpr std::uint8_t kNoWay = 255;  // the length of an impossible part
  Piece nothing_;                              // no bytes: the second piece of an absolute move
  std::array<Piece, kScreenCells> cupBytes_;
  // The row's part by rows down, from kScreenRows - 1 up to kScreenRows - 1 down.
  std::array<Piece, 2 * kScreenRows - 1> verticalBytes_;
  // The column's parts: none, none possible, then of each kind (right,
  // left, to a column, from the first) by steps or column; the one of each
  // pair of columns by its place among them.
  static constexpr std::size_t kAcrossNone = 0;
  static constexpr std::size_t kAcrossNoWay = 1;
  static constexpr std::size_t kAcrossKinds = 4;
  std::array<Piece, 2 + kAcrossKinds * kScreenColumns> acrossBytes_;
  std::array<std::uint16_t, kScreenColumns * kScreenColumns> across_{};
  static bool Keep(const std::string& bytes, Piece& piece);
  static bool OnScreen(CellPosition at) {
    return at.row >= 0 && at.row < kScreenRows && at.column >= 0 && at.column < kScreenColumns;
  }
  static std::size_t CellIndex(CellPosition at) {
    return static_cast<std::size_t>(at.row * kScreenColumns + at.column);
  }
  static_assert(sizeof(Piece) == 16);
  // Puts the piece's bytes at `at` (room for a whole Piece: all of it is
  // copied, whatever its length) and returns the place after them.
  static char* Put(char* at, const Piece& piece) {
    std::memcpy(at, &piece, sizeof piece);
    return at + piece.length;
  }
};

}  // namespace lw::platform
