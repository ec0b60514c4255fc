/*
 * Lets the store run on strings held in a map, while counters record how it went about it. A
 * record file works directly on its string in `files`, so a test can prepare the bytes beforehand
 * and see a write at once, without a close. FailAt arms one failure, and the operations named in
 * MemoryStep ask for it before they do anything else.
 */
#pragma once
// A file system in memory for the storage tests: names kept in capitals,
// each operation able to fail with a chosen DOS error.

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_file_system.h"

namespace lw::store::testing {

enum class MemoryStep { kReplace, kOpen, kLength, kRead, kWrite, kClose };

class MemoryFiles final : public platform::DosFileSystem {
 public:
  // The failure comes before the map is touched, so a failed replace leaves the old contents and
  // is not counted.
  void ReplaceFile(std::string_view name, std::string_view contents) override {
    FailIfAsked(MemoryStep::kReplace, platform::FileStep::kReplaceOpen);
    files[Capitals(name)] = std::string(contents);
    ++replaces;
  }

  // Copies are kept in `rescues` unless `rescueRefusal` says why not.
  platform::RescueCopy KeepRescueCopy(std::string_view name, std::string_view contents) override {
    if (!rescueRefusal.empty()) {
      return {false, {}, rescueRefusal};
    }
    // The number of copies so far keeps the places apart: two copies of A go to /rescue/A.0 and
    // /rescue/A.1.
    const std::string place = "/rescue/" + std::string(name) + "." + std::to_string(rescues.size());
    rescues[place] = std::string(contents);
    return {true, place, {}};
  }

  // A name not yet in the map becomes an empty file. The File refers to the string inside the map,
  // which stays put when other names are added, but its entry must not be erased while the File
  // lives.
  std::unique_ptr<platform::RecordFile> OpenRecordFile(std::string_view name) override {
    FailIfAsked(MemoryStep::kOpen, platform::FileStep::kRecordOpen);
    return std::make_unique<File>(*this, files[Capitals(name)]);
  }

  // The next time `step` comes, it fails with `error`.
  void FailAt(MemoryStep step, platform::DosError error) { failure = {step, error}; }

  std::map<std::string, std::string> files;
  // Whether a record file can be mapped (View); else the store reads it.
  bool mappable = false;
  std::map<std::string, std::string> rescues;
  std::string rescueRefusal;
  int replaces = 0;
  int reads = 0;
  std::uint64_t bytesAsked = 0;  // by all reads together
  int writes = 0;
  int openFiles = 0;
  std::vector<std::uint64_t> readOffsets;

 private:
  struct Failure {
    MemoryStep step;
    platform::DosError error;
  };

  class File final : public platform::RecordFile {
   public:
    File(MemoryFiles& owner, std::string& bytes) : owner_(owner), bytes_(bytes) {
      ++owner_.openFiles;
    }
    // The count falls when the object is destroyed, not at Close, so it returns to 0 even if a
    // step threw.
    ~File() override { --owner_.openFiles; }
    std::uint64_t Length() override {
      owner_.FailIfAsked(MemoryStep::kLength, platform::FileStep::kRecordLength);
      return bytes_.size();
    }
    // An empty file gives an empty span too. The span points into the string, so a write that
    // lengthens the file can leave it dangling.
    std::span<const std::uint8_t> View() override {
      if (!owner_.mappable) {
        return {};
      }
      return {reinterpret_cast<const std::uint8_t*>(bytes_.data()), bytes_.size()};
    }
    // Counts what was asked, not what was delivered: 50 bytes from offset 80 of a 100 byte file
    // add 50 to bytesAsked, but 20 are copied. The rest of `into` is left as it was.
    std::size_t Read(std::uint64_t offset, std::span<std::uint8_t> into) override {
      owner_.FailIfAsked(MemoryStep::kRead, platform::FileStep::kRecordRead);
      ++owner_.reads;
      owner_.bytesAsked += into.size();
      owner_.readOffsets.push_back(offset);
      if (offset >= bytes_.size()) {
        return 0;
      }
      const std::size_t count = std::min<std::size_t>(into.size(), bytes_.size() - offset);
      std::memcpy(into.data(), bytes_.data() + offset, count);
      return count;
    }
    void Write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
      owner_.FailIfAsked(MemoryStep::kWrite, platform::FileStep::kRecordWrite);
      ++owner_.writes;
      // A write past the end fills the gap with zero bytes: 4 bytes at offset 20 of a 10 byte file
      // make it 24 long.
      if (bytes_.size() < offset + bytes.size()) {
        bytes_.resize(offset + bytes.size(), '\0');
      }
      std::memcpy(bytes_.data() + offset, bytes.data(), bytes.size());
    }
    void Close() override {
      owner_.FailIfAsked(MemoryStep::kClose, platform::FileStep::kRecordClose);
    }

   private:
    MemoryFiles& owner_;
    std::string& bytes_;
  };

  static std::string Capitals(std::string_view name) {
    std::string result(name);
    for (char& c : result) {
      if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
  }

  void FailIfAsked(MemoryStep step, platform::FileStep at) {
    if (failure && failure->step == step) {
      const platform::DosError error = failure->error;
      // Cleared before the throw, so the failure happens once and a later call of the same step
      // succeeds.
      failure.reset();
      platform::ThrowFileFailure(error, at);
    }
  }

  std::optional<Failure> failure;
};

}  // namespace lw::store::testing
