// The program in a pseudo-terminal against its floor, a minimal ncursesw
// program (floor_screen): the cost of a keystroke (instructions under
// callgrind, latency, bytes), the bytes against a plain redraw of the cells
// that changed, and the start-up (time to the first complete frame, peak
// resident memory). Prints how it measured, then one `row|` line per figure
// for bench/run.
//
// Usage: terminal_bench [--no-callgrind] [--start-runs N] [--key-runs N]
//                       [--callgrind-dir DIR]   (keeps the callgrind files there, to annotate)
//                       [--listing]   (each key's output and plain redraw bytes, on stderr)

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/key_script.h"
#include "terminal/pty_session.h"
#include "terminal/screen_model.h"

namespace lw::bench {
namespace {

constexpr double kInstructionTarget = 2.0;
constexpr double kLatencyTarget = 1.5;
constexpr double kBytesTarget = 2.0;
constexpr std::size_t kFirstFrameTarget = 6500;  // bytes: 6.5 KB
constexpr double kStartTarget = 1.5;
constexpr double kMemoryTarget = 1.5;

// The start counts as complete once nothing more has come for this long.
const Settling kStartSettling{.quiet = 150ms, .noOutput = 5s};
const Settling kKeySettling{.quiet = 40ms, .noOutput = 300ms};

struct Options {
  bool callgrind = true;
  int startRuns = 15;
  int keyRuns = 3;
  std::filesystem::path callgrindDir;  // where the callgrind files are kept; none: thrown away
  bool listing = false;                // each key's output, as sent, on standard error
};

std::string Escaped(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    if (c == '\x1b') {
      out += "\\e";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      out += "^" + std::string(1, static_cast<char>(c + 0x40));
    } else {
      out += c;
    }
  }
  return out;
}

double Milliseconds(std::chrono::nanoseconds duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) {
    return NAN;
  }
  std::sort(values.begin(), values.end());
  // Nearest rank.
  const auto rank =
      static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

double Median(std::vector<double> values) {
  return Percentile(std::move(values), 0.5);
}

// One figure of the table: the program's value, the floor's, their ratio
// and, where there is one, the target of the ratio.
void Row(const std::string& measure,
         double program,
         double floor,
         const char* unit,
         const char* format,
         std::optional<double> target) {
  const double ratio = program / floor;
  char targetColumn[32] = "-";
  std::string holds = "-";
  if (target) {
    std::snprintf(targetColumn, sizeof targetColumn, "<= %.1f", *target);
    holds = ratio <= *target ? "yes" : "no";
  }
  char values[128];
  std::snprintf(values, sizeof values, format, program, floor);
  std::printf("row|%s|%s|%s|%.2f|%s|%s\n", measure.c_str(), values, unit, ratio, targetColumn,
              holds.c_str());
}

struct Programs {
  std::string binary = LEDGERWRIGHT_BINARY;
  std::string floor = FLOOR_BINARY;
  std::filesystem::path frameFile;
  std::vector<std::string> Program() const { return {binary}; }
  std::vector<std::string> Floor() const { return {floor, frameFile.string()}; }
};

// The program's first frame, from one start: its output and what it shows.
struct FirstFrame {
  std::string output;
  ScreenSnapshot screen;
};

FirstFrame CaptureFirstFrame(const Programs& programs) {
  PtySession session(programs.Program());
  const Burst start = session.Start(kStartSettling);
  session.HangUp();
  ScreenModel model;
  model.Feed(start.output);
  FirstFrame frame{start.output, model.Screen()};
  if (!frame.screen.CursorAt(1, 6)) {
    throw std::runtime_error("the program's first frame has not its cursor in the day field:\n" +
                             frame.screen.Describe());
  }
  return frame;
}

void WriteFrameFile(const ScreenSnapshot& screen, const std::filesystem::path& path) {
  std::ofstream out(path);
  for (int row = 1; row <= e2e::kRows; ++row) {
    for (int column = 1; column <= e2e::kColumns; ++column) {
      out << screen.Attr(row, column) << ' ' << static_cast<unsigned>(screen.Char(row, column))
          << '\n';
    }
  }
}

struct StartFigures {
  std::vector<double> milliseconds;
  std::vector<double> peakKiB;
  std::size_t firstFrameBytes = 0;
};

void MeasureStart(const std::vector<std::string>& argv, StartFigures& figures) {
  PtySession session(argv);
  const Burst start = session.Start(kStartSettling);
  const ChildEnd end = session.HangUp();
  if (!start.latency) {
    throw std::runtime_error(argv[0] + " showed nothing");
  }
  figures.milliseconds.push_back(Milliseconds(*start.latency));
  figures.peakKiB.push_back(static_cast<double>(end.peakResidentKiB));
  figures.firstFrameBytes = start.output.size();
}

struct KeyFigures {
  std::vector<double> latencyMs;  // of the keys that gave output
  std::size_t keyBytes = 0;       // output of the keys, start not counted
  std::vector<std::size_t> bytesPerKey;
  int keysWithoutOutput = 0;
};

// One program typed the script into, key by key, each key once the screen
// has settled from the one before. With `rebuildScreens`, the screens are
// rebuilt as well, the script's cursor places checked and the bytes of a
// plain redraw of the changed cells counted.
class ScriptTyping {
 public:
  ScriptTyping(const std::vector<std::string>& argv, bool rebuildScreens, bool listing)
      : session_(argv), rebuildScreens_(rebuildScreens), listing_(listing) {
    model_.Feed(session_.Start(kStartSettling).output);
    before_ = model_.Screen();
  }
  ~ScriptTyping() { session_.HangUp(); }
  ScriptTyping(const ScriptTyping&) = delete;
  ScriptTyping& operator=(const ScriptTyping&) = delete;

