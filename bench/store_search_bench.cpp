// A store into a purchase record file with no record free looks at every
// record of the file (the first byte of each, over a mapping of the file);
// set against its method's floor, a bare mapped scan of the same file (map,
// touch the first byte of each record, unmap), and against one sequential
// read of the same file (1 MiB reads into a page-aligned buffer), in the same
// process, at 1,000, 10,000 and 32,767 records. Below 32,767 the store then
// appends a record and flushes it. Each size twice: the file in /dev/shm
// (memory: the flush costs nothing, the figure is the search's), and on a
// disc-backed file system (the temporary directory), its flush to the disc
// included.
//
// Then the F4 save (the form's text image written under the order's name,
// replacing the last one) and the store into an empty record file, each in
// an empty folder and beside 10,000 and 100,000 other files (empty saved
// orders), in /dev/shm: what the name lookup costs as the folder grows.
//
// Prints the Google Benchmark table, then one `row|` line per figure for
// bench/run.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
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

#include "app/order/purchase_order.h"
#include "app/purchase_record.h"
#include "platform/emulated_video.h"
#include "platform/linux/linux_dos_file_system.h"
#include "platform/program_end.h"
#include "screen/text_screen.h"
#include "store/order_text_file.h"
#include "store/purchase_record_file.h"

