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
  // The bytes of each table's steps, to be copied as a move is written.
  const auto format = [this](const Steps& steps, const std::string& one,
                             const ParameterString& many, Piece& piece) {
    std::string bytes;
    if (steps.possible) {
      Emit(bytes, steps, one, many);
    }
    return Keep(bytes, piece);
  };
  pieces_ = Keep(cr_, crBytes_);
  for (int count = 0; count < kScreenRows; ++count) {
    const auto at = static_cast<std::size_t>(count);
    pieces_ = format(up_[at], cuu1_, cuu_, upBytes_[at]) && pieces_;
    pieces_ = format(down_[at], cud1_, cud_, downBytes_[at]) && pieces_;
  }
  for (int count = 0; count < kScreenColumns; ++count) {
    const auto at = static_cast<std::size_t>(count);
    pieces_ = format(right_[at], cuf1_, cuf_, rightBytes_[at]) && pieces_;
    pieces_ = format(left_[at], cub1_, cub_, leftBytes_[at]) && pieces_;
    if (hpa_.Present() && column_[at] != SIZE_MAX) {
      pieces_ = Keep(hpa_.Format(count), columnBytes_[at]) && pieces_;
    }
  }
  // The column's part of a relative move for every pair of columns.
  for (int fromColumn = 0; fromColumn < kScreenColumns; ++fromColumn) {
    for (int toColumn = 0; toColumn < kScreenColumns; ++toColumn) {
      const Across across = PlanAcross(fromColumn, toColumn);
      across_[static_cast<std::size_t>(fromColumn * kScreenColumns + toColumn)] = {
          across.horizontal,
          static_cast<std::uint8_t>(std::min<std::size_t>(across.length, kNoWay))};
    }
  }
  // The absolute move to every cell, where that costs little to format.
  cupPieces_ = cup_.Simple();
  for (int cell = 0; cell < kScreenCells && cupPieces_; ++cell) {
    cupPieces_ = Keep(cup_.Format(cell / kScreenColumns, cell % kScreenColumns),
                      cupBytes_[static_cast<std::size_t>(cell)]);
  }
}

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
  return hpa_.Present() ? hpa_.Length(column) : SIZE_MAX;
}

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
    across.horizontal = Horizontal::kColumn;
    across.length = column;
  }
  if (!cr_.empty()) {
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
  if (!cupPieces_ || !pieces_ || !OnScreen(to) || (from && !OnScreen(*from))) {
    return PlanFormatted(from, to);
  }
  // From the tables alone: a few reads, no call.
  Plan plan;
  plan.to = to;
  plan.length = cupBytes_[CellIndex(to)].length;
  if (!from) {
    return plan;
  }
  if (*from == to) {
    plan.length = 0;
    return plan;
  }
  // The row first: up or down.
  const int down = to.row - from->row;
  const Steps& vertical =
      down >= 0 ? down_[static_cast<std::size_t>(down)] : up_[static_cast<std::size_t>(-down)];
  if (!vertical.possible) {
    return plan;  // the terminal has no relative move up or down
  }
  // The column's part from the table of every pair of columns.
  const KnownAcross across =
      across_[static_cast<std::size_t>(from->column * kScreenColumns + to.column)];
  if (across.length != kNoWay && vertical.length + across.length < plan.length) {
    plan.absolute = false;
    plan.length = vertical.length + across.length;
    plan.vertical = vertical;
    plan.horizontal = across.horizontal;
    plan.steps.count = across.horizontal == Horizontal::kFromFirst
                           ? to.column
                           : std::abs(to.column - from->column);
    plan.down = down > 0;
  }
  return plan;
}

CursorMoves::Plan CursorMoves::PlanFormatted(std::optional<CellPosition> from,
                                             CellPosition to) const {
  Plan plan;
  plan.to = to;
  plan.length = cup_.Length(to.row, to.column);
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
  if (across.length == SIZE_MAX) {
    return plan;
  }
  if (vertical.length + across.length < plan.length) {
    plan = {to,           false,   vertical.length + across.length, vertical, across.horizontal,
            across.steps, down > 0};
  }
  return plan;
}

bool CursorMoves::FromTables(const Plan& plan) const {
  if (!OnScreen(plan.to)) {
    return false;
  }
  if (plan.absolute) {
    return cupPieces_;
  }
  return pieces_ && plan.vertical.count < kScreenRows && plan.steps.count < kScreenColumns;
}

void CursorMoves::Emit(OutputBytes& out, const Plan& plan) const {
  if (plan.length == 0) {
    return;
  }
  if (!FromTables(plan)) {
    std::string formatted;
    Emit(formatted, plan);
    out.Put(formatted);
    return;
  }
  // At most three pieces, copied whole.
  char* end = out.Room(3 * sizeof(Piece));
  if (plan.absolute) {
    out.Advance(Put(end, cupBytes_[CellIndex(plan.to)]));
    return;
  }
  const auto vertical = static_cast<std::size_t>(plan.vertical.count);
  end = Put(end, plan.down ? downBytes_[vertical] : upBytes_[vertical]);
  const auto steps = static_cast<std::size_t>(plan.steps.count);
  switch (plan.horizontal) {
    case Horizontal::kNone:
      break;
    case Horizontal::kRight:
      end = Put(end, rightBytes_[steps]);
      break;
    case Horizontal::kLeft:
      end = Put(end, leftBytes_[steps]);
      break;
    case Horizontal::kColumn:
      end = Put(end, columnBytes_[static_cast<std::size_t>(plan.to.column)]);
      break;
    case Horizontal::kFromFirst:
      end = Put(end, crBytes_);
      end = Put(end, rightBytes_[steps]);
      break;
  }
  out.Advance(end);
}

void CursorMoves::Emit(std::string& out, const Plan& plan) const {
  if (plan.length == 0) {
    return;
  }
  if (FromTables(plan)) {
    OutputBytes bytes(64);
    Emit(bytes, plan);
    out += bytes.Bytes();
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
  switch (plan.horizontal) {
    case Horizontal::kNone:
      break;
    case Horizontal::kRight:
      Emit(out, plan.steps, cuf1_, cuf_);
      break;
    case Horizontal::kLeft:
      Emit(out, plan.steps, cub1_, cub_);
      break;
    case Horizontal::kColumn:
      hpa_.Append(out, plan.to.column);
      break;
    case Horizontal::kFromFirst:
      out += cr_;
      Emit(out, plan.steps, cuf1_, cuf_);
      break;
  }
}

void CursorMoves::Append(std::string& out,
                         std::optional<CellPosition> from,
                         CellPosition to) const {
  Emit(out, PlanMove(from, to));
}

void CursorMoves::Append(OutputBytes& out,
                         std::optional<CellPosition> from,
                         CellPosition to) const {
  Emit(out, PlanMove(from, to));
}

}  // namespace lw::platform
