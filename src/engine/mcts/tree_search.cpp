#include "tree_search.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace ttt {

namespace {

// UCT's weight of exploration against the playouts' mean (scores from 0 to 1).
constexpr double kExplore = 0.7;
// Iterations between two looks at the clock, and the time kept back from the deadline to
// hand the move over.
constexpr std::uint64_t kClockEvery = 16;
constexpr auto kHandOver = std::chrono::milliseconds(1);
constexpr std::uint32_t kGone = std::numeric_limits<std::uint32_t>::max();

constexpr std::int8_t kLoss = 0;
constexpr std::int8_t kDraw = 1;
constexpr std::int8_t kWin = 2;

// What bounds that meet prove, for the side they concern.
constexpr Proved proved_by(int lower, int upper) {
  if (lower != upper) {
    return Proved::unknown;
  }
  return lower == kWin ? Proved::win : (lower == kDraw ? Proved::draw : Proved::loss);
}

// True when the side that made the game's `moves`-th move is X.
constexpr bool x_made(int moves) { return moves % 2 == 1; }

}  // namespace

TreeSearch::TreeSearch(std::size_t max_nodes, std::uint64_t seed)
    : max_nodes_(std::max<std::size_t>(max_nodes, kUltimateCells + 1)), random_(seed) {
  path_.reserve(kUltimateCells + 1);
}

SearchResult TreeSearch::search(std::span<const int> played, const Budget& budget,
                                std::uint64_t iterations) {
  start_from(played);
  if (root_board_.over()) {
    SearchResult over;
    over.proof = root_board_.winner() == kNoMark ? Proved::draw : Proved::loss;
    return over;
  }
  if (nodes_[0].first == 0) {
    bool changed = false;
    expand(0, root_board_, changed);
  }
  std::uint64_t done = 0;
  while (nodes_[0].lower != nodes_[0].upper && done < iterations) {
    if (budget.stop != nullptr && budget.stop->load(std::memory_order_relaxed)) {
      break;
    }
    if (budget.deadline && done % kClockEvery == 0 &&
        std::chrono::steady_clock::now() + kHandOver >= *budget.deadline) {
      break;
    }
    iterate();
    ++done;
  }
  return outcome(done);
}

// Makes the root the game `played`: the node reached from the old root by the moves
// played since, with its subtree, when the tree holds it; else a fresh tree.
void TreeSearch::start_from(std::span<const int> played) {
  if (nodes_.capacity() < max_nodes_) {
    nodes_.reserve(max_nodes_);
  }
  bool follows = !nodes_.empty() && played.size() >= root_played_.size() &&
                 std::equal(root_played_.begin(), root_played_.end(), played.begin());
  std::uint32_t root = 0;
  for (std::size_t move = root_played_.size(); follows && move < played.size(); ++move) {
    const Node& node = nodes_[root];
    const auto* begin = nodes_.data() + node.first;
    const auto* found = std::find_if(begin, begin + node.count,
                                     [&](const Node& child) { return child.cell == played[move]; });
    follows = node.first != 0 && found != begin + node.count;
    root = follows ? static_cast<std::uint32_t>(found - nodes_.data()) : 0;
  }
  if (!follows) {
    nodes_.clear();
    nodes_.emplace_back();
  } else if (root != 0) {
    compact(root);
  }
  root_played_.assign(played.begin(), played.end());
  root_board_ = ultimate_board(played);
}

// Keeps only `root` and its subtree, moved down to the front of the pool in the order they
// were made (a node's children come after it, side by side), so that `root` becomes node 0.
void TreeSearch::compact(std::uint32_t root) {
  std::vector<std::uint32_t> index(nodes_.size(), kGone);
  std::vector<std::uint32_t> waiting{root};
  index[root] = 0;
  while (!waiting.empty()) {
    const Node& node = nodes_[waiting.back()];
    waiting.pop_back();
    for (std::uint32_t child = node.first; child < node.first + node.count; ++child) {
      index[child] = 0;
      waiting.push_back(child);
    }
  }
  std::uint32_t kept = 0;
  std::ranges::transform(index, index.begin(),
                         [&](std::uint32_t each) { return each == kGone ? kGone : kept++; });
  for (std::size_t old = 0; old < nodes_.size(); ++old) {
    if (index[old] != kGone) {
      Node moved = nodes_[old];
      moved.first = moved.first == 0 ? 0 : index[moved.first];
      nodes_[index[old]] = moved;
    }
  }
  nodes_.resize(kept);
}

