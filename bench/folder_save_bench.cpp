// F4's save and the purchase record store in a folder that holds nothing
// else, and beside 10,000 and 100,000 other files (the saved orders of
// years): the cost of finding the file's name in the folder, which must not
// grow with the folder. The folders are in memory (/dev/shm, else the
// temporary directory), so that the flushes to the disc cost nothing and
// the figure is the file layer's own work. Each figure is the median of
// many rounds in one process, as one run of the program saves again and
// again:
//   - the save of an order whose file is there (the same bytes, so that no
//     copy of a replaced order is made);
//   - the save under a new name such as an order's, "2312ACME.LWR" (seven
//     letters, 128 spellings in other capitals), and under a name of eleven
//     letters, the most a name can have (2,048 spellings; no target);
//   - the store of one record into RECORDS.LDB (cut back after each round);
//   - the first save of a run, which lists the folder once to remove the
//     temporary files that killed saves left (no target).
// Prints a table, then one `row|` line per figure for bench/run.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/order/purchase_order.h"
#include "app/purchase_record.h"
#include "platform/linux/linux_dos_file_system.h"
#include "store/purchase_record_file.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kTarget = 1.2;
constexpr int kSizes[] = {0, 10000, 100000};
const std::string kImage(1842, 'n');

// A folder holding `others` other files, and a state folder for the copies.
class Folder {
 public:
  explicit Folder(int others) {
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern = fs::is_directory("/dev/shm")
                              ? "/dev/shm/lw-folder-bench-XXXXXX"
                              : std::string(temporary ? temporary : "/tmp") + "/lw-folder-XXXXXX";
    root_ = ::mkdtemp(pattern.data());
    fs::create_directory(orders());
    fs::create_directory(root_ / "state");
    for (int i = 0; i < others; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "%08d.LWR", i);
      const int fd = ::open((orders() / name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      ::close(fd);
    }
    std::ofstream(orders() / "RECORDS.LDB", std::ios::binary)
        << std::string(10 * lw::store::kRecordLength, 'r');
  }
  ~Folder() { fs::remove_all(root_); }
  fs::path orders() const { return root_ / "orders"; }
  lw::platform::RescuePlaces places() const {
    return {(root_ / "state").string(), (root_ / "state").string(), ""};
  }

 private:
  fs::path root_;
};

// The median time of `rounds` rounds of `work`, in milliseconds; `between`
// runs after each round, outside the timing.
double MedianMilliseconds(
    int rounds,
    const std::function<void()>& work,
    const std::function<void()>& between = [] {}) {
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    const auto start = Clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    between();
  }
  std::nth_element(times.begin(), times.begin() + rounds / 2, times.end());
  return times[static_cast<std::size_t>(rounds / 2)];
}

// A new name: the day and month, then four letters, or eight letters.
std::string NewName(int number, bool allLetters) {
  std::string base = allLetters ? "QQQQAAAA" : "2312AAAA";
  for (int i = 7; i >= 4; --i, number /= 26) {
    base[static_cast<std::size_t>(i)] = static_cast<char>('A' + number % 26);
  }
  return base + ".LWR";
}

struct Figures {
  double saveThere = 0;
  double saveNew = 0;
  double saveNewLetters = 0;
  double store = 0;
  double firstSave = 0;
};

Figures Measure(int others) {
  const Folder folder(others);
  Figures figures;
  lw::platform::SystemFileCalls calls;
  lw::platform::LinuxDosFileSystem files(folder.orders().string(), calls, folder.places());
  files.ReplaceFile("-503Acme.lwr", kImage);
  figures.saveThere = MedianMilliseconds(400, [&] { files.ReplaceFile("-503Acme.lwr", kImage); });
  int number = 0;
  figures.saveNew =
      MedianMilliseconds(400, [&] { files.ReplaceFile(NewName(number++, false), kImage); });
  figures.saveNewLetters =
      MedianMilliseconds(200, [&] { files.ReplaceFile(NewName(number++, true), kImage); });
  const auto values = lw::app::PurchaseRecordValues(lw::app::PurchaseOrder{});
  const fs::path records = folder.orders() / "RECORDS.LDB";
  figures.store = MedianMilliseconds(
      400, [&] { lw::store::StorePurchaseRecord(files, values); },
      [&] { fs::resize_file(records, 10 * lw::store::kRecordLength); });
  figures.firstSave = MedianMilliseconds(15, [&] {
    lw::platform::LinuxDosFileSystem run(folder.orders().string(), calls, folder.places());
    run.ReplaceFile("-503Acme.lwr", kImage);
  });
  return figures;
}

void Row(const std::string& figure, double program, double floor, bool targeted) {
  const double ratio = program / floor;
  std::printf("row|%s|%.3f|%.3f|ms|%.2f|%s|%s\n", figure.c_str(), program, floor, ratio,
              targeted ? "<= 1.2" : "-", targeted ? (ratio <= kTarget ? "yes" : "no") : "-");
}

}  // namespace

int main() {
  std::vector<Figures> figures;
  std::printf("%-12s %14s %12s %16s %8s %16s  (medians, ms)\n", "other files", "F4 file there",
              "F4 new name", "F4 11 letters", "store", "first F4 of run");
  for (const int others : kSizes) {
    figures.push_back(Measure(others));
    const Figures& f = figures.back();
    std::printf("%-12d %14.3f %12.3f %16.3f %8.3f %16.3f\n", others, f.saveThere, f.saveNew,
                f.saveNewLetters, f.store, f.firstSave);
  }
  const Figures& empty = figures[0];
  for (std::size_t i = 1; i < figures.size(); ++i) {
    const std::string beside =
        " beside " + std::string(kSizes[i] == 10000 ? "10,000" : "100,000") + " files, vs none";
    const bool targeted = kSizes[i] == 100000;
    Row("F4 save, the order file there," + beside, figures[i].saveThere, empty.saveThere, targeted);
    Row("F4 save under a new name," + beside, figures[i].saveNew, empty.saveNew, targeted);
    Row("(F4 save under a new name of 11 letters," + beside + ")", figures[i].saveNewLetters,
        empty.saveNewLetters, false);
    Row("record store," + beside, figures[i].store, empty.store, targeted);
    Row("(first F4 of a run, the folder listed once," + beside + ")", figures[i].firstSave,
        empty.firstSave, false);
  }
  return 0;
}
