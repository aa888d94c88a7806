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

const Table::Entry* Table::find(std::uint64_t key) const {
  const Bucket& bucket = buckets_[key & mask_];
  const auto* const found = std::ranges::find_if(
      bucket, [key](const Entry& entry) { return entry.key == key && entry.bound != Bound::none; });
  return found == bucket.end() ? nullptr : found;
}

void Table::store(const Entry& entry) {
  auto& bucket = buckets_[entry.key & mask_];
  if (bucket[0].key == entry.key || entry.depth >= bucket[0].depth ||
      bucket[0].bound == Bound::none) {
    if (bucket[0].key != entry.key) {
      bucket[1] = bucket[0];  // the deeper result it replaces stays a while longer
    }
    bucket[0] = entry;
    return;
  }
  bucket[1] = entry;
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
