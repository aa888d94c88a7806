#include "coach.hpp"

#include <algorithm>

namespace ttt {

namespace {

// The cost of passing over a cell that scores `best` for one that scores `played`, lower.
Cost cost_of(int best, int played) {
  switch (value_of(best)) {
    case Value::win:
      return value_of(played) == Value::win ? Cost::quicker_win : Cost::win;
    case Value::draw:
      return Cost::draw;
    case Value::loss:
      break;
  }
  return Cost::slower_loss;
}

}  // namespace

std::optional<Verdict> judge(const Variant& variant, const BoardScores& scores, int move, Tie tie) {
  int best = -1;  // the first or last cell in row-major order among the highest proven scores
  for (int cell = 0; cell < variant.cells(); ++cell) {
    if (proven(scores[cell]) && (best < 0 || scores[cell] > scores[best] ||
                                 (tie == Tie::last && scores[cell] == scores[best]))) {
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

bool every_cell_proven(const Variant& variant, const BoardScores& scores) {
  for (int cell = 0; cell < variant.cells(); ++cell) {
    if (scores[cell] == kUnproven) {
      return false;
    }
  }
  return true;
}

UltimateWeighing weigh_ultimate_move(UltimateEngine& engine, std::vector<int> before, int cell,
                                     const Budget& first, const Budget& whole) {
  using Kind = UltimateWeighing::Kind;
  const UltimatePick best = engine.best_move(before, first);
  if (best.value && (*best.value < 0 || best.cell == cell ||
                     std::ranges::find(best.equals, cell) != best.equals.end())) {
    return {};  // a lost game, or a move proved as good as the best
  }
  std::optional<int> reply;
  if (best.value) {
    before.push_back(cell);
    reply = engine.proved_value(before, whole);
  }
  if (!reply) {
    return {Kind::unproved};
  }
  const Value was = value_of(*best.value);
  const Value made = value_of(-*reply);
  if (made >= was) {
    return {};
  }
  return {Kind::mistake, best.cell, was, made};
}

}  // namespace ttt
