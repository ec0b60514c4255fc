// The program in a pseudo-terminal against its floors, measured in the same
// run: a minimal ncursesw program (floor_screen), a minimal S-Lang program
// (slang_floor) and a writer of raw ANSI sequences (raw_floor), each drawing
// the program's first frame and then one cell per key; and the same-work
// floor (replay_floor), a minimal ANSI writer that replays the program's own
// screens, the same cells changed for each key. The program runs twice: in
// its PC colours (under TERM=xterm-256color the nearest of the 256-colour
// set) and with --colours=terminal (the terminal's palette). Figures: the
// cost of a keystroke (instructions under callgrind, system calls under
// strace, latency, bytes), the bytes against a plain redraw of the cells
// that changed and against the cheapest encoding of the same change (each in
// the palette's codes for the palette set-up and in the codes the PC colours
// reached the terminal in for the other), and the
// start-up (time to the first complete frame, peak resident memory). Prints
// how it measured, then one `row|` line per figure for bench/run.
//
// Usage: terminal_bench [--no-callgrind] [--no-strace] [--start-runs N] [--key-runs N]
//                       [--callgrind-dir DIR]   (keeps the callgrind files there, to annotate)
//                       [--listing]   (each key's output and plain redraw bytes, on stderr)

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "floor/replay_file.h"
#include "terminal/key_script.h"
#include "terminal/pty_session.h"
#include "terminal/screen_model.h"

