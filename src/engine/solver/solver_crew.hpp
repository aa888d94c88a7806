// What the proof searches (normal play's and misère's) share to run on many threads: the
// arithmetic of proof and disproof numbers, the marks of the positions a crew's threads
// are in, the choice of the move to search next that spreads the threads out, and the
// threads themselves, each searching from the root with one shared table.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "solver_search.hpp"

namespace ttt::search {

// A proof or disproof number that stands for no end: the position is settled the other way.
constexpr std::uint32_t kInfiniteNumber = std::numeric_limits<std::uint32_t>::max() / 2;

// `a + b`, infinite when either is, and else short of infinite.
constexpr std::uint32_t capped_sum(std::uint32_t a, std::uint32_t b) {
  if (a >= kInfiniteNumber || b >= kInfiniteNumber) {
    return kInfiniteNumber;
  }
  return std::min(a + b, kInfiniteNumber - 1);
}

// A move goes on until it is no longer the best, by a margin that keeps the search from
// switching back and forth between two moves (one and a quarter times the second least
// delta), and never past the position's own limit.
constexpr std::uint32_t child_delta_limit(std::uint32_t second, std::uint32_t phi_limit) {
  return std::min(phi_limit, std::max(capped_sum(second, 1), capped_sum(second, second / 4)));
}

// What a proof's threads share besides the table: the marks of the positions they are
// in, and their positions counted and the flag that stops them.
class Crew {
 public:
  // Marks a position as searched by one thread more for as long as it lives, with a crew.
  class Busy {
   public:
    Busy(Crew* crew, std::uint64_t key)
        : mark_(crew == nullptr ? nullptr : &crew->busy_[key & kBusyMask]) {
      if (mark_ != nullptr) {
        mark_->fetch_add(1, std::memory_order_relaxed);
      }
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    Busy(Busy&&) = delete;
    Busy& operator=(Busy&&) = delete;
    ~Busy() {
      if (mark_ != nullptr) {
        mark_->fetch_sub(1, std::memory_order_relaxed);
      }
    }

   private:
    std::atomic<std::uint16_t>* mark_;
  };

  // The threads searching the position of `key` now (or one that shares its mark).
  [[nodiscard]] std::uint32_t busy(std::uint64_t key) const {
    return busy_[key & kBusyMask].load(std::memory_order_relaxed);
  }

  // Proves `lead`'s position by `lead_proof` on this thread, with each of `helpers` set to
  // the same position and searching it by `helper_proof` (given the helper's index) on a
  // thread of its own within the same budget, until `lead_proof` returns. The helpers'
  // positions count as `lead`'s.
  std::optional<bool> together(Search& lead, std::span<Search* const> helpers,
                               const std::function<void(std::size_t)>& helper_proof,
                               const std::function<std::optional<bool>()>& lead_proof);
  // together for a prover on `lead` and its helpers, each with a `search` and a `prover`
  // of the same kind: `prove(prover)` on every one.
  template <class Prover, class Helper, class Prove>
  std::optional<bool> together(Search& lead, Prover& prover,
                               const std::vector<std::unique_ptr<Helper>>& helpers, Prove prove) {
    std::vector<Search*> searches(helpers.size());
    std::ranges::transform(helpers, searches.begin(),
                           [](const auto& helper) { return &helper->search; });
    return together(
        lead, searches,
        [&](std::size_t helper) { static_cast<void>(prove(helpers[helper]->prover)); },
        [&] { return prove(prover); });
  }

 private:
  static constexpr int kBusyBits = 16;
  static constexpr std::uint64_t kBusyMask = (std::uint64_t{1} << kBusyBits) - 1;
  std::array<std::atomic<std::uint16_t>, std::size_t{1} << kBusyBits> busy_{};
  Team team_;
};

// A position's phi and delta from its moves' (each seen by its own side to move), the
// move to search next and the second least delta among the moves.
struct ProofStep {
  std::uint32_t phi = kInfiniteNumber;  // no move: as good as disproved
  std::uint32_t delta = 0;
  int best = 0;
  std::uint32_t second = kInfiniteNumber;
};

// The step from `moves`' children (phi, delta) and keys. With a crew, the moves its other
// threads are in count with their delta grown by `grown(delta, threads in it)`, as long
// as the move so chosen can still get somewhere within `phi_limit`.
template <class Moves, class Grown>
ProofStep next_step(const Moves& moves, std::uint32_t phi_limit, const Crew* crew, Grown grown) {
  // The least of some numbers as they come, with its index, and the second least.
  struct Least {
    int best = 0;
    std::uint32_t least = kInfiniteNumber;
    std::uint32_t second = kInfiniteNumber;
    void consider(int index, std::uint32_t number) {
      if (number < least) {
        second = least;
        least = number;
        best = index;
      } else if (number < second) {
        second = number;
      }
    }
  };
  ProofStep step;
  Least choice;      // by the numbers as they are
  Least spread_out;  // with the moves other threads are in grown
  for (int index = 0; index < moves.count; ++index) {
    const auto [child_phi, child_delta] = moves.children[index];
    step.delta = capped_sum(step.delta, child_phi);
    step.phi = std::min(step.phi, child_delta);
    choice.consider(index, child_delta);
    if (crew != nullptr) {
      const std::uint32_t busy = crew->busy(moves.keys[index]);
      spread_out.consider(index, busy == 0 ? child_delta : grown(child_delta, busy));
    }
  }
  if (crew != nullptr &&
      moves.children[spread_out.best].disproof < child_delta_limit(spread_out.second, phi_limit)) {
    choice = spread_out;
  }
  step.best = choice.best;
  step.second = choice.second;
  return step;
}

}  // namespace ttt::search
