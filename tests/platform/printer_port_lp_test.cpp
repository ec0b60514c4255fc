// The printer port over a spooler: fake `lp` programs that keep what they
// are given, fail, stop reading, hang or read slowly.

#include "platform/linux/lp_printer_port.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "dos_files_temp_directory.h"

namespace lw::platform {
namespace {

using namespace std::chrono_literals;

// Each test has a directory of its own, where its spooler script lies and where the script leaves
// what it received, for the test to read afterwards.
class LpPrinterPortTest : public ::testing::Test {
 protected:
  // A spooler program in the test's directory, as a shell script.
  std::string Spooler(const std::string& body, const std::string& name = "lp") {
    const std::filesystem::path path = directory.path() / name;
    // The stream is a temporary, closed at the end of this statement: the script is complete, and
    // no longer open for writing, when it is run.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    // Without the execute permission the script could not be started as a program.
    std::filesystem::permissions(path, std::filesystem::perms(0755));
    return path.string();
  }
  std::string Path(const std::string& name) const { return (directory.path() / name).string(); }
  std::string Output() { return directory.Read("out"); }
  // Keeps its arguments, one a line, and its input.
  std::string Keeper() {
    // The arguments are written before cat waits for input. The quoted "$@" keeps an argument with
    // spaces on one line.
    return Spooler("printf '%s\\n' \"$@\" > '" + Path("arguments") + "'; cat > '" + Path("out") +
                   "'");
  }
  // The long default time-out keeps a slow machine from failing tests that are not about time.
  static SpoolerCommand Command(std::string program,
                                bool raw = false,
                                std::chrono::milliseconds timeOut = 10s) {
    SpoolerCommand command;
    command.program = std::move(program);
    command.raw = raw;
    command.timeOut = timeOut;
    return command;
  }
  // Returns nothing because ASSERT_EQ can only leave a void function. It leaves this helper alone,
  // so after a refused character the test itself goes on, without EndOfPrintout having been
  // called.
  static void Print(LpPrinterPort& port, const std::string& bytes) {
    for (char c : bytes) {
      ASSERT_EQ(port.PrintCharacter(0, static_cast<std::uint8_t>(c)), kPrinterReady);
    }
    // The tests read the spooler's files right after this, so they rely on EndOfPrintout returning
    // only when the spooler has finished.
    port.EndOfPrintout(0);
  }
  // Sends characters until the port answers not ready, waiting a little
  // between them so that the spooler's end is seen; returns the status.
  static std::uint8_t PrintUntilNotReady(LpPrinterPort& port) {
    // If the port never refuses a character, the loop ends after 10 s with kPrinterReady, which
    // the callers' expectations then report.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::uint8_t status = kPrinterReady;
    while (status == kPrinterReady && std::chrono::steady_clock::now() < deadline) {
      status = port.PrintCharacter(0, 'x');
      std::this_thread::sleep_for(1ms);
    }
    return status;
  }

