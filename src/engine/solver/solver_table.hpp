// The search's table of positions, as chess engines keep theirs: a fixed array of small
// entries (key, score, bound, depth, best move) with a plain replacement rule.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "variant.hpp"

namespace ttt::search {

// Memory for a table of positions, zeroed: it comes from pages of zeros that cost nothing
// until the search first writes them, so that a new table is ready at once. Throws
// std::bad_alloc when there is none.
class ZeroedPages {
 public:
  explicit ZeroedPages(std::size_t bytes);
  [[nodiscard]] void* data() const { return pages_.get(); }

 private:
  struct Free {
    std::size_t bytes = 0;
    void operator()(void* pages) const;
  };
  std::unique_ptr<void, Free> pages_;
};

// The table of positions: a fixed array of buckets of two entries. The first entry of a
// bucket keeps the result of the deeper search, the second always takes the newest; a
// position is found in either. Threads may share it without a lock: each entry is two
// words, its data and its key XORed with the data, so that an entry torn by two writers
// at once no longer matches its key and is never taken.
class Table {
 public:
  enum class Bound : std::uint8_t { none, lower, upper, exact };
  struct Entry {
    std::uint64_t key = 0;
    std::int16_t score = 0;
    std::uint8_t depth = 0;
    Bound bound = Bound::none;
    std::int8_t move = kNoCell;  // in the frame of the position's canonical image
  };

  explicit Table(int bits);
  [[nodiscard]] std::optional<Entry> find(std::uint64_t key) const;
  void store(const Entry& entry);
  // Starts loading the bucket of `key` into the cache, for a find soon after.
  void prefetch(std::uint64_t key) const { __builtin_prefetch(&buckets_[key & mask_]); }

 private:
  struct Slot {
    std::atomic<std::uint64_t> check;  // the key XORed with the data
    std::atomic<std::uint64_t> data;
  };
  using Bucket = std::array<Slot, 2>;
  [[nodiscard]] static Entry read(const Slot& slot);
  static void write(Slot& slot, const Entry& entry);

  ZeroedPages pages_;
  Bucket* buckets_;  // in pages_
  std::uint64_t mask_;
};

}  // namespace ttt::search