namespace lw::bench {
namespace {

constexpr double kInstructionsMost = 2000;     // per key
constexpr double kInstructionsStretch = 1500;  // per key
constexpr double kPaletteBytesMost = 27;       // per key, in the terminal's palette colours
constexpr double kInstructionsAgainstNcurses = 0.2;
constexpr double kInstructionsAgainstSlang = 1.0;  // below S-Lang's
constexpr double kSystemCallsMost = 3;             // per key
constexpr double kLatencyTarget = 1.0;             // no worse than the ncursesw floor's
constexpr double kBytesTarget = 1.1;
constexpr std::size_t kFirstFrameTarget = 6500;  // bytes: 6.5 KB
constexpr double kStartTarget = 1.2;
constexpr double kMemoryTarget = 1.2;

// The start counts as complete once nothing more has come for this long.
const Settling kStartSettling{.quiet = 150ms, .noOutput = 5s};
const Settling kKeySettling{.quiet = 40ms, .noOutput = 300ms};

struct Options {
  bool callgrind = true;
  bool strace = true;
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

// How the rows name the program's PC colours, and how the explanation shows
// their codes.
std::string PcColoursName(ColourCodes codes) {
  switch (codes) {
    case ColourCodes::kOf256:
      return "PC colours as the 256-colour set";
    case ColourCodes::kDirect:
      return "PC colours as direct RGB";
    case ColourCodes::kPalette:
      break;
  }
  return "PC colours as palette colours";
}

const char* CodesText(ColourCodes codes) {
  switch (codes) {
    case ColourCodes::kOf256:
      return "the 256-colour set (\\e[38;5;N;48;5;Mm)";
    case ColourCodes::kDirect:
      return "direct RGB (\\e[38;2;R;G;B;48;2;R;G;Bm)";
    case ColourCodes::kPalette:
      break;
  }
  return "palette codes";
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

// A figure whose target is a bound on the program's own value, not a ratio.
void BoundRow(const std::string& measure,
              double program,
              double floor,
              const char* unit,
              const char* format,
              double most,
              const char* mostText) {
  char values[128];
  std::snprintf(values, sizeof values, format, program, floor);
  std::printf("row|%s|%s|%s|%.2f|<= %s|%s\n", measure.c_str(), values, unit, program / floor,
              mostText, program <= most ? "yes" : "no");
}

struct Programs {
  std::string binary = LEDGERWRIGHT_BINARY;
  std::string floor = FLOOR_BINARY;
  std::string slangFloor = SLANG_FLOOR_BINARY;
  std::string rawFloor = RAW_FLOOR_BINARY;
  std::string replayFloor = REPLAY_FLOOR_BINARY;
  std::filesystem::path frameFile;
  std::filesystem::path replayFile;
  std::vector<std::string> Program() const { return {binary}; }
  std::vector<std::string> Palette() const { return {binary, "--colours=terminal"}; }
  std::vector<std::string> Replay() const {
    return {replayFloor, frameFile.string(), replayFile.string()};
  }
  std::vector<std::string> Floor() const { return {floor, frameFile.string()}; }
  std::vector<std::string> Slang() const { return {slangFloor, frameFile.string()}; }
  std::vector<std::string> Raw() const { return {rawFloor, frameFile.string()}; }
};

// The program and its floors, in the order they are run and reported.
enum Contender { kProgram, kPalette, kNcurses, kSlang, kRaw, kReplay, kContenders };
constexpr const char* kContenderNames[kContenders] = {
    "program",      "program in palette colours", "ncursesw floor",
    "S-Lang floor", "raw writer floor",           "same-work floor"};

std::vector<std::string> Command(const Programs& programs, int contender) {
  switch (contender) {
    case kProgram:
      return programs.Program();
    case kPalette:
      return programs.Palette();
    case kNcurses:
      return programs.Floor();
    case kSlang:
      return programs.Slang();
    case kRaw:
      return programs.Raw();
    default:
      return programs.Replay();
  }
}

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

// As floor/frame_file.h reads it: an attribute byte and a code point of
// four bytes, little-endian, for each cell.
void WriteFrameFile(const ScreenSnapshot& screen, const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary);
  for (int row = 1; row <= e2e::kRows; ++row) {
    for (int column = 1; column <= e2e::kColumns; ++column) {
      const auto code = static_cast<std::uint32_t>(screen.Char(row, column));
      const char cell[5] = {static_cast<char>(screen.Attr(row, column)),
                            static_cast<char>(code & 0xFF), static_cast<char>((code >> 8) & 0xFF),
                            static_cast<char>((code >> 16) & 0xFF),
                            static_cast<char>((code >> 24) & 0xFF)};
      out.write(cell, sizeof cell);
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
  // Of keyBytes, those that hide the cursor and show it again (DECTCEM).
  std::size_t visibilityBytes = 0;
};

// The bytes of `output` that hide or show the cursor.
std::size_t VisibilityBytes(std::string_view output) {
  std::size_t bytes = 0;
  for (const std::string_view mode : {"\x1b[?25l", "\x1b[?25h", "\x1b[?12l"}) {
    for (std::size_t at = output.find(mode); at != std::string_view::npos;
         at = output.find(mode, at + mode.size())) {
      bytes += mode.size();
    }
  }
  return bytes;
}

// The bytes of a plain redraw and of the cheapest encoding of each key's
// change, over the script, in one set of colour codes.
class RedrawCounts {
 public:
  explicit RedrawCounts(ColourCodes codes) : plainColour_{codes}, cheapestColour_{codes} {}
  std::size_t Add(const ScreenSnapshot& before, const ScreenSnapshot& after) {
    const std::size_t plain = PlainRedrawBytes(before, after, plainColour_);
    plainBytes_ += plain;
    cheapestBytes_ += CheapestRedrawBytes(before, after, cheapestColour_);
    return plain;
  }
  std::size_t PlainBytes() const { return plainBytes_; }
  std::size_t CheapestBytes() const { return cheapestBytes_; }
  ColourCodes Codes() const { return plainColour_.codes; }

 private:
  RedrawColour plainColour_;
  RedrawColour cheapestColour_;
  std::size_t plainBytes_ = 0;
  std::size_t cheapestBytes_ = 0;
};

// One program typed the script into, key by key, each key once the screen
// has settled from the one before. With `rebuildScreens`, the screens are
// rebuilt as well, the script's cursor places checked and the bytes of a
// plain redraw of the changed cells counted, in the palette's codes and in
// the codes the program's colours reached the terminal in.
class ScriptTyping {
 public:
  ScriptTyping(const std::vector<std::string>& argv, bool rebuildScreens, bool listing)
      : session_(argv), rebuildScreens_(rebuildScreens), listing_(listing) {
    model_.Feed(session_.Start(kStartSettling).output);
    before_ = model_.Screen();
    shown_ = RedrawCounts(ColourCodesShown(before_));
  }
  ~ScriptTyping() { session_.HangUp(); }
  ScriptTyping(const ScriptTyping&) = delete;
  ScriptTyping& operator=(const ScriptTyping&) = delete;

  void Type(const ScriptKey& key) {
    const Burst burst = session_.Key(key.bytes, kKeySettling);
    figures_.keyBytes += burst.output.size();
    figures_.visibilityBytes += VisibilityBytes(burst.output);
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
    const std::size_t plain = palette_.Add(before_, after);
    const std::size_t plainShown = shown_.Add(before_, after);
    ReplayKey& replay = replay_.emplace_back();
    replay.cursorRow = after.CursorRow();
    replay.cursorColumn = after.CursorColumn();
    for (int row = 1; row <= e2e::kRows; ++row) {
      for (int column = 1; column <= e2e::kColumns; ++column) {
        if (before_.Char(row, column) != after.Char(row, column) ||
            before_.Attr(row, column) != after.Attr(row, column)) {
          replay.cells.push_back({(row - 1) * e2e::kColumns + column - 1, after.Attr(row, column),
                                  after.Char(row, column)});
        }
      }
    }
    if (listing_) {
      std::fprintf(stderr, "%-6s %4zu %4zu %4zu %s\n", key.name.c_str(), burst.output.size(), plain,
                   plainShown, Escaped(burst.output).c_str());
    }
    if (key.cursorRow != 0 && !after.CursorAt(key.cursorRow, key.cursorColumn)) {
      throw std::runtime_error("after key \"" + key.name + "\" the cursor is not at row " +
                               std::to_string(key.cursorRow) + ", column " +
                               std::to_string(key.cursorColumn) + ":\n" + after.Describe());
    }
    before_ = after;
  }

  const KeyFigures& Figures() const { return figures_; }
  // In the palette's codes, and in those the program's colours were shown in.
  const RedrawCounts& InPalette() const { return palette_; }
  const RedrawCounts& InCodesShown() const { return shown_; }
  const std::vector<ReplayKey>& Replay() const { return replay_; }

 private:
  PtySession session_;
  bool rebuildScreens_;
  bool listing_;
  ScreenModel model_;
  ScreenSnapshot before_;
  RedrawCounts palette_{ColourCodes::kPalette};
  RedrawCounts shown_{ColourCodes::kPalette};
  std::vector<ReplayKey> replay_;  // the cells each key changed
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

// A run under a counting tool (callgrind, strace): the start, `keys` keys of
// the script (each awaited until its output, as measured natively, has
// come), then the hang-up.
void RunCounted(const std::vector<std::string>& command,
                const std::vector<ScriptKey>& script,
                std::size_t keys,
                std::size_t firstFrameBytes,
                const std::vector<std::size_t>& bytesPerKey) {
  PtySession session(command);
  session.Start({.quiet = 300ms, .expectedBytes = firstFrameBytes, .patience = 120s});
  for (std::size_t i = 0; i < keys; ++i) {
    session.Key(script[i].bytes,
                {.quiet = 10ms, .expectedBytes = bytesPerKey[i], .noOutput = 1s, .patience = 60s});
  }
  session.HangUp();
}

// Instructions of a run under callgrind.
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
  RunCounted(command, script, keys, firstFrameBytes, bytesPerKey);
  std::ifstream in(outFile);
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("totals:") || line.starts_with("summary:")) {
      return std::stoull(line.substr(line.find(':') + 1));
    }
  }
  throw std::runtime_error("callgrind wrote no totals to " + outFile.string());
}

// System calls of a run under strace (-c: the count of each, the last line
// the total), of the process and every process it starts.
std::uint64_t SystemCalls(const std::vector<std::string>& argv,
                          const std::vector<ScriptKey>& script,
                          std::size_t keys,
                          std::size_t firstFrameBytes,
                          const std::vector<std::size_t>& bytesPerKey,
                          const std::filesystem::path& outFile) {
  std::vector<std::string> command = {ProgramOnPath("strace"), "-f", "-qq", "-c", "-o",
                                      outFile.string()};
  command.insert(command.end(), argv.begin(), argv.end());
  RunCounted(command, script, keys, firstFrameBytes, bytesPerKey);
  std::ifstream in(outFile);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string word; fields >> word;) {
      words.push_back(word);
    }
    // "100.00  seconds  usecs/call  calls  [errors]  total"
    if (words.size() >= 5 && words.back() == "total") {
      return std::stoull(words[3]);
    }
  }
  throw std::runtime_error("strace wrote no total to " + outFile.string());
}

Options ReadOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--listing") {
      options.listing = true;
    } else if (arg == "--no-callgrind") {
      options.callgrind = false;
    } else if (arg == "--no-strace") {
      options.strace = false;
    } else if (arg == "--start-runs" && i + 1 < argc) {
      options.startRuns = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--callgrind-dir" && i + 1 < argc) {
      options.callgrindDir = argv[++i];
    } else if (arg == "--key-runs" && i + 1 < argc) {
      options.keyRuns = std::max(1, std::atoi(argv[++i]));
    } else {
      throw std::invalid_argument(
          "usage: terminal_bench [--no-callgrind] [--no-strace] [--start-runs N] "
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
  programs.frameFile = scratch / "first-frame.bin";

  programs.replayFile = scratch / "replay.bin";

  const FirstFrame frame = CaptureFirstFrame(programs);
  WriteFrameFile(frame.screen, programs.frameFile);
  const std::vector<ScriptKey> script = OrderKeyScript();

  // The program's screens, rebuilt key by key in a run of its own: the
  // plain redraw and the cheapest encoding of each key's change, and the
  // cells the same-work floor replays.
  RedrawCounts inPalette(ColourCodes::kPalette);
  RedrawCounts inPcColours(ColourCodes::kPalette);
  {
    ScriptTyping capture(programs.Program(), true, options.listing);
    for (const ScriptKey& key : script) {
      capture.Type(key);
    }
    inPalette = capture.InPalette();
    inPcColours = capture.InCodesShown();
    std::string replay;
    for (const ReplayKey& key : capture.Replay()) {
      AppendReplayKey(replay, key);
    }
    std::ofstream(programs.replayFile, std::ios::binary) << replay;
  }

  // Start-up, each in turn.
  std::array<StartFigures, kContenders> start;
  for (int run = 0; run < options.startRuns; ++run) {
    for (int c = 0; c < kContenders; ++c) {
      MeasureStart(Command(programs, c), start[static_cast<std::size_t>(c)]);
    }
  }

  // Keystrokes, key by key in turn, so that all meet the same moments of a
  // busy machine.
  std::array<KeyFigures, kContenders> keyFigures;
  for (int run = 0; run < options.keyRuns; ++run) {
    std::vector<std::unique_ptr<ScriptTyping>> typing;
    for (int c = 0; c < kContenders; ++c) {
      typing.push_back(std::make_unique<ScriptTyping>(Command(programs, c), false, false));
    }
    for (const ScriptKey& key : script) {
      for (auto& contender : typing) {
        contender->Type(key);
      }
    }
    for (int c = 0; c < kContenders; ++c) {
      const KeyFigures& figures = typing[static_cast<std::size_t>(c)]->Figures();
      KeyFigures& kept = keyFigures[static_cast<std::size_t>(c)];
      if (run == 0) {
        kept = figures;
      } else {
        kept.latencyMs.insert(kept.latencyMs.end(), figures.latencyMs.begin(),
                              figures.latencyMs.end());
      }
    }
  }
  const double keys = static_cast<double>(script.size());
  const auto firstFrameBytes = [&](int c) {
    return c == kProgram ? frame.output.size() : start[static_cast<std::size_t>(c)].firstFrameBytes;
  };

  // Counted runs: start, keys and hang-up, minus start and hang-up alone.
  struct Counts {
    std::uint64_t withKeys = 0;
    std::uint64_t startOnly = 0;
    double PerKey(double keyCount) const {
      return (static_cast<double>(withKeys) - static_cast<double>(startOnly)) / keyCount;
    }
  };
  std::array<Counts, kContenders> instructions;
  std::array<Counts, kContenders> systemCalls;
  const std::filesystem::path countDir =
      options.callgrindDir.empty() ? scratch : options.callgrindDir;
  std::filesystem::create_directories(countDir);
  for (int c = 0; c < kContenders; ++c) {
    if (c == kPalette) {
      continue;  // its instructions and system calls are the program's, but for the colours
    }
    const auto& argv = Command(programs, c);
    const auto& perKey = keyFigures[static_cast<std::size_t>(c)].bytesPerKey;
    const std::string name = "contender-" + std::to_string(c);
    if (options.callgrind) {
      instructions[static_cast<std::size_t>(c)] = {
          CallgrindInstructions(argv, script, script.size(), firstFrameBytes(c), perKey,
                                countDir / (name + "-keys.cg")),
          CallgrindInstructions(argv, script, 0, firstFrameBytes(c), perKey,
                                countDir / (name + "-start.cg"))};
    }
    if (options.strace) {
      systemCalls[static_cast<std::size_t>(c)] = {
          SystemCalls(argv, script, script.size(), firstFrameBytes(c), perKey,
                      scratch / (name + "-keys.strace")),
          SystemCalls(argv, script, 0, firstFrameBytes(c), perKey,
                      scratch / (name + "-start.strace"))};
    }
  }

  const KeyFigures& programKeys = keyFigures[kProgram];
  std::printf(
      "Key script: %zu keys (an order of five items, the command prompt, Esc and F1 back\n"
      "through the fields). A key is written once the screen has settled from the one\n"
      "before: no output for %lld ms after the last byte (a key without output counts as\n"
      "settled after %lld ms and has no latency). Latency: from writing the key to the\n"
      "last byte before that quiet, over %d runs of each; keys without output per run:",
      script.size(), static_cast<long long>(kKeySettling.quiet.count()),
      static_cast<long long>(kKeySettling.noOutput.count()), options.keyRuns);
  for (int c = 0; c < kContenders; ++c) {
    std::printf("%s %s %d", c == 0 ? "" : ",", kContenderNames[c],
                keyFigures[static_cast<std::size_t>(c)].keysWithoutOutput);
  }
  std::printf(".\n");
  if (options.callgrind || options.strace) {
    std::printf(
        "Instructions (callgrind, Ir) and system calls (strace -f -c): start + %zu keys +\n"
        "hang-up minus start + hang-up, divided by %zu.",
        script.size(), script.size());
    for (int c = 0; c < kContenders; ++c) {
      if (c == kPalette) {
        continue;
      }
      const Counts& i = instructions[static_cast<std::size_t>(c)];
      const Counts& sc = systemCalls[static_cast<std::size_t>(c)];
      std::printf("\n  %s: %llu - %llu Ir; %llu - %llu calls", kContenderNames[c],
                  static_cast<unsigned long long>(i.withKeys),
                  static_cast<unsigned long long>(i.startOnly),
                  static_cast<unsigned long long>(sc.withKeys),
                  static_cast<unsigned long long>(sc.startOnly));
    }
    std::printf(".\n");
  }
  std::printf(
      "Start-up: exec to the last byte of the first frame (no output for %lld ms after\n"
      "it), median of %d runs each; peak resident memory (ru_maxrss) after the hang-up.\n"
      "The floors read the frame in one read() of a binary file.\n",
      static_cast<long long>(kStartSettling.quiet.count()), options.startRuns);
  std::printf(
      "Plain redraw: per key, for each changed cell the cursor position (CUP) where it is\n"
      "not already there, the colour (SGR) when it changes and the glyph (UTF-8), then the\n"
      "cursor put in place. Its colours and the cheapest encoding's are counted in palette\n"
      "codes (\\e[3N;4Nm) against the palette set-up and, against the PC colours, in the\n"
      "codes the terminal showed them in: %s.\n",
      CodesText(inPcColours.Codes()));
  std::fflush(stdout);

  if (options.callgrind) {
    const double program = instructions[kProgram].PerKey(keys);
    const double ncurses = instructions[kNcurses].PerKey(keys);
    const double sameWork = instructions[kReplay].PerKey(keys);
    BoundRow("keystroke: instructions per key (vs same-work floor)", program, sameWork, "Ir",
             "%.0f|%.0f", kInstructionsMost, "2000 Ir");
    // The stretch goal is told, not counted among the targets.
    std::printf(
        "row|(keystroke: instructions per key, stretch goal)|%.0f|%.0f|Ir|%.2f|<= 1500 Ir|%s\n",
        program, sameWork, program / sameWork,
        program <= kInstructionsStretch ? "(reached)" : "(not reached)");
    Row("keystroke: instructions per key vs ncursesw floor", program, ncurses, "Ir", "%.0f|%.0f",
        kInstructionsAgainstNcurses);
    Row("keystroke: instructions per key vs S-Lang floor", program,
        instructions[kSlang].PerKey(keys), "Ir", "%.0f|%.0f", kInstructionsAgainstSlang);
    Row("(keystroke: instructions per key vs raw writer floor)", program,
        instructions[kRaw].PerKey(keys), "Ir", "%.0f|%.0f", std::nullopt);
  } else {
    std::printf(
        "row|keystroke: instructions per key (vs same-work floor)|-|-|Ir|-|<= 2000 Ir|skipped\n");
  }
  if (options.strace) {
    const double program = systemCalls[kProgram].PerKey(keys);
    BoundRow("keystroke: system calls per key (vs ncursesw floor)", program,
             systemCalls[kNcurses].PerKey(keys), "calls", "%.1f|%.1f", kSystemCallsMost, "3 calls");
    Row("(keystroke: system calls per key vs S-Lang floor)", program,
        systemCalls[kSlang].PerKey(keys), "calls", "%.1f|%.1f", std::nullopt);
    Row("(keystroke: system calls per key vs raw writer floor)", program,
        systemCalls[kRaw].PerKey(keys), "calls", "%.1f|%.1f", std::nullopt);
    Row("(keystroke: system calls per key vs same-work floor)", program,
        systemCalls[kReplay].PerKey(keys), "calls", "%.1f|%.1f", std::nullopt);
  } else {
    std::printf(
        "row|keystroke: system calls per key (vs ncursesw floor)|-|-|calls|-|<= 3 calls|skipped\n");
  }
  Row("keystroke: latency median vs ncursesw floor", Median(programKeys.latencyMs),
      Median(keyFigures[kNcurses].latencyMs), "ms", "%.3f|%.3f", kLatencyTarget);
  Row("(keystroke: latency median vs S-Lang floor)", Median(programKeys.latencyMs),
      Median(keyFigures[kSlang].latencyMs), "ms", "%.3f|%.3f", std::nullopt);
  Row("(keystroke: latency median vs raw writer floor)", Median(programKeys.latencyMs),
      Median(keyFigures[kRaw].latencyMs), "ms", "%.3f|%.3f", std::nullopt);
  Row("(keystroke: latency 90th percentile vs ncursesw floor)",
      Percentile(programKeys.latencyMs, 0.9), Percentile(keyFigures[kNcurses].latencyMs, 0.9), "ms",
      "%.3f|%.3f", std::nullopt);
  // Bytes: the program in the terminal's palette colours against the redraws
  // in palette codes; in its PC colours (the 256-colour set here) against the
  // redraws in the codes the terminal showed them in.
  const double paletteBytes = static_cast<double>(keyFigures[kPalette].keyBytes) / keys;
  const double pcColourBytes = static_cast<double>(programKeys.keyBytes) / keys;
  const double cheapest = static_cast<double>(inPalette.CheapestBytes()) / keys;
  const std::string pcColours = PcColoursName(inPcColours.Codes());
  BoundRow("keystroke: bytes per key, palette colours (vs cheapest encoding)", paletteBytes,
           cheapest, "bytes", "%.1f|%.1f", kPaletteBytesMost, "27 bytes");
  Row("(keystroke: bytes per key, palette colours, less the cursor's hiding and showing, vs "
      "cheapest encoding)",
      paletteBytes - static_cast<double>(keyFigures[kPalette].visibilityBytes) / keys, cheapest,
      "bytes", "%.1f|%.1f", std::nullopt);
  Row("(keystroke: bytes per key, " + pcColours + ", vs cheapest encoding in the same colours)",
      pcColourBytes, static_cast<double>(inPcColours.CheapestBytes()) / keys, "bytes", "%.1f|%.1f",
      std::nullopt);
  for (int c = kNcurses; c < kContenders; ++c) {
    Row(std::string("(keystroke: bytes per key, palette colours, vs ") + kContenderNames[c] + ")",
        paletteBytes, static_cast<double>(keyFigures[static_cast<std::size_t>(c)].keyBytes) / keys,
        "bytes", "%.1f|%.1f", std::nullopt);
  }
  Row("output: bytes per key, palette colours / plain redraw of the changed cells", paletteBytes,
      static_cast<double>(inPalette.PlainBytes()) / keys, "bytes", "%.1f|%.1f", kBytesTarget);
  Row("output: bytes per key, " + pcColours +
          " / plain redraw of the changed cells in the same colours",
      pcColourBytes, static_cast<double>(inPcColours.PlainBytes()) / keys, "bytes", "%.1f|%.1f",
      kBytesTarget);
  // The first frame's target is a size, not a ratio.
  BoundRow("output: first frame (vs ncursesw floor)", static_cast<double>(frame.output.size()),
           static_cast<double>(start[kNcurses].firstFrameBytes), "bytes", "%.0f|%.0f",
           static_cast<double>(kFirstFrameTarget), "6500 bytes");
  Row("(output: first frame, " + pcColours + " / plain redraw of its cells in the same colours)",
      static_cast<double>(frame.output.size()),
      static_cast<double>(PlainFrameBytes(frame.screen, inPcColours.Codes())), "bytes", "%.0f|%.0f",
      std::nullopt);
  Row("start-up: exec to first complete frame vs ncursesw floor",
      Median(start[kProgram].milliseconds), Median(start[kNcurses].milliseconds), "ms", "%.2f|%.2f",
      kStartTarget);
  for (int c = kSlang; c < kContenders; ++c) {
    Row(std::string("(start-up: exec to first complete frame vs ") + kContenderNames[c] + ")",
        Median(start[kProgram].milliseconds),
        Median(start[static_cast<std::size_t>(c)].milliseconds), "ms", "%.2f|%.2f", std::nullopt);
  }
  Row("start-up: peak resident memory vs ncursesw floor", Median(start[kProgram].peakKiB),
      Median(start[kNcurses].peakKiB), "KiB", "%.0f|%.0f", kMemoryTarget);
  Row("(start-up: peak resident memory vs raw writer floor)", Median(start[kProgram].peakKiB),
      Median(start[kRaw].peakKiB), "KiB", "%.0f|%.0f", std::nullopt);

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
