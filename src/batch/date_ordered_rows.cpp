/*
 * Puts texts in the order of their keys by an external merge sort, using scratch space when they
 * outgrow the memory budget. Add lays records end to end in a chunk, and SpillChunk sorts a full
 * one and appends it to the scratch space as a run. WriteInOrder then either writes straight from
 * memory, if nothing was spilled, or spills what remains and lets MergeRuns pick the earliest
 * record among the runs. RunReader gives the merge one record at a time and needs Fill before
 * Done, Key or Text, and again after Next.
 */
#include "batch/date_ordered_rows.h"

#include <algorithm>
#include <cstring>

namespace lw::batch {
namespace {

constexpr std::size_t kHeaderSize = sizeof(DateKey) + sizeof(std::uint32_t);

// Copied out byte by byte because a record can begin at any offset, aligned for a DateKey or not.
DateKey KeyAt(std::string_view bytes, std::size_t at) {
  DateKey key;
  std::memcpy(&key, bytes.data() + at, sizeof key);
  return key;
}

std::uint32_t LengthAt(std::string_view bytes, std::size_t at) {
  std::uint32_t length = 0;
  std::memcpy(&length, bytes.data() + at + sizeof(DateKey), sizeof length);
  return length;
}

// A run read in order through a buffer of its own.
class RunReader {
 public:
  // Reads nothing yet: until the first Fill the buffer is empty and Done gives true.
  RunReader(platform::ScratchSpace& scratch,
            std::uint64_t begin,
            std::uint64_t end,
            std::size_t bufferSize)
      : scratch_(scratch), next_(begin), end_(end), bufferSize_(bufferSize) {}

  // Whether a record is at hand, after reading more where needed.
  std::optional<platform::FileProblem> Fill() {
    if (!Holds(kHeaderSize) && next_ < end_) {
      if (auto problem = Refill(kHeaderSize)) {
        return problem;
      }
    }
    // The length can be read only once the header is in the buffer, so a long text may need a
    // second read.
    if (Holds(kHeaderSize) && !Holds(kHeaderSize + LengthAt(buffer_, position_))) {
      if (auto problem = Refill(kHeaderSize + LengthAt(buffer_, position_))) {
        return problem;
      }
    }
    // Refill stops at the run's end, so a record whose length reaches past it is still short here.
    if ((!Holds(kHeaderSize) && next_ < end_) ||
        (Holds(kHeaderSize) && !Holds(kHeaderSize + LengthAt(buffer_, position_)))) {
      return platform::FileProblem{"the temporary file ends within a row"};
    }
    return std::nullopt;
  }
  bool Done() const { return !Holds(kHeaderSize); }
  DateKey Key() const { return KeyAt(buffer_, position_); }
  // The view points into buffer_ and holds until a Fill that has to read more.
  std::string_view Text() const {
    return std::string_view(buffer_).substr(position_ + kHeaderSize, LengthAt(buffer_, position_));
  }
  void Next() { position_ += kHeaderSize + LengthAt(buffer_, position_); }

 private:
  // position_ moves over whole records that Fill has found present, so the subtraction does not
  // wrap.
  bool Holds(std::size_t bytes) const { return buffer_.size() - position_ >= bytes; }
  // Drops the records already passed and reads on behind the unread rest: with a buffer size of
  // 4096 and 96 bytes left over, up to 4000 more. A record larger than the buffer size makes the
  // buffer grow to `least`. Callers have found fewer than `least` bytes, so `wanted` is above
  // zero.
  std::optional<platform::FileProblem> Refill(std::size_t least) {
    buffer_.erase(0, position_);
    position_ = 0;
    const std::size_t wanted = std::max(bufferSize_, least) - buffer_.size();
    // Bytes from end_ onwards belong to the next run.
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, end_ - next_));
    const std::size_t kept = buffer_.size();
    buffer_.resize(kept + count);
    if (auto problem = scratch_.Read(next_, std::span<char>(buffer_.data() + kept, count))) {
      return problem;
    }
    next_ += count;
    return std::nullopt;
  }

  platform::ScratchSpace& scratch_;
  std::uint64_t next_;
  std::uint64_t end_;
  std::size_t bufferSize_;
  std::string buffer_;
  std::size_t position_ = 0;
};

}  // namespace

DateOrderedRows::DateOrderedRows(platform::ScratchSpace& scratch, std::size_t memoryBudget)
    : scratch_(scratch), memoryBudget_(memoryBudget) {}

void DateOrderedRows::Grow(std::size_t adding) {
  // Room for a budget's worth at once, rather than doubled as the chunk
  // grows (which would hold up to twice the budget).
  if (chunk_.capacity() < chunk_.size() + adding) {
    // The 4096 spare bytes let the record that crosses the budget usually fit without a
    // reallocation; the default budget reserves 1,052,672 bytes. The cap of 16 MiB keeps a huge
    // budget from being taken up front.
    chunk_.reserve(
        std::max(chunk_.size() + adding, std::min<std::size_t>(memoryBudget_ + 4096, 1 << 24)));
  }
}

std::optional<platform::FileProblem> DateOrderedRows::Add(const DateKey& key,
                                                          std::string_view text) {
  const auto length = static_cast<std::uint32_t>(text.size());
  records_.push_back(static_cast<std::uint32_t>(chunk_.size()));
  Grow(kHeaderSize + text.size());
  chunk_.append(reinterpret_cast<const char*>(&key), sizeof key);
  chunk_.append(reinterpret_cast<const char*>(&length), sizeof length);
  chunk_.append(text);
  ++count_;
  return chunk_.size() >= memoryBudget_ ? SpillChunk() : std::nullopt;
}

