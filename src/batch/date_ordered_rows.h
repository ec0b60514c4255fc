#pragma once
// The rows of an output, one text per order, put in date order without
// holding the orders: each text is kept with its order's date key in a
// chunk of memory; a full chunk is sorted and goes to scratch space as a run,
// and the runs are merged, each read in order, once every order has been
// read. Orders of one date keep the order in which they were added. The
// memory this takes is about the budget, however many orders there are.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/order_date.h"
#include "platform/scratch_space.h"

namespace lw::batch {

// The line for standard error when the rows could not be kept.
std::string ScratchFailure(const platform::FileProblem& problem);

class DateOrderedRows {
 public:
  explicit DateOrderedRows(platform::ScratchSpace& scratch, std::size_t memoryBudget = 1 << 20);

  // Keeps `text` (a whole row or rows) under `key`.
  std::optional<platform::FileProblem> Add(const DateKey& key, std::string_view text);

  // Every text in date order; stops at the first `write` that gives false.
  struct Written {
    bool complete = true;                          // every `write` took its text
    std::optional<platform::FileProblem> problem;  // the scratch space failed
  };
  Written WriteInOrder(const std::function<bool(std::string_view)>& write);

  std::uint64_t Count() const { return count_; }

 private:
  // A chunk sorted and appended to the scratch space, from `begin` to `end`.
  struct Run {
    std::uint64_t begin;
    std::uint64_t end;
  };
  void Grow(std::size_t adding);
  std::vector<std::uint32_t> SortedChunk() const;
  std::optional<platform::FileProblem> SpillChunk();
  Written MergeRuns(const std::function<bool(std::string_view)>& write);

  platform::ScratchSpace& scratch_;
  std::size_t memoryBudget_;
  // Records of the key, the text's length and the text, one after another.
  std::string chunk_;
  std::vector<std::uint32_t> records_;  // where each record of the chunk begins
  std::vector<Run> runs_;
  std::uint64_t spilled_ = 0;
  std::uint64_t count_ = 0;
};

}  // namespace lw::batch
