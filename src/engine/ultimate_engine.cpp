#include "ultimate_engine.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "opponent.hpp"
#include "scores.hpp"
#include "tree_search.hpp"
#include "ultimate.hpp"

namespace ttt {

namespace {

// The score of a proof for the side it concerns: the board is too large to count the
// moves to the end, so a win is kProvenWin whenever it comes.
std::optional<int> score_of(Proved proof) {
  switch (proof) {
    case Proved::win:
      return kProvenWin;
    case Proved::draw:
      return 0;
    case Proved::loss:
      return -kProvenWin;
    case Proved::unknown:
      break;
  }
  return std::nullopt;
}

// The search's move, with its value and the moves proved as good where the root is proved.
UltimatePick pick_of(SearchResult result) {
  return {result.best, score_of(result.proof), std::move(result.equals)};
}

// The cells among `moves` that satisfy `wanted`.
template <typename Wanted>
std::vector<int> moves_where(const std::vector<int>& moves, Wanted wanted) {
  std::vector<int> kept;
  std::ranges::copy_if(moves, std::back_inserter(kept), wanted);
  return kept;
}

// True when the side to move on `board` wins the small board of `cell` by playing it; and
// the whole game with it, for `game`.
bool takes_board(const UltimateBoard& board, int cell, bool game) {
  UltimateBoard after = board;
  after.play(cell);
  const Nine won = board.to_move() == kMarkX ? after.x_won : after.o_won;
  const Nine before = board.to_move() == kMarkX ? board.x_won : board.o_won;
  return game ? after.winner() == board.to_move() : won != before;
}

// True when the opponent would win the small board of `cell` (the game, for `game`) if it
// could play there now.
bool blocks_board(const UltimateBoard& board, int cell, bool game) {
  const bool x_moves = board.to_move() == kMarkX;
  const int small = board_of(cell);
  const Nine theirs = x_moves ? board.o[small] : board.x[small];
  const Nine their_won = x_moves ? board.o_won : board.x_won;
  const bool takes = (completing_cells(theirs) >> inner_of(cell) & 1U) != 0;
  return takes && (!game || (completing_cells(their_won) >> small & 1U) != 0);
}

// True when the opponent, after `cell` is played, has a move that wins the game.
bool gives_game(const UltimateBoard& board, int cell) {
  UltimateBoard after = board;
  after.play(cell);
  if (after.over()) {
    return false;
  }
  const std::vector<int> replies = ultimate_moves(after);
  return std::ranges::any_of(replies, [&](int reply) { return takes_board(after, reply, true); });
}

int drawn_from(const std::vector<int>& cells, std::mt19937_64& random) {
  return cells[static_cast<std::size_t>(draw_below(random, cells.size()))];
}

// The easier levels' move: a game won at once if it can; at easy else any. At medium else,
// among the moves that leave the opponent no game won at once (all, when none does): the
// cell the opponent would win the game with, a small board won, a cell the opponent would
// win a small board with, or else any.
int easier_move(const UltimateBoard& board, Level level, std::mt19937_64& random) {
  const std::vector<int> moves = ultimate_moves(board);
  if (const auto wins =
          moves_where(moves, [&](int cell) { return takes_board(board, cell, true); });
      !wins.empty()) {
    return drawn_from(wins, random);
  }
  if (level == Level::easy) {
    return drawn_from(moves, random);
  }
  std::vector<int> safe = moves_where(moves, [&](int cell) { return !gives_game(board, cell); });
  if (safe.empty()) {
    safe = moves;
  }
  if (const auto blocks =
          moves_where(safe, [&](int cell) { return blocks_board(board, cell, true); });
      !blocks.empty()) {
    return drawn_from(blocks, random);
  }
  if (const auto wins =
          moves_where(safe, [&](int cell) { return takes_board(board, cell, false); });
      !wins.empty()) {
    return drawn_from(wins, random);
  }
  if (const auto blocks =
          moves_where(safe, [&](int cell) { return blocks_board(board, cell, false); });
      !blocks.empty()) {
    return drawn_from(blocks, random);
  }
  return drawn_from(safe, random);
}

// The tree search behind every level but the easier ones' moves; one thread. The tree is
// kept between the calls of one match.
class TreeEngine final : public UltimateEngine {
 public:
  UltimatePick best_move(std::span<const int> played, const Budget& budget) override {
    return pick_of(search_.search(played, budget));
  }
  int level_move(std::span<const int> played, Level level, std::mt19937_64& random) override {
    return easier_move(ultimate_board(played), level, random);
  }
  std::optional<int> proved_value(std::span<const int> played, const Budget& budget) override {
    return score_of(search_.search(played, budget).proof);
  }

 private:
  TreeSearch search_;
};

}  // namespace

std::unique_ptr<UltimateEngine> make_ultimate_engine(int /*threads*/) {
  return std::make_unique<TreeEngine>();
}

}  // namespace ttt