// Sorts the records' places and leaves the records themselves where they are in chunk_.
std::vector<std::uint32_t> DateOrderedRows::SortedChunk() const {
  std::vector<std::uint32_t> sorted = records_;
  // The records' places grow in the order they were added: they order the rows of one date.
  std::sort(sorted.begin(), sorted.end(), [&](std::uint32_t a, std::uint32_t b) {
    const DateKey keyA = KeyAt(chunk_, a);
    const DateKey keyB = KeyAt(chunk_, b);
    return keyA != keyB ? keyA < keyB : a < b;
  });
  return sorted;
}

std::optional<platform::FileProblem> DateOrderedRows::SpillChunk() {
  constexpr std::size_t kWriteSize = 64 * 1024;
  // Runs are placed by counting the bytes appended here, so nothing else may append to scratch_ in
  // between.
  const std::uint64_t begin = spilled_;
  std::string run;
  // Room for a block just under the write size plus one more record of up to 64 KiB.
  run.reserve(kWriteSize * 2);
  for (const std::uint32_t at : SortedChunk()) {
    run.append(chunk_, at, kHeaderSize + LengthAt(chunk_, at));
    if (run.size() >= kWriteSize) {
      if (auto problem = scratch_.Append(run)) {
        return problem;
      }
      spilled_ += run.size();
      run.clear();
    }
  }
  if (auto problem = scratch_.Append(run)) {
    return problem;
  }
  spilled_ += run.size();
  // Runs stand in the order they were added, which MergeRuns relies on for equal keys.
  runs_.push_back({begin, spilled_});
  chunk_.clear();
  records_.clear();
  return std::nullopt;
}

DateOrderedRows::Written DateOrderedRows::WriteInOrder(
    const std::function<bool(std::string_view)>& write) {
  Written written;
  if (runs_.empty()) {
    for (const std::uint32_t at : SortedChunk()) {
      if (!write(std::string_view(chunk_).substr(at + kHeaderSize, LengthAt(chunk_, at)))) {
        written.complete = false;
        break;
      }
    }
    return written;
  }
  // The rows still in memory were added last, so they become the last run.
  if (!records_.empty()) {
    if (auto problem = SpillChunk()) {
      written.problem = std::move(problem);
      written.complete = false;
      return written;
    }
  }
  // Gives the chunk's memory back before the readers take buffers of about the same total.
  chunk_.clear();
  chunk_.shrink_to_fit();
  records_.shrink_to_fit();
  return MergeRuns(write);
}

// Needs at least one run, as the budget is divided by their number. With the default budget, more
// than 256 runs get the minimum of 4096 bytes each.
DateOrderedRows::Written DateOrderedRows::MergeRuns(
    const std::function<bool(std::string_view)>& write) {
  Written written;
  // The runs' buffers together take about the budget.
  const std::size_t bufferSize = std::max<std::size_t>(4096, memoryBudget_ / runs_.size());
  std::vector<RunReader> readers;
  readers.reserve(runs_.size());
  for (const Run& run : runs_) {
    readers.emplace_back(scratch_, run.begin, run.end, bufferSize);
  }
  auto fail = [&](std::optional<platform::FileProblem> problem) {
    written.problem = std::move(problem);
    written.complete = false;
    return written;
  };
  // Every reader needs its first record at hand before the heap can compare keys.
  for (RunReader& reader : readers) {
    if (auto problem = reader.Fill()) {
      return fail(std::move(problem));
    }
  }
  // The earliest key first; of equal keys, the earlier run's (added first).
  // The runs not yet done are kept as a heap of their places, the earliest
  // on top: a folder of a hundred thousand orders makes dozens of runs.
  const auto later = [&](std::size_t a, std::size_t b) {
    // The standard heap keeps the greatest on top, so the comparison is reversed: for equal keys
    // in runs 0 and 2, later(2, 0) is true and run 0 comes out first.
    const DateKey keyA = readers[a].Key();
    const DateKey keyB = readers[b].Key();
    return keyA != keyB ? keyB < keyA : b < a;
  };
  std::vector<std::size_t> heap;
  for (std::size_t index = 0; index < readers.size(); ++index) {
    if (!readers[index].Done()) {
      heap.push_back(index);
    }
  }
  std::make_heap(heap.begin(), heap.end(), later);
  while (!heap.empty()) {
    // Moves the earliest run's place to the back, outside the heap, so its key can change without
    // upsetting the order of the rest.
    std::pop_heap(heap.begin(), heap.end(), later);
    RunReader& earliest = readers[heap.back()];
    // The text is written before Next and Fill, which may overwrite the bytes it views.
    if (!write(earliest.Text())) {
      written.complete = false;
      return written;
    }
    earliest.Next();
    if (auto problem = earliest.Fill()) {
      return fail(std::move(problem));
    }
    if (earliest.Done()) {
      heap.pop_back();
    } else {
      std::push_heap(heap.begin(), heap.end(), later);
    }
  }
  return written;
}

std::string ScratchFailure(const platform::FileProblem& problem) {
  return "ledgerwright: cannot keep the orders' rows in a temporary file: " + problem.reason + "\n";
}

}  // namespace lw::batch
