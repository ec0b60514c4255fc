#pragma once
// Amounts and percentages as the listing and the CSV write them.

#include <optional>
#include <string>

namespace lw::batch {

// A plain decimal with two places, rounded half up as the form rounds the
// totals it shows ("-12.50").
std::string AmountText(float amount);

// The amount a value cell shows where the reader kept one (the cell's own
// text to the cent, "555552.20"), else the order's single as above.
std::string AmountText(float worked, const std::optional<double>& shown);

// The same, appended to `out` (the CSV makes every row in one text).
void AppendAmountText(std::string& out, float amount);
void AppendAmountText(std::string& out, float worked, const std::optional<double>& shown);

// A percentage in the fewest digits that read back as the same single ("8", "7.25").
std::string PercentText(float percent);

}  // namespace lw::batch