  void Type(const ScriptKey& key) {
    const Burst burst = session_.Key(key.bytes, kKeySettling);
    figures_.keyBytes += burst.output.size();
    figures_.bytesPerKey.push_back(burst.output.size());
    if (burst.latency) {
      figures_.latencyMs.push_back(Milliseconds(*burst.latency));
    } else {
      ++figures_.keysWithoutOutput;
    }
    if (!rebuildScreens_) {
      return;
    }
    model_.Feed(burst.output);
    const ScreenSnapshot after = model_.Screen();
    const std::size_t plain = PlainRedrawBytes(before_, after, colour_);
    plainBytes_ += plain;
    if (listing_) {
      std::fprintf(stderr, "%-6s %4zu %4zu %s\n", key.name.c_str(), burst.output.size(), plain,
                   Escaped(burst.output).c_str());
    }
    if (key.cursorRow != 0 && !after.CursorAt(key.cursorRow, key.cursorColumn)) {
      throw std::runtime_error("after key \"" + key.name + "\" the cursor is not at row " +
                               std::to_string(key.cursorRow) + ", column " +
                               std::to_string(key.cursorColumn) + ":\n" + after.Describe());
    }
    before_ = after;
  }

  const KeyFigures& Figures() const { return figures_; }
  std::size_t PlainBytes() const { return plainBytes_; }

 private:
  PtySession session_;
  bool rebuildScreens_;
  bool listing_;
  ScreenModel model_;
  ScreenSnapshot before_;
  int colour_ = -1;  // of the plain redraw
  std::size_t plainBytes_ = 0;
  KeyFigures figures_;
};

// The file that runs as `name` from the directories of PATH.
std::string ProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view directories = path != nullptr ? path : "/usr/bin:/bin";
  while (!directories.empty()) {
    const std::size_t end = std::min(directories.find(':'), directories.size());
    const std::filesystem::path candidate =
        std::filesystem::path(directories.substr(0, end)) / name;
    if (::access(candidate.c_str(), X_OK) == 0) {
      return candidate.string();
    }
    directories.remove_prefix(std::min(end + 1, directories.size()));
  }
  throw std::runtime_error(name + " is not installed (scripts/setup.sh bench installs it)");
}

// Instructions of a run under callgrind: the start, `keys` keys of the
// script (each awaited until its output, as measured natively, has come),
// then the hang-up.
std::uint64_t CallgrindInstructions(const std::vector<std::string>& argv,
                                    const std::vector<ScriptKey>& script,
                                    std::size_t keys,
                                    std::size_t firstFrameBytes,
                                    const std::vector<std::size_t>& bytesPerKey,
                                    const std::filesystem::path& outFile) {
  std::vector<std::string> command = {ProgramOnPath("valgrind"), "--tool=callgrind",
                                      "--callgrind-out-file=" + outFile.string(),
                                      "--log-file=" + outFile.string() + ".log"};
  command.insert(command.end(), argv.begin(), argv.end());
  {
    PtySession session(command);
    session.Start({.quiet = 300ms, .expectedBytes = firstFrameBytes, .patience = 120s});
    for (std::size_t i = 0; i < keys; ++i) {
      session.Key(
          script[i].bytes,
          {.quiet = 10ms, .expectedBytes = bytesPerKey[i], .noOutput = 1s, .patience = 60s});
    }
    session.HangUp();
  }
  std::ifstream in(outFile);
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("totals:") || line.starts_with("summary:")) {
      return std::stoull(line.substr(line.find(':') + 1));
    }
  }
  throw std::runtime_error("callgrind wrote no totals to " + outFile.string());
}

