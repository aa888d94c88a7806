#include "coach.hpp"

namespace ttt {

namespace {

// The cost of passing over a cell that scores `best` for one that scores `played`, lower.
Cost cost_of(int best, int played) {
  if (best > 0) {
    return played > 0 ? Cost::quicker_win : Cost::win;
  }
  return best == 0 ? Cost::draw : Cost::slower_loss;
}

}  // namespace

std::optional<Verdict> judge(const Variant& variant, const BoardScores& scores, int move) {
  const auto proven = [](int score) { return score != kNoScore && score != kUnproven; };
  int best = -1;  // the last cell in row-major order among the highest proven scores
  for (int cell = 0; cell < variant.cells(); ++cell) {
    if (proven(scores[cell]) && (best < 0 || scores[cell] >= scores[best])) {
      best = cell;
    }
  }
  const int played = scores[cell_index(variant, move)];
  if (best < 0 || !proven(played) || played >= scores[best]) {
    return std::nullopt;
  }
  const Cost cost = cost_of(scores[best], played);
  if (!counts_distance(variant) && (cost == Cost::quicker_win || cost == Cost::slower_loss)) {
    return std::nullopt;
  }
  return Verdict{move_of(variant, best), cost};
}

}  // namespace ttt