// One pass: down the tree by UCT to a node not yet tried or decided, a playout there (or
// the decided result), and the result and any narrower bounds carried back to the root.
void TreeSearch::iterate() {
  UltimateBoard board = root_board_;
  std::size_t narrowed = path_.capacity();
  const std::uint32_t leaf = descend(board, narrowed);
  back_up(result_at(leaf, board), narrowed);
}

// Walks from the root by UCT, expanding the nodes met a second time, to a node not yet
// tried or decided, and plays its moves on `board`; the path in path_, and in `narrowed`
// the depth of the node whose bounds its expansion narrowed, if any.
std::uint32_t TreeSearch::descend(UltimateBoard& board, std::size_t& narrowed) {
  path_.clear();
  path_.push_back(0);
  std::uint32_t node = 0;
  while (nodes_[node].lower != nodes_[node].upper) {
    bool changed = false;
    if (nodes_[node].first == 0 &&
        ((node != 0 && nodes_[node].visits == 0) || !expand(node, board, changed))) {
      break;
    }
    narrowed = changed ? path_.size() - 1 : narrowed;
    if (nodes_[node].lower == nodes_[node].upper) {
      break;
    }
    node = select(node);
    board.play(nodes_[node].cell);
    path_.push_back(node);
  }
  return node;
}

// The winner at `node`, whose position is `board`: its proved result, or a playout's.
char TreeSearch::result_at(std::uint32_t node, const UltimateBoard& board) {
  const char mover = x_made(board.moves) ? kMarkX : kMarkO;
  switch (proved_by(nodes_[node].lower, nodes_[node].upper)) {
    case Proved::unknown:
      return tactical_playout(board, random_);
    case Proved::win:
      return mover;
    case Proved::loss:
      return mover == kMarkX ? kMarkO : kMarkX;
    case Proved::draw:
      break;
  }
  return kNoMark;
}

// Counts `winner`'s result in every node of the path and narrows the bounds of those above
// the depth `narrowed` for as long as their children's narrowing changes them.
void TreeSearch::back_up(char winner, std::size_t narrowed) {
  for (std::size_t depth = path_.size(); depth-- > 0;) {
    Node& each = nodes_[path_[depth]];
    const char made = x_made(root_board_.moves + static_cast<int>(depth)) ? kMarkX : kMarkO;
    ++each.visits;
    each.reward += winner == made ? 1.0F : (winner == kNoMark ? 0.5F : 0.0F);
    if (depth + 1 == narrowed) {
      narrowed = settle(path_[depth]) ? depth : narrowed;
    }
  }
}

// Gives `node`, whose position is `board`, a child for each legal move, those that end the
// game already proved, and sets `changed` when they narrow the node's bounds; false when
// the pool has no room for them.
bool TreeSearch::expand(std::uint32_t node, const UltimateBoard& board, bool& changed) {
  UltimateCells cells{};
  const int count = fill_ultimate_moves(board, cells);
  const std::size_t first = nodes_.size();
  if (first + static_cast<std::size_t>(count) > max_nodes_) {
    return false;
  }
  nodes_.resize(first + static_cast<std::size_t>(count));
  bool decided = false;
  for (int move = 0; move < count; ++move) {
    Node& child = nodes_[first + static_cast<std::size_t>(move)];
    child.cell = cells[static_cast<std::size_t>(move)];
    UltimateBoard after = board;
    after.play(child.cell);
    if (after.over()) {
      child.lower = child.upper = after.winner() == kNoMark ? kDraw : kWin;
      decided = true;
    }
  }
  nodes_[node].first = static_cast<std::uint32_t>(first);
  nodes_[node].count = static_cast<std::uint8_t>(count);
  changed = decided && settle(node);
  return true;
}

