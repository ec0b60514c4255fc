#pragma once
// Adding singles without rounding in between: the grand total is its parts
// added exactly and rounded to a single once at the end.

#include <initializer_list>

namespace lw::app {

// The exact sum of `terms`, rounded once to the nearest single (a tie to the
// even one). A sum beyond the largest single is an infinity of its sign; an
// infinity or NaN among the terms gives what adding them in order gives.
float SumRoundedOnce(std::initializer_list<float> terms);

}  // namespace lw::app
