// What the scheduler's report of a destination and a job tells the user.

#include "platform/linux/scheduler_report.h"

#include <gtest/gtest.h>

namespace lw::platform {
namespace {

// Checks the wording built from a scheduler's report: the notice for a queued job, the reason for
// a refused one, and the job name found in a spooler's answer. The helper fills a report for the
// destination PDF, and the first two tests pass it to QueuedJobNotice and RefusalReason. The third
// test needs no report and feeds plain text to JobNamedIn.
SchedulerReport Report(int printerState,
                       std::vector<std::string> reasons,
                       std::string message = "",
                       std::optional<int> jobState = 3) {
  SchedulerReport report;
  report.destination = "PDF";
  report.printerState = printerState;
  report.reasons = std::move(reasons);
  report.message = std::move(message);
  report.jobState = jobState;
  return report;
}

TEST(SchedulerReportTest, AQueuedJobIsToldOfWhatKeepsItFromPrinting) {
  // The job's state is weighed before the printer's: state 9 silences even a stopped printer with
  // a message, while 7 and 8 give their own endings. Without a job state the printer's trouble is
  // still told. The reason "paused" adds no words, since the notice already says stopped.
  const struct {
    SchedulerReport report;
    std::string notice;
  } cases[] = {
      {Report(3, {"none"}), ""},
      {Report(4, {"none"}, "Printing page 1"), ""},
      // Stopped (cupsdisable -r), with the operator's words or the printer's reasons.
      {Report(5, {"paused"}, "paper jam"), "Queued on PDF, but the printer is stopped: paper jam"},
      {Report(5, {"paused", "media-jam-error"}),
       "Queued on PDF, but the printer is stopped: paper jam"},
      {Report(5, {"paused"}), "Queued on PDF, but the printer is stopped"},
      // Idle, but reporting a fault that stops printing; warnings and
      // reports do not, but for a printer off line.
      {Report(3, {"media-empty-error", "door-open"}),
       "Queued on PDF, but the printer reports: out of paper, a door is open"},
      {Report(3, {"offline-report"}), "Queued on PDF, but the printer reports: offline"},
      {Report(3, {"media-empty-warning", "toner-low-report", "cover-open-report"}), ""},
      // The job's own end.
      {Report(5, {"paused"}, "paper jam", 9), ""},
      {Report(3, {"none"}, "", 8), "Queued on PDF, but the job was given up"},
      {Report(3, {"none"}, "", 7), "Queued on PDF, but the job was canceled"},
      {Report(5, {"paused"}, "paper jam", std::nullopt),
       "Queued on PDF, but the printer is stopped: paper jam"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QueuedJobNotice(c.report), c.notice) << c.notice;
  }
}

TEST(SchedulerReportTest, ARefusedJobIsToldWhyTheQueueRefusesIt) {
  SchedulerReport report = Report(3, {"none"}, "out of toner");
  EXPECT_EQ(RefusalReason(report), "");
  // Only this flag changes, so the same message that gave no refusal above now follows the colon.
  report.acceptingJobs = false;
  EXPECT_EQ(RefusalReason(report), "PDF is not accepting jobs: out of toner");
  report.message.clear();
  EXPECT_EQ(RefusalReason(report), "PDF is not accepting jobs");
}

TEST(SchedulerReportTest, TheJobIsNamedInTheSpoolersAnswerInAnyLanguage) {
  // The number follows the last hyphen, so Front-Desk-7 splits into Front-Desk and 7. The last row
  // holds near misses: an empty destination, no number, a letter, zero, and a number too large for
  // a 32-bit int.
  const struct {
    std::string answer;
    std::optional<std::string> destination;
    int id;
  } cases[] = {
      {"request id is PDF-12 (1 file(s))\n", "PDF", 12},
      {"Anfrage-ID ist Front-Desk-7 (1 Datei(en))\n", "Front-Desk", 7},
      {"id de requête : Office_Laser-301 (1 fichier(s))", "Office_Laser", 301},
      {"", std::nullopt, 0},
      {"done\n", std::nullopt, 0},
      {"-12 PDF- PDF-x PDF-0 PDF-99999999999", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    const std::optional<JobName> job = JobNamedIn(c.answer);
    // Must stop the test on a mismatch: the expected destination is dereferenced below whenever a
    // job was found.
    ASSERT_EQ(job.has_value(), c.destination.has_value()) << c.answer;
    if (job) {
      EXPECT_EQ(job->destination, *c.destination);
      EXPECT_EQ(job->id, c.id);
    }
  }
}

}  // namespace
}  // namespace lw::platform
