// Monte Carlo tree search on the ultimate board, with UCT to choose where to look and the
// MCTS-Solver's proofs: a position whose every move is decided gets the minimax value of
// its moves (a win when one move leaves the opponent lost, a loss when every move leaves
// it won, a draw when every move is decided and none wins), so endgames are played
// exactly. Each node keeps bounds on its value, not only a proof, so that a move that can
// no longer beat a proved draw is left alone, as alpha-beta would. The tree lives in a fixed pool
// of nodes, kept from one search to the next when the new position follows the old one: the subtree
// under the moves played is kept, the rest freed. When the pool is full the tree stops growing and
// the playouts go on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "budget.hpp"
#include "playout.hpp"
#include "ultimate.hpp"
#include "variant.hpp"

namespace ttt {

// What the search proved of a position or a move, for the side it concerns.
enum class Proved : std::int8_t { unknown, win, draw, loss };

// One move at the root: its cell, how often the search tried it, its playouts' mean score
// for the side to move (1 a win, 0.5 a draw), and what is proved of it for that side.
struct RootMove {
  int cell = 0;
  std::uint32_t visits = 0;
  double mean = 0;
  Proved proof = Proved::unknown;
};

// A search's outcome: what is proved of the position for the side to move, each move's
// figures, how many playouts or proved leaves it went through, the move to play and, with
// the position proved, the other moves proved as good.
struct SearchResult {
  Proved proof = Proved::unknown;
  std::vector<RootMove> moves;
  std::uint64_t iterations = 0;
  int best = kNoCell;
  std::vector<int> equals;
};

constexpr std::size_t kDefaultNodes = std::size_t{1} << 23;  // 16 bytes each: 128 MB
constexpr std::uint64_t kNoIterationLimit = ~std::uint64_t{0};

class TreeSearch {
 public:
  explicit TreeSearch(std::size_t max_nodes = kDefaultNodes, std::uint64_t seed = 0x5eed);

  // Searches the game `played` (cells, X first) until `budget` runs out or is stopped, the
  // position is proved, or `iterations` have been run. A game over is proved at once.
  SearchResult search(std::span<const int> played, const Budget& budget,
                      std::uint64_t iterations = kNoIterationLimit);

  // The nodes the tree holds now.
  [[nodiscard]] std::size_t nodes() const { return nodes_.size(); }

 private:
  // A position of the tree, reached by `cell`. Its reward and bounds are for the side that
  // played that cell; the bounds on its value are 0 a loss, 1 a draw, 2 a win.
  struct Node {
    std::uint32_t first = 0;  // the first child's index; 0 while not expanded
    std::uint32_t visits = 0;
    float reward = 0;  // summed over the visits: 1 a win, 0.5 a draw
    std::uint8_t cell = 0;
    std::uint8_t count = 0;  // children
    std::int8_t lower = 0;
    std::int8_t upper = 2;
  };

  void start_from(std::span<const int> played);
  void compact(std::uint32_t root);
  void iterate();
  std::uint32_t descend(UltimateBoard& board, std::size_t& narrowed);
  char result_at(std::uint32_t node, const UltimateBoard& board);
  void back_up(char winner, std::size_t narrowed);
  bool expand(std::uint32_t node, const UltimateBoard& board, bool& changed);
  [[nodiscard]] std::uint32_t select(std::uint32_t node) const;
  bool settle(std::uint32_t node);
  [[nodiscard]] int best_lower(std::uint32_t node) const;
  [[nodiscard]] SearchResult outcome(std::uint64_t iterations) const;

  std::size_t max_nodes_;
  std::vector<Node> nodes_;
  std::vector<std::uint32_t> path_;
  std::vector<int> root_played_;
  UltimateBoard root_board_;
  PlayoutRandom random_;
};

}  // namespace ttt
