#include "solver_pairing.hpp"

#include <bit>

#include "solver_search.hpp"

namespace ttt::search {

namespace {

constexpr int kPairingTries = 256;  // pairs tried in looking for a pairing, at most

// The search's state: the cells paired once it succeeds, and the pairs left to try.
struct Pairing {
  Cells paired = 0;
  int tries = 0;
};

int tightest_line(const std::array<Cells, kMaxLines>& open, int count, Cells used);
bool pair_with(std::array<Cells, kMaxLines>& open, int count, Cells used, Cells pair,
               Pairing& pairing);

// Covers each line of `open` (0: covered already) with a pair of its cells, the pairs
// apart from each other and from `used`; gives up after `pairing.tries` pairs tried.
bool pair_up(std::array<Cells, kMaxLines>& open, int count, Cells used, Pairing& pairing) {
  const int tightest = tightest_line(open, count, used);
  if (tightest == kNoCell) {
    pairing.paired = used;
    return true;
  }
  const Cells free = open[tightest] & ~used;
  for (Cells first = free; first != 0; first &= first - 1) {
    const Cells a = first & (~first + 1);
    for (Cells second = first & (first - 1); second != 0; second &= second - 1) {
      if (--pairing.tries < 0) {
        return false;
      }
      if (pair_with(open, count, used, a | (second & (~second + 1)), pairing)) {
        return true;
      }
    }
  }
  return false;
}

// The line with fewest cells left to pair, which has fewest pairs to choose from; kNoCell
// when every line is covered.
int tightest_line(const std::array<Cells, kMaxLines>& open, int count, Cells used) {
  int tightest = kNoCell;
  int fewest = kMaxCells + 1;
  for (int index = 0; index < count; ++index) {
    const int left = open[index] == 0 ? fewest : popcount(open[index] & ~used);
    if (left < fewest) {
      fewest = left;
      tightest = index;
    }
  }
  return tightest;
}

// Covers the lines of `open` that hold `pair` with it and the others as pair_up does;
// puts `open` back as it was when that fails.
bool pair_with(std::array<Cells, kMaxLines>& open, int count, Cells used, Cells pair,
               Pairing& pairing) {
  std::array<int, kMaxLines> covered{};
  std::array<Cells, kMaxLines> saved{};
  int newly = 0;
  for (int index = 0; index < count; ++index) {
    if (open[index] != 0 && (open[index] & pair) == pair) {
      covered[newly] = index;
      saved[newly++] = open[index];
      open[index] = 0;
    }
  }
  if (pair_up(open, count, used | pair, pairing)) {
    return true;
  }
  for (int at = 0; at < newly; ++at) {
    open[covered[at]] = saved[at];
  }
  return false;
}

}  // namespace

bool pairing_found(std::array<Cells, kMaxLines>& open, int count, Cells* pairs) {
  Pairing pairing{0, kPairingTries};
  const bool found = pair_up(open, count, 0, pairing);
  if (found && pairs != nullptr) {
    *pairs = pairing.paired;
  }
  return found;
}

}  // namespace ttt::search
