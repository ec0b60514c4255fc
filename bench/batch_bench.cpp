// The command-line modes over folders of generated saved orders (10, 1,000,
// 10,000 and 100,000 of them), against the listing-and-reading floor
// (floor/listing_floor.cpp: the folder listed, the names sorted, every file
// read once) in the same run: wall time and peak resident memory of each,
// the modes and the floor run in turn. --xlsx is set against a floor of its
// own (floor/workbook_floor.cpp: the same listing and reading, and the same
// sheets, rows and cells written through libxlsxwriter in its constant
// memory mode), since the library's XML and deflate are work the listing
// floor does not do; its ratio to the listing floor is kept as a row without
// a target. The orders are one order typed into the real binary and saved
// with F4, copied with other dates and suppliers. Prints how it measured,
// then one `row|` line per figure for bench/run.
//
// Usage: batch_bench [--runs N] [--largest N]

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "terminal/key_script.h"
#include "terminal/pty_session.h"

namespace lw::bench {
namespace {

constexpr std::int64_t kSizes[] = {10, 1000, 10000, 100000};
constexpr double kTimeTarget = 1.5;      // of the floor's, at the largest size
constexpr double kMemoryTargetMiB = 16;  // at the largest size
constexpr std::size_t kOrderBytes = 1842;

struct Options {
  int runs = 3;
  std::int64_t largest = kSizes[std::size(kSizes) - 1];
};

// One order as the program saves it: typed in and saved with F4.
std::string SavedOrder() {
  PtySession session({LEDGERWRIGHT_BINARY});
  session.Start({.quiet = 150ms, .noOutput = 5s});
  for (const ScriptKey& key : SavedOrderKeyScript()) {
    session.Key(key.bytes, {.quiet = 40ms, .noOutput = 300ms});
  }
  std::string saved;
  for (const auto& entry : std::filesystem::directory_iterator(session.WorkDirectory())) {
    if (entry.path().extension() == ".LWR") {
      std::ifstream in(entry.path(), std::ios::binary);
      saved.assign(std::istreambuf_iterator<char>(in), {});
    }
  }
  session.HangUp();
  if (saved.size() != kOrderBytes) {
    throw std::runtime_error("the program saved no order of " + std::to_string(kOrderBytes) +
                             " bytes");
  }
  return saved;
}

// Writes `text` over the image where `typed` stands, which must be there.
void Patch(std::string& image, std::size_t at, std::string_view typed, const std::string& text) {
  if (image.compare(at, typed.size(), typed) != 0 || text.size() != typed.size()) {
    throw std::runtime_error("the saved order has not \"" + std::string(typed) +
                             "\" where expected");
  }
  image.replace(at, text.size(), text);
}

std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

// `count` orders of other dates and suppliers in `folder`.
void WriteOrders(const std::string& order,
                 std::int64_t count,
                 const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  // Where the typed day (row 1, column 6), month (column 9), year (column 12)
  // and supplier (row 3, column 14) stand.
  constexpr std::size_t kDay = 5, kMonth = 8, kYear = 11, kSupplier = 2 * 80 + 13;
  for (std::int64_t i = 0; i < count; ++i) {
    std::string image = order;
    Patch(image, kDay, "22", TwoDigits(static_cast<int>(1 + (i * 7) % 28)));
    Patch(image, kMonth, "12", TwoDigits(static_cast<int>(1 + (i * 5) % 12)));
    Patch(image, kYear, "2026", std::to_string(2000 + (i * 3) % 27));
    char supplier[16];
    std::snprintf(supplier, sizeof supplier, "Supp%06lld", static_cast<long long>(i % 1000000));
    Patch(image, kSupplier, "Acme Tools", supplier);
    char name[32];
    std::snprintf(name, sizeof name, "O%07lld.LWR", static_cast<long long>(i));
    std::ofstream(folder / name, std::ios::binary) << image;
  }
}

struct Measured {
  double seconds = 0;
  double peakMiB = 0;
};

// One run of `argv` in `folder`, its output thrown away.
Measured Run(const std::vector<std::string>& argv, const std::filesystem::path& folder) {
  std::vector<char*> args;
  for (const std::string& arg : argv) {
    args.push_back(const_cast<char*>(arg.c_str()));
  }
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (::chdir(folder.c_str()) == 0 && null >= 0 && ::dup2(null, STDOUT_FILENO) >= 0) {
      ::execv(args[0], args.data());
    }
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(argv[0] + " " + (argv.size() > 1 ? argv[1] : "") + " failed in " +
                             folder.string());
  }
  return {std::chrono::duration<double>(end - start).count(),
          static_cast<double>(usage.ru_maxrss) / 1024.0};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

Options ReadOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      options.runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--largest" && i + 1 < argc) {
      options.largest = std::atoll(argv[++i]);
    } else {
      throw std::invalid_argument("usage: batch_bench [--runs N] [--largest N]");
    }
  }
  return options;
}