// The child of `node` (expanded, not decided) with the highest UCT score, its mean held
// within its bounds, among those that could still do better than the best a move is
// proved to reach; a child not tried yet first.
std::uint32_t TreeSearch::select(std::uint32_t node) const {
  const Node& parent = nodes_[node];
  const int alpha = best_lower(node);
  const double log_visits = std::log1p(static_cast<double>(parent.visits));
  std::uint32_t best = parent.first;
  double best_score = -1;
  for (std::uint32_t index = parent.first; index < parent.first + parent.count; ++index) {
    const Node& child = nodes_[index];
    if (child.upper <= alpha) {
      continue;
    }
    if (child.visits == 0) {
      return index;
    }
    const double visits = child.visits;
    const double mean = std::clamp(static_cast<double>(child.reward) / visits, child.lower / 2.0,
                                   child.upper / 2.0);
    const double score = mean + kExplore * std::sqrt(log_visits / visits);
    if (score > best_score) {
      best_score = score;
      best = index;
    }
  }
  return best;
}

// The highest lower bound among the children of `node`: what its side to move is sure of.
int TreeSearch::best_lower(std::uint32_t node) const {
  const Node& parent = nodes_[node];
  int best = kLoss;
  for (std::uint32_t index = parent.first; index < parent.first + parent.count; ++index) {
    best = std::max<int>(best, nodes_[index].lower);
  }
  return best;
}

// Narrows the bounds of `node` to what its children's bounds allow, minimax-wise: the side
// that moves there is sure of the best of their lower bounds and can hope for no more than
// the best of their upper ones; true when the bounds changed.
bool TreeSearch::settle(std::uint32_t node) {
  Node& parent = nodes_[node];
  int sure = kLoss;
  int hope = kLoss;
  for (std::uint32_t index = parent.first; index < parent.first + parent.count; ++index) {
    sure = std::max<int>(sure, nodes_[index].lower);
    hope = std::max<int>(hope, nodes_[index].upper);
  }
  const auto lower = static_cast<std::int8_t>(kWin - hope);
  const auto upper = static_cast<std::int8_t>(kWin - sure);
  const bool changed = lower != parent.lower || upper != parent.upper;
  parent.lower = lower;
  parent.upper = upper;
  return changed;
}

// The root's figures and the move to play: with the root proved, a move proved worth as
// much, and the others so proved beside it; else the most tried move among those that could
// still beat the best proved bound, unless its mean falls below that bound, which the move
// with the bound then makes sure of.
SearchResult TreeSearch::outcome(std::uint64_t iterations) const {
  SearchResult result;
  const Node& root = nodes_[0];
  result.proof = proved_by(kWin - root.upper, kWin - root.lower);
  result.iterations = iterations;
  const int alpha = best_lower(0);
  const Node* tried = nullptr;
  const Node* sure = nullptr;
  for (std::uint32_t index = root.first; index < root.first + root.count; ++index) {
    const Node& child = nodes_[index];
    const double mean = child.visits == 0 ? 0 : static_cast<double>(child.reward) / child.visits;
    result.moves.push_back({child.cell, child.visits, mean, proved_by(child.lower, child.upper)});
    if (child.lower == alpha && (sure == nullptr || child.visits > sure->visits)) {
      sure = &child;
    }
    if (child.upper > alpha && (tried == nullptr || child.visits > tried->visits)) {
      tried = &child;
    }
  }
  const bool trust = tried != nullptr && tried->visits > 0 &&
                     static_cast<double>(tried->reward) / tried->visits >= alpha / 2.0;
  const Node* best = result.proof == Proved::unknown && trust ? tried : sure;
  if (best == nullptr) {
    return result;
  }
  result.best = best->cell;
  if (result.proof != Proved::unknown) {
    const Proved value = proved_by(best->lower, best->upper);
    for (const RootMove& move : result.moves) {
      if (move.cell != best->cell && move.proof == value) {
        result.equals.push_back(move.cell);
      }
    }
  }
  return result;
}

}  // namespace ttt
