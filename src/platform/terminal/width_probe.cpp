#include "platform/terminal/width_probe.h"

namespace lw::platform {
namespace {

constexpr std::string_view kIntroducer = "\x1b[";
constexpr std::size_t kLongestNumber = 5;

// The digits of `input` from `at`, read as a number; `at` moves past them.
std::optional<int> Number(std::string_view input, std::size_t& at) {
  const std::size_t first = at;
  int value = 0;
  while (at < input.size() && input[at] >= '0' && input[at] <= '9' && at - first < kLongestNumber) {
    value = value * 10 + (input[at++] - '0');
  }
  return at > first ? std::optional<int>(value) : std::nullopt;
}

// The report that begins at `at`, and its length in bytes; none where the
// bytes there are no complete report.
std::optional<PositionReport> ReportAt(std::string_view input,
                                       std::size_t at,
                                       std::size_t& length) {
  std::size_t p = at + kIntroducer.size();
  const auto row = Number(input, p);
  if (!row || p == input.size() || input[p] != ';') {
    return std::nullopt;
  }
  ++p;
  const auto column = Number(input, p);
  if (!column || p == input.size() || input[p] != 'R') {
    return std::nullopt;
  }
  length = p + 1 - at;
  return PositionReport{*row, *column};
}

}  // namespace

std::optional<PositionReport> TakePositionReport(std::string& input) {
  for (std::size_t at = input.find(kIntroducer); at != std::string::npos;
       at = input.find(kIntroducer, at + 1)) {
    std::size_t length = 0;
    if (const auto report = ReportAt(input, at, length)) {
      input.erase(at, length);
      return report;
    }
  }
  return std::nullopt;
}

}  // namespace lw::platform
