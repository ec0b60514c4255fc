/*
 * Works out a short byte string that takes a terminal's cursor from one cell to another, and
 * writes it. A move is either the absolute string with row and column, or a vertical part followed
 * by a horizontal one. The constructor first weighs the distances on the screen and then, where
 * the strings allow it, formats the pieces of the moves ahead of time. PlanMove compares the
 * routes by length and Emit writes the chosen one; Append uses the prepared pieces where they
 * cover the move. The weights must be filled in before the pieces, because planning a column reads
 * them.
 */
#include "platform/terminal/cursor_moves.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace lw::platform {
namespace {

// One-step strings are repeated at most this often.
constexpr int kMostSteps = 8;

}  // namespace

CursorMoves::CursorMoves(const TerminalStrings& strings)
    : cup_(strings.cup),
      hpa_(strings.hpa),
      cuf_(strings.cuf),
      cub_(strings.cub),
      cuu_(strings.cuu),
      cud_(strings.cud),
      cuf1_(strings.cuf1),
      cub1_(strings.cub1),
      cuu1_(strings.cuu1),
      cud1_(strings.cud1),
      cr_(strings.cr) {
  for (int count = 0; count < kScreenRows; ++count) {
    up_[static_cast<std::size_t>(count)] = Shortest(count, cuu1_, cuu_);
    down_[static_cast<std::size_t>(count)] = Shortest(count, cud1_, cud_);
  }
  for (int count = 0; count < kScreenColumns; ++count) {
    right_[static_cast<std::size_t>(count)] = Shortest(count, cuf1_, cuf_);
    left_[static_cast<std::size_t>(count)] = Shortest(count, cub1_, cub_);
    column_[static_cast<std::size_t>(count)] = hpa_.Present() ? hpa_.Length(count) : SIZE_MAX;
  }
  // Every move between cells of the screen in pieces, where the absolute
  // move costs little to format and every piece fits.
  tabled_ = cup_.Simple();
  // The first piece that does not fit clears tabled_, which also ends this loop and the ones
  // below.
  for (int cell = 0; cell < kScreenCells && tabled_; ++cell) {
    tabled_ = Keep(cup_.Format(cell / kScreenColumns, cell % kScreenColumns),
                   cupBytes_[static_cast<std::size_t>(cell)]);
  }
  const auto format = [this](const Steps& steps, const std::string& one,
                             const ParameterString& many, Piece& piece) {
    if (!steps.possible) {
      piece.length = kNoWay;
      return true;
    }
    std::string bytes;
    Emit(bytes, steps, one, many);
    return Keep(bytes, piece);
  };
  for (int down = 1 - kScreenRows; down < kScreenRows && tabled_; ++down) {
    // Index 0 is 24 rows up and index 48 is 24 rows down: three rows up (-3) lands at 21 and takes
    // its steps from up_[3].
    Piece& piece = verticalBytes_[static_cast<std::size_t>(down + kScreenRows - 1)];
    tabled_ = down >= 0 ? format(down_[static_cast<std::size_t>(down)], cud1_, cud_, piece)
                        : format(up_[static_cast<std::size_t>(-down)], cuu1_, cuu_, piece);
  }
  acrossBytes_[kAcrossNoWay].length = kNoWay;
  // The place of a column's part among the pieces, formatted there on first use.
  const auto place = [this](const Across& across, int toColumn) -> std::size_t {
    // Length 0 has to be tested before kNone, since both a column that stays and one that cannot
    // be reached carry kNone.
    if (across.length == 0) {
      return kAcrossNone;
    }
    if (across.horizontal == Horizontal::kNone) {
      return kAcrossNoWay;
    }
    const int kind = static_cast<int>(across.horizontal) - static_cast<int>(Horizontal::kRight);
    const int which = across.horizontal == Horizontal::kColumn ? toColumn : across.steps.count;
    // Pieces start at 2, with one block of 80 for each kind of move counted from kRight. Moves of
    // the same kind and number share a piece, so 3 to 5 and 10 to 12 need one between them when
    // both step right.
    const std::size_t at = 2 + static_cast<std::size_t>(kind * kScreenColumns + which);
    Piece& piece = acrossBytes_[at];
    // Length 0 marks a piece not yet formatted; a move of no length has already returned above.
    if (piece.length == 0) {
      std::string bytes;
      EmitAcross(bytes, across.horizontal, across.steps, toColumn);
      if (!Keep(bytes, piece)) {
        return SIZE_MAX;
      }
    }
    return at;
  };
  for (int fromColumn = 0; fromColumn < kScreenColumns && tabled_; ++fromColumn) {
    for (int toColumn = 0; toColumn < kScreenColumns && tabled_; ++toColumn) {
      const std::size_t at = place(PlanAcross(fromColumn, toColumn), toColumn);
      tabled_ = at != SIZE_MAX;
      across_[static_cast<std::size_t>(fromColumn * kScreenColumns + toColumn)] =
          static_cast<std::uint16_t>(at);
    }
  }
}

