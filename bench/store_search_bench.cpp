// A store into a purchase record file of 32767 records with none free reads
// the whole file record by record; set against one sequential read of the
// same file. Both run in one program, which prints the ratio at the end.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/linux/linux_dos_file_system.h"
#include "platform/program_end.h"
#include "store/purchase_record_file.h"

namespace {

using lw::store::kMaxRecordNumber;
using lw::store::kRecordLength;

// A directory holding RECORDS.LDB of `records` records, none free.
class RecordFileDirectory {
 public:
  explicit RecordFileDirectory(std::uint32_t records) {
    char pattern[] = "/tmp/lw-bench-XXXXXX";
    path_ = ::mkdtemp(pattern);
    std::ofstream out(path_ / "RECORDS.LDB", std::ios::binary);
    const std::string record(kRecordLength, 'x');
    for (std::uint32_t i = 0; i < records; ++i) {
      out << record;
    }
  }
  ~RecordFileDirectory() { std::filesystem::remove_all(path_); }
  std::string string() const { return path_.string(); }
  std::filesystem::path file() const { return path_ / "RECORDS.LDB"; }

 private:
  std::filesystem::path path_;
};

std::vector<lw::store::RecordValue> BlankOrder() {
  std::vector<lw::store::RecordValue> values;
  const auto layout = lw::store::ReadRecordLayout();
  for (int field = 1; field <= lw::store::kRecordFieldCount; ++field) {
    const int place = (field - 16) % 5;
    if (field >= 16 && field <= 85 && place == 1) {
      values.emplace_back(std::int16_t{0});
    } else if ((field >= 16 && field <= 85 && place >= 3) || field >= 87) {
      values.emplace_back(0.0f);
    } else {
      values.emplace_back(std::string(layout[field - 1].width, ' '));
    }
  }
  return values;
}

RecordFileDirectory& FullFile() {
  static RecordFileDirectory directory(kMaxRecordNumber);
  return directory;
}

void SequentialRead(benchmark::State& state) {
  std::vector<char> buffer(256 * 1024);
  for (auto _ : state) {
    const int fd = ::open(FullFile().file().c_str(), O_RDONLY);
    std::size_t total = 0;
    for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) {
      total += static_cast<std::size_t>(got);
    }
    ::close(fd);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(SequentialRead)->Unit(benchmark::kMillisecond);

// With every record number taken, the store searches the whole file and
// then ends with "Disk full", leaving the file as it was.
void StoreIntoFullFile(benchmark::State& state) {
  lw::platform::LinuxDosFileSystem files(FullFile().string());
  const auto values = BlankOrder();
  for (auto _ : state) {
    try {
      lw::store::StorePurchaseRecord(files, values);
      state.SkipWithError("the store into a full file returned");
    } catch (const lw::platform::FileFailure& failure) {
      benchmark::DoNotOptimize(failure.errorText);
    }
  }
}
BENCHMARK(StoreIntoFullFile)->Unit(benchmark::kMillisecond);

// One record number left: the search of 32766 records, then the append.
void StoreAppendingTheLastRecord(benchmark::State& state) {
  RecordFileDirectory directory(kMaxRecordNumber - 1);
  lw::platform::LinuxDosFileSystem files(directory.string());
  const auto values = BlankOrder();
  for (auto _ : state) {
    lw::store::StorePurchaseRecord(files, values);
    state.PauseTiming();
    std::filesystem::resize_file(directory.file(),
                                 std::uintmax_t{kMaxRecordNumber - 1} * kRecordLength);
    state.ResumeTiming();
  }
}
BENCHMARK(StoreAppendingTheLastRecord)->Unit(benchmark::kMillisecond);

// Keeps the mean time of each benchmark, to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) {
        seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    const auto read = seconds_.find("SequentialRead");
    if (read == seconds_.end()) {
      return;
    }
    for (const char* store : {"StoreIntoFullFile", "StoreAppendingTheLastRecord"}) {
      const auto found = seconds_.find(store);
      if (found != seconds_.end()) {
        std::printf("ratio %s / SequentialRead: %.2f\n", store, found->second / read->second);
      }
    }
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
