#include "solver_table.hpp"

#include <algorithm>
#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace ttt::search {

Table::Table(int bits)
    : pages_(sizeof(Bucket) << bits),
      buckets_(static_cast<Bucket*>(pages_.data())),
      mask_((std::uint64_t{1} << bits) - 1) {}

// An entry's data in one word: score, depth, bound and move, 8 or 16 bits each.
Table::Entry Table::read(const Slot& slot) {
  const std::uint64_t data = slot.data.load(std::memory_order_relaxed);
  const std::uint64_t check = slot.check.load(std::memory_order_relaxed);
  Entry entry;
  entry.key = check ^ data;
  entry.score = static_cast<std::int16_t>(data & 0xffff);
  entry.depth = static_cast<std::uint8_t>((data >> 16) & 0xff);
  entry.bound = static_cast<Bound>((data >> 24) & 0xff);
  entry.move = static_cast<std::int8_t>((data >> 32) & 0xff);
  return entry;
}

void Table::write(Slot& slot, const Entry& entry) {
  const std::uint64_t data = std::uint64_t{static_cast<std::uint16_t>(entry.score)} |
                             std::uint64_t{entry.depth} << 16 |
                             std::uint64_t{static_cast<std::uint8_t>(entry.bound)} << 24 |
                             std::uint64_t{static_cast<std::uint8_t>(entry.move)} << 32;
  slot.data.store(data, std::memory_order_relaxed);
  slot.check.store(entry.key ^ data, std::memory_order_relaxed);
}

std::optional<Table::Entry> Table::find(std::uint64_t key) const {
  for (const Slot& slot : buckets_[key & mask_]) {
    const Entry entry = read(slot);
    if (entry.key == key && entry.bound != Bound::none) {
      return entry;
    }
  }
  return std::nullopt;
}

void Table::store(const Entry& entry) {
  auto& bucket = buckets_[entry.key & mask_];
  const Entry first = read(bucket[0]);
  if (first.key == entry.key || entry.depth >= first.depth || first.bound == Bound::none) {
    if (first.key != entry.key) {
      write(bucket[1], first);  // the deeper result it replaces stays a while longer
    }
    write(bucket[0], entry);
    return;
  }
  write(bucket[1], entry);
}

#ifdef __linux__
// Lookups land anywhere in the table: in pages of 2 MB, where the system has them, they
// miss the processor's page cache far less often than in pages of 4 kB.
ZeroedPages::ZeroedPages(std::size_t bytes) : pages_(nullptr, Free{bytes}) {
  void* const pages =
      mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) {
    throw std::bad_alloc();
  }
  madvise(pages, bytes, MADV_HUGEPAGE);  // a hint: without it the table still works
  pages_.reset(pages);
}

void ZeroedPages::Free::operator()(void* pages) const { munmap(pages, bytes); }
#else
ZeroedPages::ZeroedPages(std::size_t bytes) : pages_(nullptr, Free{bytes}) {
  // NOLINTNEXTLINE(*-no-malloc,*-owning-memory): owned by pages_, freed by Free
  pages_.reset(std::calloc(bytes, 1));
  if (!pages_) {
    throw std::bad_alloc();
  }
}

void ZeroedPages::Free::operator()(void* pages) const {
  std::free(pages);  // NOLINT(*-no-malloc,*-owning-memory)
}
#endif

}  // namespace ttt::search