// Copies `bytes` into the piece, or returns false and leaves the piece untouched when they are too
// long.
bool CursorMoves::Keep(const std::string& bytes, Piece& piece) {
  if (bytes.size() > piece.bytes.size()) {
    return false;
  }
  piece.length = static_cast<std::uint8_t>(bytes.size());
  bytes.copy(piece.bytes.data(), bytes.size());
  return true;
}

std::size_t CursorMoves::ColumnLength(int column) const {
  if (column >= 0 && column < kScreenColumns) {
    return column_[static_cast<std::size_t>(column)];
  }
  // SIZE_MAX loses each comparison in PlanAcross, so a terminal without hpa needs no case of its
  // own there.
  return hpa_.Present() ? hpa_.Length(column) : SIZE_MAX;
}

// The parameter string wins a tie. With a one-byte cub1 and a cub like ESC [ n D, three steps left
// go as 3 bytes against 4, while four steps are 4 against 4 and use cub. Without a parameter
// string, more than kMostSteps steps come back as not possible.
CursorMoves::Steps CursorMoves::Shortest(int count,
                                         const std::string& one,
                                         const ParameterString& many) const {
  Steps steps;
  if (count == 0) {
    steps.possible = true;
    return steps;
  }
  if (many.Present()) {
    steps = {true, false, count, many.Length(count)};
  }
  if (!one.empty() && count <= kMostSteps) {
    const std::size_t repeated = one.size() * static_cast<std::size_t>(count);
    if (!steps.possible || repeated < steps.length) {
      steps = {true, true, count, repeated};
    }
  }
  return steps;
}

void CursorMoves::Emit(std::string& out,
                       const Steps& steps,
                       const std::string& one,
                       const ParameterString& many) const {
  // `possible` is not looked at here, so callers must have ruled out impossible steps.
  if (steps.count == 0) {
    return;
  }
  if (steps.byOne && one.size() == 1) {
    out.append(static_cast<std::size_t>(steps.count), one.front());
  } else if (steps.byOne) {
    for (int i = 0; i < steps.count; ++i) {
      out += one;
    }
  } else {
    many.Append(out, steps.count);
  }
}

void CursorMoves::EmitAcross(std::string& out,
                             Horizontal horizontal,
                             const Steps& steps,
                             int toColumn) const {
  switch (horizontal) {
    case Horizontal::kNone:
      break;
    case Horizontal::kRight:
      Emit(out, steps, cuf1_, cuf_);
      break;
    case Horizontal::kLeft:
      Emit(out, steps, cub1_, cub_);
      break;
    case Horizontal::kColumn:
      hpa_.Append(out, toColumn);
      break;
    case Horizontal::kFromFirst:
      out += cr_;
      Emit(out, steps, cuf1_, cuf_);
      break;
  }
}

