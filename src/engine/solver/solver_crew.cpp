/*
 * Runs one proof on several threads: helpers search the lead's position beside it, and only the
 * lead's answer is returned.
 */
#include "solver_crew.hpp"

#include <thread>
#include <vector>

namespace ttt::search {

std::optional<bool> Crew::together(Search& lead, std::span<Search* const> helpers,
                                   const std::function<void(std::size_t)>& helper_proof,
                                   const std::function<std::optional<bool>()>& lead_proof) {
  team_.positions.store(0, std::memory_order_relaxed);
  team_.done.store(false, std::memory_order_relaxed);
  std::vector<std::thread> threads;
  threads.reserve(helpers.size());
  for (std::size_t index = 0; index < helpers.size(); ++index) {
    Search& helper = *helpers[index];
    helper.set(lead.position());
    helper.begin({lead.limit().budget, nullptr, nullptr, &team_});
    // `index` is copied because the loop changes it; the references stay valid until the joins
    // below.
    threads.emplace_back([&helper, &helper_proof, index] {
      helper_proof(index);
      helper.flush();
    });
  }
  lead.lead(&team_);
  const std::optional<bool> proof = lead_proof();
  // Set before the joins, which would otherwise wait for helpers still searching.
  team_.done.store(true, std::memory_order_relaxed);
  for (std::thread& thread : threads) {
    thread.join();
  }
  lead.lead(nullptr);
  // Each helper flushes before its thread ends, so after the joins a relaxed load sees every
  // count.
  lead.add_positions(team_.positions.load(std::memory_order_relaxed));
  return proof;
}

}  // namespace ttt::search
