#include "platform/terminal/cursor_moves.h"

namespace lw::platform {
namespace {

// One-step strings are repeated at most this often.
constexpr int kMostSteps = 8;

void KeepShorter(std::string& best, const std::string& candidate) {
  if (best.empty() || candidate.size() < best.size()) {
    best = candidate;
  }
}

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
      cr_(strings.cr) {}

void CursorMoves::Steps(std::string& out,
                        int count,
                        const std::string& one,
                        const ParameterString& many) const {
  std::string best;
  if (many.Present()) {
    best = many.Format(count);
  }
  if (!one.empty() && count <= kMostSteps) {
    std::string repeated;
    for (int i = 0; i < count; ++i) {
      repeated += one;
    }
    KeepShorter(best, repeated);
  }
  out += best;
}

void CursorMoves::Append(std::string& out,
                         std::optional<CellPosition> from,
                         CellPosition to) const {
  if (from == to) {
    return;
  }
  std::string best = cup_.Format(to.row, to.column);
  if (!from) {
    out += best;
    return;
  }
  // The row first: up or down.
  std::string vertical;
  const int down = to.row - from->row;
  if (down > 0) {
    Steps(vertical, down, cud1_, cud_);
  } else if (down < 0) {
    Steps(vertical, -down, cuu1_, cuu_);
  }
  if (down != 0 && vertical.empty()) {
    out += best;  // the terminal has no relative move up or down
    return;
  }
  // Then the column: relative, to a column of the row, or from the first.
  std::string horizontal;
  const int right = to.column - from->column;
  if (right != 0) {
    if (right > 0) {
      Steps(horizontal, right, cuf1_, cuf_);
    } else {
      Steps(horizontal, -right, cub1_, cub_);
    }
    if (hpa_.Present()) {
      KeepShorter(horizontal, hpa_.Format(to.column));
    }
    if (!cr_.empty()) {
      std::string fromFirst = cr_;
      if (to.column > 0) {
        Steps(fromFirst, to.column, cuf1_, cuf_);
      }
      if (to.column == 0 || fromFirst.size() > cr_.size()) {
        KeepShorter(horizontal, fromFirst);
      }
    }
    if (horizontal.empty()) {
      out += best;
      return;
    }
  }
  KeepShorter(best, vertical + horizontal);
  out += best;
}

std::size_t CursorMoves::Cost(std::optional<CellPosition> from, CellPosition to) const {
  std::string move;
  Append(move, from, to);
  return move.size();
}

}  // namespace lw::platform