Options ReadOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--listing") {
      options.listing = true;
    } else if (arg == "--no-callgrind") {
      options.callgrind = false;
    } else if (arg == "--start-runs" && i + 1 < argc) {
      options.startRuns = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--callgrind-dir" && i + 1 < argc) {
      options.callgrindDir = argv[++i];
    } else if (arg == "--key-runs" && i + 1 < argc) {
      options.keyRuns = std::max(1, std::atoi(argv[++i]));
    } else {
      throw std::invalid_argument(
          "usage: terminal_bench [--no-callgrind] [--start-runs N] "
          "[--key-runs N] [--callgrind-dir DIR] [--listing]");
    }
  }
  return options;
}

int Run(const Options& options) {
  char pattern[] = "/tmp/lw-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    throw std::runtime_error("no temporary directory");
  }
  const std::filesystem::path scratch = pattern;
  Programs programs;
  programs.frameFile = scratch / "first-frame.txt";

  const FirstFrame frame = CaptureFirstFrame(programs);
  WriteFrameFile(frame.screen, programs.frameFile);
  const std::vector<ScriptKey> script = OrderKeyScript();

  // Start-up, the two programs in turn.
  StartFigures programStart;
  StartFigures floorStart;
  for (int run = 0; run < options.startRuns; ++run) {
    MeasureStart(programs.Program(), programStart);
    MeasureStart(programs.Floor(), floorStart);
  }

  // Keystrokes, the two programs in turn; the first run of the program also
  // rebuilds its screens for the plain redraw.
  std::size_t plainBytes = 0;
  KeyFigures programKeys;
  KeyFigures floorKeys;
  for (int run = 0; run < options.keyRuns; ++run) {
    // Key by key in turn, so that both meet the same moments of a busy machine.
    ScriptTyping programTyping(programs.Program(), run == 0, options.listing);
    ScriptTyping floorTyping(programs.Floor(), false, false);
    for (const ScriptKey& key : script) {
      programTyping.Type(key);
      floorTyping.Type(key);
    }
    const KeyFigures& p = programTyping.Figures();
    const KeyFigures& f = floorTyping.Figures();
    if (run == 0) {
      programKeys = p;
      floorKeys = f;
      plainBytes = programTyping.PlainBytes();
    } else {
      programKeys.latencyMs.insert(programKeys.latencyMs.end(), p.latencyMs.begin(),
                                   p.latencyMs.end());
      floorKeys.latencyMs.insert(floorKeys.latencyMs.end(), f.latencyMs.begin(), f.latencyMs.end());
    }
  }
  const double keys = static_cast<double>(script.size());

  std::optional<double> programInstructions;
  std::optional<double> floorInstructions;
  std::uint64_t totals[4] = {};
  if (options.callgrind) {
    const std::filesystem::path cgDir =
        options.callgrindDir.empty() ? scratch : options.callgrindDir;
    std::filesystem::create_directories(cgDir);
    totals[0] =
        CallgrindInstructions(programs.Program(), script, script.size(), frame.output.size(),
                              programKeys.bytesPerKey, cgDir / "program-keys.cg");
    totals[1] = CallgrindInstructions(programs.Program(), script, 0, frame.output.size(),
                                      programKeys.bytesPerKey, cgDir / "program-start.cg");
    totals[2] =
        CallgrindInstructions(programs.Floor(), script, script.size(), floorStart.firstFrameBytes,
                              floorKeys.bytesPerKey, cgDir / "floor-keys.cg");
    totals[3] = CallgrindInstructions(programs.Floor(), script, 0, floorStart.firstFrameBytes,
                                      floorKeys.bytesPerKey, cgDir / "floor-start.cg");
    programInstructions = (static_cast<double>(totals[0]) - static_cast<double>(totals[1])) / keys;
    floorInstructions = (static_cast<double>(totals[2]) - static_cast<double>(totals[3])) / keys;
  }

  std::printf(
      "Key script: %zu keys (an order of five items, the command prompt, Esc and F1 back\n"
      "through the fields). A key is written once the screen has settled from the one\n"
      "before: no output for %lld ms after the last byte (a key without output counts as\n"
      "settled after %lld ms and has no latency). Latency: from writing the key to the\n"
      "last byte before that quiet. %zu and %zu latencies over %d runs of each; keys\n"
      "without output: program %d, floor %d per run.\n",
      script.size(), static_cast<long long>(kKeySettling.quiet.count()),
      static_cast<long long>(kKeySettling.noOutput.count()), programKeys.latencyMs.size(),
      floorKeys.latencyMs.size(), options.keyRuns, programKeys.keysWithoutOutput,
      floorKeys.keysWithoutOutput);
  if (options.callgrind) {
    std::printf(
        "Instructions (callgrind, Ir): start + %zu keys + hang-up minus start + hang-up,\n"
        "divided by %zu. Program %llu - %llu; floor %llu - %llu.\n",
        script.size(), script.size(), static_cast<unsigned long long>(totals[0]),
        static_cast<unsigned long long>(totals[1]), static_cast<unsigned long long>(totals[2]),
        static_cast<unsigned long long>(totals[3]));
  }
  std::printf(
      "Start-up: exec to the last byte of the first frame (no output for %lld ms after\n"
      "it), median of %d runs each; peak resident memory (ru_maxrss) after the hang-up.\n",
      static_cast<long long>(kStartSettling.quiet.count()), options.startRuns);
  std::printf(
      "Plain redraw: per key, for each changed cell the cursor position (CUP) where it is\n"
      "not already there, the colour (SGR) when it changes and the glyph (UTF-8), then the\n"
      "cursor put in place.\n");
  std::fflush(stdout);

  if (programInstructions) {
    Row("keystroke: instructions per key", *programInstructions, *floorInstructions, "Ir",
        "%.0f|%.0f", kInstructionTarget);
  } else {
    std::printf("row|keystroke: instructions per key|-|-|Ir|-|<= 2.0|skipped\n");
  }
  Row("keystroke: latency median", Median(programKeys.latencyMs), Median(floorKeys.latencyMs), "ms",
      "%.3f|%.3f", kLatencyTarget);
  Row("keystroke: latency 90th percentile", Percentile(programKeys.latencyMs, 0.9),
      Percentile(floorKeys.latencyMs, 0.9), "ms", "%.3f|%.3f", std::nullopt);
  Row("keystroke: bytes written per key", static_cast<double>(programKeys.keyBytes) / keys,
      static_cast<double>(floorKeys.keyBytes) / keys, "bytes", "%.1f|%.1f", std::nullopt);
  Row("output: bytes per key / plain redraw of the changed cells",
      static_cast<double>(programKeys.keyBytes) / keys, static_cast<double>(plainBytes) / keys,
      "bytes", "%.1f|%.1f", kBytesTarget);
  // The first frame's target is a size, not a ratio.
  std::printf(
      "row|output: first frame|%zu|%zu|bytes|%.2f|<= %zu bytes|%s\n", frame.output.size(),
      floorStart.firstFrameBytes,
      static_cast<double>(frame.output.size()) / static_cast<double>(floorStart.firstFrameBytes),
      kFirstFrameTarget, frame.output.size() <= kFirstFrameTarget ? "yes" : "no");
  Row("output: first frame / plain redraw of its cells", static_cast<double>(frame.output.size()),
      static_cast<double>(PlainFrameBytes(frame.screen)), "bytes", "%.0f|%.0f", std::nullopt);
  Row("start-up: exec to first complete frame", Median(programStart.milliseconds),
      Median(floorStart.milliseconds), "ms", "%.2f|%.2f", kStartTarget);
  Row("start-up: peak resident memory", Median(programStart.peakKiB), Median(floorStart.peakKiB),
      "KiB", "%.0f|%.0f", kMemoryTarget);

  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  return 0;
}

}  // namespace
}  // namespace lw::bench

int main(int argc, char** argv) {
  try {
    return lw::bench::Run(lw::bench::ReadOptions(argc, argv));
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "terminal_bench: %s\n", failure.what());
    return 1;
  }
}