int Main(const Options& options) {
  const char* temporary = std::getenv("TMPDIR");
  std::string pattern =
      std::string(temporary != nullptr ? temporary : "/var/tmp") + "/lw-batch-bench-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("no temporary directory");
  }
  const std::filesystem::path scratch = pattern;
  struct Removal {
    std::filesystem::path path;
    ~Removal() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } removal{scratch};

  const std::string order = SavedOrder();
  const std::string binary = LEDGERWRIGHT_BINARY;
  const std::string workbook = (scratch / "orders.xlsx").string();
  struct Contender {
    std::string name;
    std::vector<std::string> argv;
    std::size_t floor = 0;  // the contender it is set against
  };
  const std::string floorWorkbook = (scratch / "floor.xlsx").string();
  constexpr std::size_t kListingFloor = 0, kWorkbookFloor = 1;
  const std::vector<Contender> contenders = {
      {"listing floor", {LISTING_FLOOR_BINARY}},
      {"workbook floor", {WORKBOOK_FLOOR_BINARY, ".", floorWorkbook}},
      {"--list", {binary, "--list"}, kListingFloor},
      {"--csv", {binary, "--csv"}, kListingFloor},
      {"--csv=orders", {binary, "--csv=orders"}, kListingFloor},
      {"--xlsx", {binary, "--xlsx", workbook}, kWorkbookFloor},
  };
  std::printf(
      "Folders of generated saved orders (one order typed into the program and saved with F4,\n"
      "copied with other dates and suppliers) in %s, on disc, read from the page cache.\n"
      "Each mode and the floor run in turn in each folder, output to /dev/null (the workbook\n"
      "to a file beside); wall time from fork to exit and peak resident memory (ru_maxrss),\n"
      "medians of %d runs. --xlsx is set against the workbook floor (the listing floor's work\n"
      "plus the same sheets, rows and cells written through libxlsxwriter in constant memory\n"
      "mode from a fixed parse of each file).\n",
      temporary != nullptr ? "$TMPDIR" : "/var/tmp", options.runs);
  std::vector<std::string> rows;
  for (const std::int64_t size : kSizes) {
    if (size > options.largest) {
      continue;
    }
    const std::filesystem::path folder = scratch / ("orders-" + std::to_string(size));
    WriteOrders(order, size, folder);
    std::vector<std::vector<double>> seconds(contenders.size());
    std::vector<std::vector<double>> memory(contenders.size());
    for (int run = 0; run < options.runs; ++run) {
      for (std::size_t c = 0; c < contenders.size(); ++c) {
        const Measured measured = Run(contenders[c].argv, folder);
        seconds[c].push_back(measured.seconds);
        memory[c].push_back(measured.peakMiB);
      }
    }
    std::filesystem::remove_all(folder);
    const bool targeted = size == kSizes[std::size(kSizes) - 1];
    for (std::size_t c = kWorkbookFloor + 1; c < contenders.size(); ++c) {
      const std::size_t floor = contenders[c].floor;
      const std::string floorName = contenders[floor].name;
      const double time = Median(seconds[c]);
      const double peak = Median(memory[c]);
      const double floorSeconds = Median(seconds[floor]);
      const double floorMemory = Median(memory[floor]);
      const std::string what = contenders[c].name + " over " + std::to_string(size) + " orders";
      char row[512];
      if (targeted) {
        std::snprintf(row, sizeof row, "row|batch: %s, time vs %s|%.3f|%.3f|s|%.2f|<= %.1f|%s",
                      what.c_str(), floorName.c_str(), time, floorSeconds, time / floorSeconds,
                      kTimeTarget, time / floorSeconds <= kTimeTarget ? "yes" : "no");
        rows.push_back(row);
        if (floor != kListingFloor) {
          const double listingSeconds = Median(seconds[kListingFloor]);
          std::snprintf(row, sizeof row, "row|(batch: %s, time vs %s)|%.3f|%.3f|s|%.2f|-|-",
                        what.c_str(), contenders[kListingFloor].name.c_str(), time, listingSeconds,
                        time / listingSeconds);
          rows.push_back(row);
        }
        std::snprintf(row, sizeof row,
                      "row|batch: %s, peak memory (vs %s)|%.1f|%.1f|MiB|%.2f|<= %.0f MiB|%s",
                      what.c_str(), floorName.c_str(), peak, floorMemory, peak / floorMemory,
                      kMemoryTargetMiB, peak <= kMemoryTargetMiB ? "yes" : "no");
        rows.push_back(row);
      } else {
        std::snprintf(row, sizeof row,
                      "row|(batch: %s, time / peak memory vs %s)|%.3f / %.1f|%.3f / "
                      "%.1f|s / MiB|%.2f / %.2f|-|-",
                      what.c_str(), floorName.c_str(), time, peak, floorSeconds, floorMemory,
                      time / floorSeconds, peak / floorMemory);
        rows.push_back(row);
      }
    }
  }
  for (const std::string& row : rows) {
    std::printf("%s\n", row.c_str());
  }
  return 0;
}

}  // namespace
}  // namespace lw::bench

int main(int argc, char** argv) {
  try {
    return lw::bench::Main(lw::bench::ReadOptions(argc, argv));
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "batch_bench: %s\n", failure.what());
    return 1;
  }
}
