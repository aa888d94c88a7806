#include "ultimate_engine.hpp"

#include "opponent.hpp"
#include "ultimate.hpp"

namespace ttt {

namespace {

// Until the tree search stands behind it: the first legal cell, and no proof.
class FirstMove final : public UltimateEngine {
 public:
  UltimatePick best_move(std::span<const int> played, const Budget& /*budget*/) override {
    const std::vector<int> moves = ultimate_moves(ultimate_board(played));
    return {moves.empty() ? kNoCell : moves.front(), std::nullopt, {}};
  }
  int level_move(std::span<const int> played, Level /*level*/, std::mt19937_64& random) override {
    const std::vector<int> moves = ultimate_moves(ultimate_board(played));
    return moves[static_cast<std::size_t>(draw_below(random, moves.size()))];
  }
  std::optional<int> proved_value(std::span<const int> /*played*/,
                                  const Budget& /*budget*/) override {
    return std::nullopt;
  }
};

}  // namespace

std::unique_ptr<UltimateEngine> make_ultimate_engine(int /*threads*/) {
  return std::make_unique<FirstMove>();
}

}  // namespace ttt
