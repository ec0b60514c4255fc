// A store into a purchase record file with no record free reads the whole
// file; set against one sequential read of the same file (1 MiB reads into a
// page-aligned buffer) in the same process, the file in the page cache, at
// 1,000, 10,000 and 32,767 records. Below 32,767 the store then appends a
// record and flushes it; the files lie in /dev/shm where there is one, so that
// the flush costs nothing and the figure is the search's rather than the
// disc's. Prints the Google Benchmark table, then one `row|` line per figure
// for bench/run.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/purchase_order.h"
#include "app/purchase_record.h"
#include "platform/linux/linux_dos_file_system.h"
#include "platform/program_end.h"
#include "store/purchase_record_file.h"

namespace {

using lw::store::kMaxRecordNumber;
using lw::store::kRecordLength;

constexpr std::size_t kReadSize = 1 << 20;
constexpr std::size_t kPageSize = 4096;
constexpr double kTargetAtFullSize = 1.3;
constexpr std::int64_t kSizes[] = {1000, 10000, kMaxRecordNumber};

// A directory holding RECORDS.LDB of `records` records, none free.
class RecordFileDirectory {
 public:
  explicit RecordFileDirectory(std::int64_t records) {
    const bool memory = std::filesystem::is_directory("/dev/shm");
    std::string pattern = memory ? "/dev/shm/lw-bench-XXXXXX" : "/tmp/lw-bench-XXXXXX";
    path_ = ::mkdtemp(pattern.data());
    std::ofstream out(file(), std::ios::binary);
    const std::string record(kRecordLength, 'x');
    for (std::int64_t i = 0; i < records; ++i) {
      out << record;
    }
  }
  ~RecordFileDirectory() { std::filesystem::remove_all(path_); }
  std::string string() const { return path_.string(); }
  std::filesystem::path file() const { return path_ / "RECORDS.LDB"; }

 private:
  std::filesystem::path path_;
};

// One file per size, made once and kept for every benchmark of that size.
RecordFileDirectory& FullFile(std::int64_t records) {
  static std::map<std::int64_t, std::unique_ptr<RecordFileDirectory>> directories;
  auto& directory = directories[records];
  if (!directory) {
    directory = std::make_unique<RecordFileDirectory>(records);
  }
  return *directory;
}

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

// The floor: the whole file read front to back, as fast as the system call allows.
void SequentialRead(benchmark::State& state) {
  const std::unique_ptr<char, FreeDeleter> buffer(
      static_cast<char*>(std::aligned_alloc(kPageSize, kReadSize)));
  const auto file = FullFile(state.range(0)).file();
  for (auto _ : state) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t total = 0;
    for (ssize_t got; (got = ::read(fd, buffer.get(), kReadSize)) > 0;) {
      total += static_cast<std::size_t>(got);
    }
    ::close(fd);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(SequentialRead)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2]);

// With no record free the store searches the whole file; at 32,767 records
// it then ends with "Disk full", below that it appends (the append is undone
// outside the timing, so every round searches the same file).
void StoreIntoFullFile(benchmark::State& state) {
  const std::int64_t records = state.range(0);
  const auto& directory = FullFile(records);
  lw::platform::LinuxDosFileSystem files(directory.string());
  const auto values = lw::app::PurchaseRecordValues(lw::app::PurchaseOrder{});
  const bool full = records >= kMaxRecordNumber;
  for (auto _ : state) {
    try {
      lw::store::StorePurchaseRecord(files, values);
      if (full) {
        state.SkipWithError("the store into a full file returned");
        break;
      }
    } catch (const lw::platform::FileFailure& failure) {
      if (!full) {
        state.SkipWithError("the store failed");
        break;
      }
      benchmark::DoNotOptimize(failure.errorText);
    }
    if (!full) {
      state.PauseTiming();
      std::filesystem::resize_file(directory.file(),
                                   static_cast<std::uintmax_t>(records) * kRecordLength);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(StoreIntoFullFile)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2]);

// Keeps the mean time of each benchmark, to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_None) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // The median of the repetitions where there are several.
      if (run.error_occurred) {
        continue;
      }
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        seconds_[run.run_name.str()] = run.GetAdjustedRealTime();
        medians_.insert(run.run_name.str());
      } else if (run.run_type == Run::RT_Iteration && !medians_.contains(run.run_name.str())) {
        seconds_[run.run_name.str()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // One row per size: store time, read time (both in ms), ratio, target.
  void PrintRows() const {
    for (const std::int64_t size : kSizes) {
      const std::string suffix = "/" + std::to_string(size);
      const auto read = seconds_.find("SequentialRead" + suffix);
      const auto store = seconds_.find("StoreIntoFullFile" + suffix);
      if (read == seconds_.end() || store == seconds_.end()) {
        std::printf("row|record store: %lld records, none free, vs one read|-|-|-|-|%s|no\n", static_cast<long long>(size),
                    size == kMaxRecordNumber ? "<= 1.3" : "-");
        continue;
      }
      const double ratio = store->second / read->second;
      const bool targeted = size == kMaxRecordNumber;
      // Google Benchmark's default unit is the nanosecond.
      std::printf("row|record store: %lld records, none free, vs one read|%.3f|%.3f|ms|%.2f|%s|%s\n",
                  static_cast<long long>(size), store->second / 1e6, read->second / 1e6, ratio,
                  targeted ? "<= 1.3" : "-",
                  targeted ? (ratio <= kTargetAtFullSize ? "yes" : "no") : "-");
    }
  }

 private:
  std::map<std::string, double> seconds_;
  std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRows();
  benchmark::Shutdown();
  return 0;
}
