/*
 * Turns what a print scheduler or spooler answers into words for the user, working only on the
 * values it is handed. JobNamedIn finds the job in the spooler's free text. QueuedJobNotice and
 * RefusalReason each read a filled SchedulerReport and return an empty string when there is
 * nothing to tell. Both draw on one table, which settles which reasons stop a printer and how they
 * are worded.
 */
#include "platform/linux/scheduler_report.h"

#include <array>
#include <charconv>
#include <utility>

namespace lw::platform {
namespace {

// The reasons that stop a printer printing, in the user's words. Each comes
// with a severity ("media-jam-error"); a warning does not stop it, nor does
// a report, except that a printer that is off line reports just that.
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kStoppingReasons = {{
    {"offline", "offline"},
    {"media-empty", "out of paper"},
    {"media-needed", "paper needed"},
    {"media-jam", "paper jam"},
    {"door-open", "a door is open"},
    {"cover-open", "the cover is open"},
    {"input-tray-missing", "a paper tray is missing"},
    {"output-tray-missing", "the output tray is missing"},
    {"output-area-full", "the output tray is full"},
    {"marker-supply-empty", "out of ink or toner"},
    {"toner-empty", "out of toner"},
    {"interlock-open", "a cover is open"},
    {"shutdown", "shut down"},
    {"spool-area-full", "the scheduler's spool is full"},
}};

// The words of a reason that stops printing, or nothing.
std::optional<std::string_view> StoppingReasonWords(std::string_view reason) {
  // A reason without a suffix keeps an empty severity and counts like an error. "media-jam-error"
  // is cut to "media-jam" and gives "paper jam"; "media-jam-warning" gives nothing;
  // "offline-report" still gives "offline".
  std::string_view severity;
  for (const std::string_view suffix : {"-error", "-warning", "-report"}) {
    if (reason.ends_with(suffix)) {
      severity = suffix;
      reason.remove_suffix(suffix.size());
      break;
    }
  }
  for (const auto& [keyword, words] : kStoppingReasons) {
    if (reason == keyword && (severity.empty() || severity == "-error" ||
                              (severity == "-report" && keyword == "offline"))) {
      return words;
    }
  }
  return std::nullopt;
}

std::string StoppingReasons(const SchedulerReport& report) {
  std::string words;
  for (const std::string& reason : report.reasons) {
    if (const auto stopping = StoppingReasonWords(reason)) {
      // "media-empty" and "door-open" together give "out of paper, a door is open"; reasons that
      // do not stop printing add nothing, not even a comma.
      words += (words.empty() ? "" : ", ") + std::string(*stopping);
    }
  }
  return words;
}

// The operator's words where there are any, else the printer's reasons.
std::string Why(const SchedulerReport& report) {
  return report.message.empty() ? StoppingReasons(report) : report.message;
}

std::string WithReason(std::string text, const std::string& reason) {
  return reason.empty() ? text : text + ": " + reason;
}

}  // namespace

std::optional<JobName> JobNamedIn(std::string_view spoolerAnswer) {
  // The first word of the form NAME-NUMBER; the name may hold "-" itself.
  while (!spoolerAnswer.empty()) {
    const std::size_t start = spoolerAnswer.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) {
      break;
    }
    spoolerAnswer.remove_prefix(start);
    const std::size_t end = spoolerAnswer.find_first_of(" \t\r\n");
    // For the last word `end` is npos, and substr then takes all that is left. Removing the word
    // before it is examined lets each `continue` move on.
    const std::string_view word = spoolerAnswer.substr(0, end);
    spoolerAnswer.remove_prefix(word.size());
    // The last dash divides the word, so "laser-2-12" is job 12 on "laser-2". "-12" and "PDF-"
    // lack a part and are passed over.
    const std::size_t dash = word.rfind('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == word.size()) {
      continue;
    }
    const std::string_view number = word.substr(dash + 1);
    int id = 0;
    const auto [last, error] = std::from_chars(number.data(), number.data() + number.size(), id);
    // The digits must reach the end of the word: "PDF-12a" is refused, as are a number too large
    // for int and job 0.
    if (error == std::errc() && last == number.data() + number.size() && id > 0) {
      return JobName{std::string(word.substr(0, dash)), id};
    }
  }
  return std::nullopt;
}

std::string QueuedJobNotice(const SchedulerReport& report) {
  const std::string queued = "Queued on " + report.destination + ", but ";
  // The job's own end is looked at before the printer's state, so a fault that arises after
  // printing is not reported. An unknown job state equals none of the constants and falls through
  // to the printer.
  if (report.jobState == kJobCompleted) {
    return {};
  }
  if (report.jobState == kJobCanceled || report.jobState == kJobAborted) {
    return queued + "the job was " + (report.jobState == kJobCanceled ? "canceled" : "given up");
  }
  if (report.printerState == kPrinterStopped) {
    return WithReason(queued + "the printer is stopped", Why(report));
  }
  // Only stopping reasons count here: the operator's message alone, on a printer that is not
  // stopped, gives no notice.
  if (const std::string stopping = StoppingReasons(report); !stopping.empty()) {
    return queued + "the printer reports: " + stopping;
  }
  return {};
}

std::string RefusalReason(const SchedulerReport& report) {
  if (report.acceptingJobs) {
    return {};
  }
  return WithReason(report.destination + " is not accepting jobs", Why(report));
}

}  // namespace lw::platform