// A later route replaces an earlier one only when strictly shorter. From column 70 to 2, a cub of
// ESC [ 68 D takes 5 bytes, an hpa of ESC [ 3 G takes 4 and wins, and a carriage return with ESC [
// 2 C takes 5. SIZE_MAX as the length means that no route exists.
CursorMoves::Across CursorMoves::PlanAcross(int fromColumn, int toColumn) const {
  // Relative, to a column of the row, or from the first.
  const int right = toColumn - fromColumn;
  Across across;
  across.steps =
      right >= 0 ? Weighed(right, right_, cuf1_, cuf_) : Weighed(-right, left_, cub1_, cub_);
  across.length = across.steps.possible ? across.steps.length : SIZE_MAX;
  if (right == 0) {
    return across;
  }
  across.horizontal = across.steps.possible ? (right > 0 ? Horizontal::kRight : Horizontal::kLeft)
                                            : Horizontal::kNone;
  if (const std::size_t column = ColumnLength(toColumn); column < across.length) {
    // `steps` keeps the relative move, which EmitAcross does not use for kColumn.
    across.horizontal = Horizontal::kColumn;
    across.length = column;
  }
  if (!cr_.empty()) {
    // For column 0 this is zero steps, which are possible and free, so cr alone makes the move.
    const Steps fromFirst = Weighed(toColumn, right_, cuf1_, cuf_);
    if (fromFirst.possible && cr_.size() + fromFirst.length < across.length) {
      across.horizontal = Horizontal::kFromFirst;
      across.steps = fromFirst;
      across.length = cr_.size() + fromFirst.length;
    }
  }
  return across;
}

CursorMoves::Plan CursorMoves::PlanMove(std::optional<CellPosition> from, CellPosition to) const {
  Plan plan;
  plan.to = to;
  plan.length = cup_.Length(to.row, to.column);
  // With the old position unknown, only the absolute move is sure to arrive.
  if (!from) {
    return plan;
  }
  if (*from == to) {
    plan.length = 0;
    return plan;
  }
  const int down = to.row - from->row;
  const Steps vertical =
      down >= 0 ? Weighed(down, down_, cud1_, cud_) : Weighed(-down, up_, cuu1_, cuu_);
  if (!vertical.possible) {
    return plan;
  }
  const Across across = PlanAcross(from->column, to.column);
  // Without this return, adding the vertical length to SIZE_MAX would wrap round to a tiny sum and
  // win below.
  if (across.length == SIZE_MAX) {
    return plan;
  }
  if (vertical.length + across.length < plan.length) {
    plan = {to,           false,   vertical.length + across.length, vertical, across.horizontal,
            across.steps, down > 0};
  }
  return plan;
}

void CursorMoves::Emit(OutputBytes& out, const Plan& plan) const {
  std::string formatted;
  Emit(formatted, plan);
  out.Put(formatted);
}

void CursorMoves::Emit(std::string& out, const Plan& plan) const {
  // PlanMove gives length 0 when the cursor is already there, and this test must precede the one
  // for an absolute plan.
  if (plan.length == 0) {
    return;
  }
  if (plan.absolute) {
    cup_.Append(out, plan.to.row, plan.to.column);
    return;
  }
  if (plan.down) {
    Emit(out, plan.vertical, cud1_, cud_);
  } else {
    Emit(out, plan.vertical, cuu1_, cuu_);
  }
  EmitAcross(out, plan.horizontal, plan.steps, plan.to.column);
}

void CursorMoves::Append(std::string& out,
                         std::optional<CellPosition> from,
                         CellPosition to) const {
  // Moves outside the table, such as those from an unknown position, can still be planned afresh
  // by PlanMove.
  if (Tabled(from, to)) {
    OutputBytes bytes(64);
    Emit(bytes, PlanTabled(from, to));
    out += bytes.Bytes();
  } else {
    Emit(out, PlanMove(from, to));
  }
}

}  // namespace lw::platform
