#pragma once
// Runs of cells made and taken apart eight cells at a time: the field
// editor and the output routines lay every character of a field or a text
// into a cell, and take them back, on every key that begins or ends an edit.

#include <cstddef>
#include <cstdint>
#include <span>

#include "screen/text_screen.h"

namespace lw::screen {

using Cell = TextScreen::Cell;

// cells[i] becomes {characters[i], attr}; `cells` is as long as `characters`.
void LayCells(std::span<const std::uint8_t> characters, Attr attr, Cell* cells);
// The letters a to z among the cells' characters become A to Z.
void CapitaliseCells(std::span<Cell> cells);
// out[i] becomes {cells[i].character, attr}; `out` may be `cells` itself.
void RecolourCells(std::span<const Cell> cells, Attr attr, Cell* out);
// characters[i] becomes cells[i].character.
void TakeCharacters(std::span<const Cell> cells, char* characters);
// How many cells there are up to and including the last whose character is
// not a blank.
std::size_t UpToLastNonBlankIn(std::span<const Cell> cells);

}  // namespace lw::screen
