#pragma once
// The PC's text screen that every layer lays out, stores and shows: 25 rows
// of 80 columns. Defined here alone; the toolkit, the terminal and the files
// take it from here.

namespace lw::platform {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenCells = kScreenRows * kScreenColumns;

}  // namespace lw::platform