namespace {

using lw::store::kMaxRecordNumber;
using lw::store::kRecordLength;

constexpr std::size_t kReadSize = 1 << 20;
constexpr std::size_t kPageSize = 4096;
constexpr double kTargetAgainstMappedScan = 1.2;  // of the bare mapped scan
constexpr double kTargetBesideFiles = 1.2;        // beside 100,000 files, of an empty folder
constexpr std::int64_t kNeighbours[] = {0, 10000, 100000};
constexpr std::int64_t kSizes[] = {1000, 10000, kMaxRecordNumber};
// The second argument of each benchmark: where the file lies.
enum Medium : std::int64_t { kMemory = 0, kDisc = 1 };

// A directory holding RECORDS.LDB of `records` records, none free.
class RecordFileDirectory {
 public:
  RecordFileDirectory(std::int64_t records, bool inMemory) {
    const bool memory = inMemory && std::filesystem::is_directory("/dev/shm");
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern =
        memory ? "/dev/shm/lw-bench-XXXXXX"
               : std::string(temporary != nullptr ? temporary : "/var/tmp") + "/lw-bench-XXXXXX";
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

// One file per size and medium, made once and kept for every benchmark of it.
RecordFileDirectory& FullFile(std::int64_t records, std::int64_t medium) {
  static std::map<std::pair<std::int64_t, std::int64_t>, std::unique_ptr<RecordFileDirectory>>
      directories;
  auto& directory = directories[{records, medium}];
  if (!directory) {
    directory = std::make_unique<RecordFileDirectory>(records, medium == kMemory);
  }
  return *directory;
}

void BothMedia(benchmark::internal::Benchmark* benchmark) {
  for (const std::int64_t medium : {kMemory, kDisc}) {
    for (const std::int64_t size : kSizes) {
      benchmark->Args({size, medium});
    }
  }
}

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

// The floor: the whole file read front to back, as fast as the system call allows.
void SequentialRead(benchmark::State& state) {
  const std::unique_ptr<char, FreeDeleter> buffer(
      static_cast<char*>(std::aligned_alloc(kPageSize, kReadSize)));
  const auto file = FullFile(state.range(0), state.range(1)).file();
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
BENCHMARK(SequentialRead)->Apply(BothMedia);

// The store's method bare: the file mapped, the first byte of every record
// looked at, the mapping undone.
void MappedScan(benchmark::State& state) {
  const auto file = FullFile(state.range(0), state.range(1)).file();
  for (auto _ : state) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat about {};
    ::fstat(fd, &about);
    const auto size = static_cast<std::size_t>(about.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    const auto* bytes = static_cast<const unsigned char*>(mapped);
    std::size_t blanks = 0;
    for (std::size_t at = 0; at < size; at += kRecordLength) {
      blanks += bytes[at] == ' ' ? 1 : 0;
    }
    ::munmap(mapped, size);
    ::close(fd);
    benchmark::DoNotOptimize(blanks);
  }
}
BENCHMARK(MappedScan)->Apply(BothMedia);

// With no record free the store searches the whole file; at 32,767 records
// it then ends with "Disk full", below that it appends (the append is undone
// outside the timing, so every round searches the same file).
void StoreIntoFullFile(benchmark::State& state) {
  const std::int64_t records = state.range(0);
  const auto& directory = FullFile(records, state.range(1));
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
BENCHMARK(StoreIntoFullFile)->Apply(BothMedia);

// A folder in /dev/shm holding `neighbours` empty saved orders of other
// names, made once for each count.
class CrowdedFolder {
 public:
  explicit CrowdedFolder(std::int64_t neighbours) {
    std::string pattern =
        std::filesystem::is_directory("/dev/shm")
            ? std::string("/dev/shm/lw-bench-XXXXXX")
            : std::filesystem::temp_directory_path().string() + "/lw-bench-XXXXXX";
    path_ = ::mkdtemp(pattern.data());
    for (std::int64_t i = 0; i < neighbours; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "N%07lld.LWR", static_cast<long long>(i));
      const int fd = ::open((path_ / name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      ::close(fd);
    }
  }
  ~CrowdedFolder() { std::filesystem::remove_all(path_); }
  CrowdedFolder(const CrowdedFolder&) = delete;
  CrowdedFolder& operator=(const CrowdedFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

CrowdedFolder& FolderBeside(std::int64_t neighbours) {
  static std::map<std::int64_t, std::unique_ptr<CrowdedFolder>> folders;
  auto& folder = folders[neighbours];
  if (!folder) {
    folder = std::make_unique<CrowdedFolder>(neighbours);
  }
  return *folder;
}

void Neighbours(benchmark::internal::Benchmark* benchmark) {
  for (const std::int64_t count : kNeighbours) {
    benchmark->Arg(count);
  }
}

// F4: the text image of a screen written under the order's name, the same
// bytes as the last save each time (so that no copy of a replaced order is
// kept).
void SaveBesideFiles(benchmark::State& state) {
  const CrowdedFolder& folder = FolderBeside(state.range(0));
  lw::platform::LinuxDosFileSystem files(folder.path().string());
  lw::platform::EmulatedVideo video;
  lw::screen::TextScreen screen(video);
  screen.PlaceCursor(1, 1);
  screen.PrintColored("Date 22/12/2026   Ordered from Acme Tools", 0x17);
  for (auto _ : state) {
    lw::store::SaveOrderText(screen, files, "22", "12", "Acme Tools");
  }
}
BENCHMARK(SaveBesideFiles)->Apply(Neighbours);

// A store into an empty record file beside the others; the record it
// appends is taken off again outside the timing.
void StoreBesideFiles(benchmark::State& state) {
  const CrowdedFolder& folder = FolderBeside(state.range(0));
  lw::platform::LinuxDosFileSystem files(folder.path().string());
  const auto values = lw::app::PurchaseRecordValues(lw::app::PurchaseOrder{});
  const auto recordFile = folder.path() / "RECORDS.LDB";
  for (auto _ : state) {
    lw::store::StorePurchaseRecord(files, values);
    state.PauseTiming();
    std::filesystem::resize_file(recordFile, 0);
    state.ResumeTiming();
  }
}
BENCHMARK(StoreBesideFiles)->Apply(Neighbours);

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
  // One row per size and medium: store time, read time (both in ms), ratio, target.
  void PrintRows() const {
    for (const std::int64_t medium : {kMemory, kDisc}) {
      for (const std::int64_t size : kSizes) {
        const std::string suffix = "/" + std::to_string(size) + "/" + std::to_string(medium);
        const bool targeted = size == kMaxRecordNumber && medium == kMemory;
        // The one read moves from run to run with the page cache; it is told,
        // and the target is set against the mapped scan below.
        const char* target = "-";
        std::string name = "record store: " + std::to_string(size) + " records, none free, ";
        name += medium == kMemory ? "in memory" : "on disc with its flush";
        name += ", vs one read";
        name = "(" + name + ")";
        const auto read = seconds_.find("SequentialRead" + suffix);
        const auto store = seconds_.find("StoreIntoFullFile" + suffix);
        const auto scan = seconds_.find("MappedScan" + suffix);
        if (read == seconds_.end() || store == seconds_.end()) {
          std::printf("row|%s|-|-|-|-|%s|%s\n", name.c_str(), target, targeted ? "no" : "-");
          continue;
        }
        if (scan != seconds_.end()) {
          // Against the method's own floor, in the same run.
          std::string against = "record store: " + std::to_string(size) + " records, none free, ";
          against += medium == kMemory ? "in memory" : "on disc with its flush";
          against += ", vs a bare mapped scan";
          if (!targeted) {
            against = "(" + against + ")";
          }
          const double scanRatio = store->second / scan->second;
          std::printf("row|%s|%.3f|%.3f|ms|%.2f|%s|%s\n", against.c_str(), store->second / 1e6,
                      scan->second / 1e6, scanRatio, targeted ? "<= 1.2" : "-",
                      targeted ? (scanRatio <= kTargetAgainstMappedScan ? "yes" : "no") : "-");
        }
        const double ratio = store->second / read->second;
        // Google Benchmark's default unit is the nanosecond.
        std::printf("row|%s|%.3f|%.3f|ms|%.2f|%s|-\n", name.c_str(), store->second / 1e6,
                    read->second / 1e6, ratio, target);
      }
    }
    // F4 and the store beside other files, against the same in an empty folder.
    for (const auto& [benchmark, what] :
         {std::pair{"SaveBesideFiles", "F4 save"}, std::pair{"StoreBesideFiles", "record store"}}) {
      const auto empty = seconds_.find(std::string(benchmark) + "/0");
      for (const std::int64_t count : kNeighbours) {
        if (count == 0) {
          continue;
        }
        const bool targeted = count == kNeighbours[std::size(kNeighbours) - 1];
        std::string name = std::string(what) + " beside " + std::to_string(count) +
                           " files vs an empty folder (in memory)";
        if (!targeted) {
          name = "(" + name + ")";
        }
        const auto beside = seconds_.find(std::string(benchmark) + "/" + std::to_string(count));
        if (empty == seconds_.end() || beside == seconds_.end()) {
          std::printf("row|%s|-|-|ms|-|%s|%s\n", name.c_str(), targeted ? "<= 1.2" : "-",
                      targeted ? "no" : "-");
          continue;
        }
        const double ratio = beside->second / empty->second;
        std::printf("row|%s|%.3f|%.3f|ms|%.2f|%s|%s\n", name.c_str(), beside->second / 1e6,
                    empty->second / 1e6, ratio, targeted ? "<= 1.2" : "-",
                    targeted ? (ratio <= kTargetBesideFiles ? "yes" : "no") : "-");
      }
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