  testing::TempDirectory directory;
};

// Starts no process. The title is joined to its option letter because it may begin with a dash:
// -t-503ACME.LWR is one argument, where a separate -503ACME.LWR could be read as options.
TEST(SpoolerArgumentsTest, PlainTextWithItsPageOrRawWithTheDestinationAndTitleJoined) {
  SpoolerCommand command;
  EXPECT_EQ(SpoolerArguments(command, "-503ACME.LWR"),
            (std::vector<std::string>{"-t-503ACME.LWR", "-o", "document-format=text/plain", "-o",
                                      "cpi=12", "-o", "lpi=6", "-o", "page-left=54", "-o",
                                      "page-right=36", "-o", "page-top=36", "-o", "page-bottom=36",
                                      "-o", "prettyprint=false", "-o", "wrap=false"}));
  // Raw replaces the whole page layout by the single option raw.
  command.raw = true;
  command.destination = "-Office";
  EXPECT_EQ(SpoolerArguments(command, "1-2-CAF\xC3\x89.LWR"),
            (std::vector<std::string>{"-d-Office", "-t1-2-CAF\xC3\x89.LWR", "-o", "raw"}));
  // An empty title leaves out -t altogether.
  EXPECT_EQ(SpoolerArguments(command, ""), (std::vector<std::string>{"-d-Office", "-o", "raw"}));
}

TEST_F(LpPrinterPortTest, RawModeHandsTheBytesUnchangedToTheSpooler) {
  LpPrinterPort port(Command(Keeper(), true));
  std::string sent;
  // 2050 is eight times all 256 byte values and two more, so NUL, line ends and bytes above 127
  // are all among them.
  for (int i = 0; i < 2050; ++i) {
    sent.push_back(static_cast<char>(i % 256));
  }
  port.NameNextPrintout("-503ACME.LWR");
  Print(port, sent);
  EXPECT_EQ(port.LastFailure(), "");
  EXPECT_EQ(Output(), sent);
  EXPECT_EQ(directory.Read("arguments"), "-t-503ACME.LWR\n-o\nraw\n");
}

TEST_F(LpPrinterPortTest, TextModeSendsUtf8WithTheLineEndsAndTheTitleFoldedToAscii) {
  SpoolerCommand command = Command(Keeper());
  command.destination = "PDF";
  LpPrinterPort port(command);
  port.NameNextPrintout("1-2-CAF\x90.LWR");
  Print(port, std::string("Caf\x82 \xCD\x10|\r\n\x00\x9C\r\n", 14));
  EXPECT_EQ(port.LastFailure(), "");
  EXPECT_EQ(Output(), "Caf\u00e9 \u2550\u25BA|\r\n \u00a3\r\n");
  const std::string arguments = directory.Read("arguments");
  EXPECT_TRUE(arguments.starts_with("-dPDF\n-t1-2-CAFE.LWR\n-o\ndocument-format=text/plain\n"))
      << arguments;

  // The title was for that printout only.
  Print(port, "x");
  EXPECT_TRUE(directory.Read("arguments").starts_with("-dPDF\n-o\n")) << arguments;
}

TEST_F(LpPrinterPortTest, FindsLpOnPath) {
  // Called for the script alone. Its path goes unused, so that the port has to find the name lp by
  // itself.
  Keeper();
  const char* const oldPath = ::getenv("PATH");
  // Copied before PATH is changed, since setenv may make the pointer from getenv invalid. The
  // test's directory is put in front, so the script is found before an installed lp.
  const std::string saved = oldPath ? oldPath : "";
  ::setenv("PATH", (directory.string() + ":" + saved).c_str(), 1);
  {
    // The block ends the port's life before the old PATH is put back.
    LpPrinterPort port;
    EXPECT_EQ(port.PrintCharacter(0, 'A'), kPrinterReady);
    port.EndOfPrintout(0);
  }
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(Output(), "A");
}

// The second character gets the same answer as the first, and the reason outlasts EndOfPrintout.
// Its last part is the system's text for ENOENT.
TEST_F(LpPrinterPortTest, SpoolerThatCannotBeStartedIsAbsentAndSaysWhy) {
  const std::string missing = Path("missing");
  LpPrinterPort port(Command(missing));
  EXPECT_EQ(port.PrintCharacter(0, 'a'), kPrinterAbsent);
  EXPECT_EQ(port.PrintCharacter(0, 'b'), kPrinterAbsent);
  port.EndOfPrintout(0);
  EXPECT_EQ(port.LastFailure(), "cannot start " + missing + ": No such file or directory");
}

// A spooler that ends with a failure before or after taking the printout:
// not ready from then on, and the reason in its own words where it gave any.
struct FailingSpooler {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  bool beforeTheEnd;  // fails while the printout is sent
  std::string script;
  std::string failure;  // "$LP" stands for the spooler's path
};

class FailingSpoolerTest : public LpPrinterPortTest,
                           public ::testing::WithParamInterface<FailingSpooler> {};

TEST_P(FailingSpoolerTest, IsNotReadyAndTellsWhy) {
  const std::string lp = Spooler(GetParam().script);
  LpPrinterPort port(Command(lp));
  // A spooler that reads everything and then fails cannot be told from a good one while printing:
  // its failure shows only after EndOfPrintout. One that goes early must turn the status to
  // failed, and it must stay so for the next character.
  if (!GetParam().beforeTheEnd) {
    EXPECT_EQ(port.PrintCharacter(0, 'a'), kPrinterReady);
  } else {
    EXPECT_EQ(PrintUntilNotReady(port), kPrinterFailed);
    EXPECT_EQ(port.PrintCharacter(0, 'y'), kPrinterFailed);
  }
  port.EndOfPrintout(0);
  std::string failure = GetParam().failure;
  // The path differs with each run's directory, so it is put in here and not in the table. Only
  // the first $LP is replaced.
  if (const auto at = failure.find("$LP"); at != std::string::npos) {
    failure.replace(at, 3, lp);
  }
  EXPECT_EQ(port.LastFailure(), failure);
}

// The reason is the first line on standard error that is not blank, without the spaces around it
// and in code page 437: the octal \303\240 is à in UTF-8 and becomes \x85. A spooler that wrote
// nothing is described by its exit status or signal. In the last case head ends with status 0, so
// the closed pipe is what is left to report.
INSTANTIATE_TEST_SUITE_P(
    Spoolers,
    FailingSpoolerTest,
    ::testing::Values(
        FailingSpooler{"NoDefaultDestination", true,
                       "echo 'lp: Error - No default destination.' >&2; exit 1",
                       "lp: Error - No default destination."},
        FailingSpooler{
            "FirstLineWithWordsInCodePage437", false,
            "cat >/dev/null; printf '\\n  lp: Erreur \\303\\240 la fin  \\nmore\\n' >&2; "
            "exit 2",
            "lp: Erreur \x85 la fin"},
        FailingSpooler{"Silent", true, "exit 3", "$LP ended with exit status 3"},
        FailingSpooler{"KilledBySignal", true, "kill -TERM $$",
                       "$LP was ended by signal 15 (Terminated)"},
        // Takes ten bytes and goes: the next writes find the pipe closed,
        // which ends neither the printout's caller nor the program.
        FailingSpooler{"StopsTakingBytes", true, "head -c 10 >/dev/null",
                       "$LP stopped taking the printout"}),
    [](const auto& spooler) { return std::string(spooler.param.name); });

// The default action of SIGPIPE ends the process, so merely getting past the writes is part of
// this test.
TEST_F(LpPrinterPortTest, ABrokenPipeIsAPrinterFaultWithSigpipeAtItsDefault) {
  struct sigaction previous {};
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  ::sigaction(SIGPIPE, &byDefault, &previous);
  // The script closes its standard input but lives on for 0.2 s, so the pipe breaks while the
  // spooler is still running.
  LpPrinterPort port(Command(Spooler("exec 0<&-; sleep 0.2")));
  EXPECT_EQ(PrintUntilNotReady(port), kPrinterFailed);
  port.EndOfPrintout(0);
  sigset_t pending;
  sigpending(&pending);
  // A SIGPIPE left pending would strike as soon as it was unblocked, long after the write that
  // caused it.
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
  ::sigaction(SIGPIPE, &previous, nullptr);
  EXPECT_EQ(port.LastFailure(), Path("lp") + " stopped taking the printout");
}

TEST_F(LpPrinterPortTest, SpoolerThatFailsAtTheEndSpoilsOnlyThatPrintout) {
  // The script's memory between runs: the first run finds no such file, makes it and ends with
  // status 3, the second finds it and ends with 0. Both read all their input first, so the failure
  // comes only at the end.
  const std::string failOnce = Path("failed-once");
  LpPrinterPort port(
      Command(Spooler("cat >/dev/null; [ -e '" + failOnce + "' ] && exit 0; touch '" + failOnce +
                      "'; echo 'lp: busy' >&2; exit 3")));
  port.PrintCharacter(0, 'a');
  port.EndOfPrintout(0);
  EXPECT_EQ(port.LastFailure(), "lp: busy");
  EXPECT_EQ(port.PrintCharacter(0, 'a'), kPrinterReady);  // a new spooler for a new printout
  port.EndOfPrintout(0);
  EXPECT_EQ(port.LastFailure(), "");
}

// The stat line reads like 12 (a) b) Z 1: the name in parentheses may itself hold parentheses and
// spaces, so the last one is sought, and the state stands two places after it. An empty text means
// the process is gone. A zombie counts as ended, since its new parent may be slow to collect it.
bool GoneOrZombie(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  const auto end = text.rfind(')');
  return text.empty() || (end != std::string::npos && text.substr(end + 2, 1) == "Z");
}

// A process sent SIGKILL is gone a moment later, not at once.
bool EndsSoon(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!GoneOrZombie(pid) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  return GoneOrZombie(pid);
}

TEST_F(LpPrinterPortTest, SpoolerThatHangsIsEndedWithItsChildrenAfterTheTimeOut) {
  const std::string childPid = Path("child.pid");
  LpPrinterPort port(Command(Spooler("sleep 300 & echo $! > '" + childPid + "'.part; mv '" +
                                     childPid + "'.part '" + childPid + "'; wait"),
                             false, 500ms));
  port.PrintCharacter(0, 'a');
  const auto start = std::chrono::steady_clock::now();
  port.EndOfPrintout(0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_EQ(port.LastFailure(), Path("lp") + " did not finish within 1 s");

  const pid_t child = std::stoi(directory.Read("child.pid"));
  EXPECT_TRUE(EndsSoon(child)) << "the spooler's child " << child << " lives on";
}

// An empty handler and not SIG_IGN: an ignored signal would interrupt no call.
void Ignore(int) {}

TEST_F(LpPrinterPortTest, ASlowSpoolerUnderAStormOfSignalsGetsTheWholePrintoutInTime) {
  // Every wait of the port is cut short by signals, without SA_RESTART.
  struct sigaction storm {};
  storm.sa_handler = Ignore;
  struct sigaction previous {};
  ::sigaction(SIGWINCH, &storm, &previous);
  std::atomic<bool> raining{true};
  // The signals are aimed at the thread that prints. Sent to the process as a whole, they could be
  // delivered to the other thread.
  const pthread_t self = ::pthread_self();
  std::thread rain([&] {
    while (raining) {
      ::pthread_kill(self, SIGWINCH);
      std::this_thread::sleep_for(100us);
    }
  });

  // The script reads nothing during its first second, but the time-out is 5 s: a wait that took an
  // interruption for its end would give up on the spooler too soon.
  LpPrinterPort port(Command(Spooler("sleep 1; cat > '" + Path("out") + "'"), false, 5s));
  const std::string printout(2050, 'x');
  Print(port, printout);
  // The thread uses raining and self by reference or copy from this function and must be joined
  // before they go, and before the old handler returns.
  raining = false;
  rain.join();
  ::sigaction(SIGWINCH, &previous, nullptr);
  EXPECT_EQ(port.LastFailure(), "");
  EXPECT_EQ(Output(), printout);
}

// The descriptors open in this process without close-on-exec, by what they refer to.
std::multiset<std::string> InheritableDescriptors() {
  // A multiset, because several descriptors may refer to the same file.
  std::multiset<std::string> targets;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(entry.path().filename().string());
    const int flags = ::fcntl(fd, F_GETFD);
    std::error_code error;
    const auto target = std::filesystem::read_symlink(entry.path(), error);
    // The standard three are left out, as the test looks at them separately. A descriptor that was
    // closed in the meantime has no flags or no link and is passed over.
    if (fd > 2 && flags >= 0 && (flags & FD_CLOEXEC) == 0 && !error) {
      targets.insert(target.string());
    }
  }
  return targets;
}

TEST_F(LpPrinterPortTest, AChildOfTheSpoolerGetsNoDescriptorOfTheProgramButItsOwnThree) {
  // The spooler's own child lists what it was given, as a filter or backend
  // of the real spooler would hold it: each process reads only its own
  // descriptors, which no sandbox forbids. The shell tells whether its
  // standard output is a pipe of its own, where its answer is read back.
  const std::string shells = "/proc/$$/fd/";
  LpPrinterPort port(Command(Spooler("ls -l /proc/self/fd/ > '" + Path("fds") + "'; [ -p " +
                                     shells + "1 ] && ! [ " + shells + "1 -ef " + shells +
                                     "0 ] && ! [ " + shells + "1 -ef " + shells + "2 ] && : > '" +
                                     Path("stdout-is-a-pipe") + "'; cat >/dev/null")));
  const std::multiset<std::string> inherited = InheritableDescriptors();
  Print(port, "x");
  ASSERT_EQ(port.LastFailure(), "");

  std::map<int, std::string> targets;
  std::istringstream listing(directory.Read("fds"));
  for (std::string line; std::getline(listing, line);) {
    const auto arrow = line.find(" -> ");
    if (arrow == std::string::npos) {
      continue;  // "total 0"
    }
    const auto name = line.rfind(' ', arrow - 1);
    targets[std::stoi(line.substr(name + 1, arrow - name - 1))] = line.substr(arrow + 4);
  }
  ASSERT_TRUE(targets.contains(0) && targets.contains(2)) << directory.Read("fds");
  EXPECT_TRUE(targets[0].starts_with("pipe:")) << targets[0];
  EXPECT_TRUE(targets[2].starts_with("pipe:")) << targets[2];
  EXPECT_NE(targets[0], targets[2]);
  EXPECT_TRUE(std::filesystem::exists(Path("stdout-is-a-pipe")));
  for (const auto& [fd, target] : targets) {
    // Its output file, the folder it lists, or what the test itself was
    // given to pass on (/tmp may itself be a link).
    const bool own = target == std::filesystem::canonical(Path("fds")).string() ||
                     (target.starts_with("/proc/") && target.ends_with("/fd"));
    if (fd > 2) {
      EXPECT_TRUE(own || inherited.contains(target)) << fd << " -> " << target;
    }
  }
}

TEST_F(LpPrinterPortTest, TheSpoolerLeadsAProcessGroupOfItsOwn) {
  // ps prints the group's number without a heading, and $$ is the script's own process number. The
  // two are equal just when the script leads its group.
  LpPrinterPort port(Command(Spooler("cat >/dev/null; ps -o pgid= -p $$ > '" + Path("out") +
                                     "'; echo $$ >> '" + Path("out") + "'")));
  Print(port, "x");
  std::istringstream ids(Output());
  pid_t group = 0;
  pid_t spooler = 0;
  ids >> group >> spooler;
  EXPECT_EQ(group, spooler);
  // Otherwise a signal to the spooler's group would hit the test program as well.
  EXPECT_NE(group, ::getpgrp());
}

TEST_F(LpPrinterPortTest, WhatTheSpoolerStartedIsEndedWhenItEnds) {
  // A spooler that takes the job, leaves a child behind and ends well: the
  // child would write over the form later.
  LpPrinterPort port(Command(
      Spooler("cat >/dev/null; sleep 300 & echo $! > '" + Path("child.pid") + "'; exit 0")));
  Print(port, "x");
  EXPECT_EQ(port.LastFailure(), "");
  const pid_t child = std::stoi(directory.Read("child.pid"));
  EXPECT_TRUE(EndsSoon(child)) << "the spooler's child " << child << " lives on";
}

TEST_F(LpPrinterPortTest, ASpoolerStoppedForTheTerminalIsEndedAndSaidSo) {
  // As a password prompt stops it, the spooler being outside the terminal's
  // foreground group; waiting out the time-out would not answer it.
  for (const char* signal : {"TTIN", "TTOU"}) {
    LpPrinterPort port(Command(Spooler(std::string("cat >/dev/null; kill -") + signal + " $$"),
                               false, std::chrono::hours(1)));
    Print(port, "x");
    EXPECT_EQ(port.LastFailure(), Path("lp") + " waited for input from the terminal") << signal;
  }
}

TEST_F(LpPrinterPortTest, ASlowAnswerIsShownOnceAfterEveryCharacterWasSent) {
  // It answers once the wait has been shown (or after 10 s).
  LpPrinterPort port(Command(Spooler("cat > '" + Path("out") + "'; for i in $(seq 500); do [ -e '" +
                                     Path("shown") + "' ] && break; sleep 0.02; done")));
  std::vector<std::string> shown;
  port.OnSlowAnswer([&](std::string_view destination) {
    // Every character was sent before the wait was shown.
    EXPECT_EQ(Output(), "xy");
    shown.emplace_back(destination);
    std::ofstream(Path("shown")).flush();
  });
  ::setenv("LPDEST", "Front Desk", 1);
  Print(port, "xy");
  ::unsetenv("LPDEST");
  EXPECT_EQ(shown, (std::vector<std::string>{"Front Desk"}));
  EXPECT_EQ(port.LastFailure(), "");
}

// The scheduler, asked once the spooler has answered: about the job it
// names, or about the destination that refused the job.
struct SchedulerCase {
  const char* name;
  std::string spooler;                    // after taking the printout
  std::optional<SchedulerReport> report;  // nothing: no scheduler answers
  std::string asked;                      // "DESTINATION JOB" as asked; empty: not asked
  std::string failure;
  std::string warning;
};

class SchedulerAskedTest : public LpPrinterPortTest,
                           public ::testing::WithParamInterface<SchedulerCase> {};

SchedulerReport Stopped(const std::string& destination, bool accepting = true) {
  SchedulerReport report;
  report.destination = destination;
  report.printerState = kPrinterStopped;
  report.reasons = {"paused"};
  report.message = accepting ? "paper jam" : "out of toner";
  report.acceptingJobs = accepting;
  report.jobState = 3;
  return report;
}

TEST_P(SchedulerAskedTest, TellsWhatTheSchedulerSays) {
  SpoolerCommand command = Command(Spooler("cat >/dev/null; " + GetParam().spooler));
  std::string asked;
  command.askScheduler = [&](const std::string& destination, std::optional<int> job,
                             std::chrono::steady_clock::time_point deadline,
                             const std::function<void()>&) -> std::optional<SchedulerReport> {
    EXPECT_GT(deadline, std::chrono::steady_clock::now());
    asked = destination + " " + (job ? std::to_string(*job) : "-");
    return GetParam().report;
  };
  LpPrinterPort port(command);
  Print(port, "x");
  EXPECT_EQ(asked, GetParam().asked);
  EXPECT_EQ(port.LastFailure(), GetParam().failure);
  EXPECT_EQ(port.LastWarning(), GetParam().warning);
}

INSTANTIATE_TEST_SUITE_P(
    Spoolers,
    SchedulerAskedTest,
    ::testing::Values(
        SchedulerCase{"JobOnAStoppedPrinter", "echo 'request id is PDF-12 (1 file(s))'",
                      Stopped("PDF"), "PDF 12", "",
                      "Queued on PDF, but the printer is stopped: paper jam"},
        SchedulerCase{"NoSchedulerToAsk", "echo 'request id is PDF-12 (1 file(s))'", std::nullopt,
                      "PDF 12", "", ""},
        SchedulerCase{"SpoolerNamesNoJob", "exit 0", Stopped("PDF"), "", "", ""},
        SchedulerCase{"RefusedByAQueueThatRejectsJobs",
                      "echo 'lp: Destination \"PDF\" is not accepting jobs.' >&2; exit 1",
                      Stopped("PDF", false), " -", "PDF is not accepting jobs: out of toner", ""},
        SchedulerCase{"RefusedForAnotherReason",
                      "echo 'lp: Error - The printer or class does not exist.' >&2; exit 1",
                      std::nullopt, " -", "lp: Error - The printer or class does not exist.", ""}),
    [](const auto& c) { return std::string(c.param.name); });

// Printers are counted from 0. The keeper script would create the file out as soon as it ran, so
// its absence shows that no spooler was started for printer 1.
TEST_F(LpPrinterPortTest, OnlyTheFirstPrinterExists) {
  LpPrinterPort port(Command(Keeper()));
  EXPECT_EQ(port.PrintCharacter(1, 'a'), kPrinterAbsent);
  port.EndOfPrintout(1);
  EXPECT_FALSE(std::filesystem::exists(directory.path() / "out"));
}

}  // namespace
}  // namespace lw::platform
