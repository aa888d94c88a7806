// The ultimate board's tree search: its proofs checked against an exhaustive search of
// small endgames, the moves it plays from them, its tree kept between moves and bounded,
// its stop flag, and the easier levels' wins and blocks. Positions come from games played
// at random with fixed seeds, picked for what each test needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "level.hpp"
#include "match.hpp"
#include "playout.hpp"
#include "scores.hpp"
#include "tree_search.hpp"
#include "ultimate.hpp"
#include "ultimate_engine.hpp"
#include "words.hpp"

namespace ttt {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxEndgameCells = 10;  // empty cells of the open boards, at most
constexpr int kEndgames = 300;
constexpr std::uint64_t kSeed = 20'261'220;

// A deadline far enough away that only a proof ends these searches early in any build; the
// searches of small endgames stop at their proof long before.
Budget generous() { return {Clock::now() + std::chrono::seconds(20), nullptr}; }

// The exhaustive value of `board` for the side to move: 1 a win, 0 a draw, -1 a loss.
int negamax(const UltimateBoard& board, int alpha = -1, int beta = 1) {
  if (board.over()) {
    return board.winner() == kNoMark ? 0 : -1;  // the side that just moved won
  }
  UltimateCells cells{};
  const int count = fill_ultimate_moves(board, cells);
  int best = -1;
  for (int move = 0; move < count && alpha < beta; ++move) {
    UltimateBoard after = board;
    after.play(cells[static_cast<std::size_t>(move)]);
    best = std::max(best, -negamax(after, -beta, -alpha));
    alpha = std::max(alpha, best);
  }
  return best;
}

// True when the side to move wins within `plies` of its own and its opponent's moves, its
// own first, whatever the opponent does.
bool wins_within(const UltimateBoard& board, int plies) {
  for (const int cell : ultimate_moves(board)) {
    UltimateBoard after = board;
    after.play(cell);
    if (after.winner() == board.to_move()) {
      return true;
    }
    if (plies >= 3 && !after.over()) {
      const std::vector<int> replies = ultimate_moves(after);
      if (std::ranges::all_of(replies, [&](int reply) {
            UltimateBoard next = after;
            next.play(reply);
            return !next.over() && wins_within(next, plies - 2);
          })) {
        return true;
      }
    }
  }
  return false;
}

int open_empty_cells(const UltimateBoard& board) {
  int count = 0;
  for (int small = 0; small < kSmallBoards; ++small) {
    count += (board.closed() >> small & 1U) != 0 ? 0 : std::popcount(board.empty(small));
  }
  return count;
}

// A game played at random from `seed`, cut where `wanted` first holds of it before its end;
// nullopt when it never does.
template <typename Wanted>
std::optional<std::vector<int>> random_game_until(std::uint64_t seed, Wanted wanted) {
  PlayoutRandom random(seed);
  UltimateBoard board;
  std::vector<int> played;
  while (!board.over()) {
    if (wanted(board)) {
      return played;
    }
    played.push_back(random_ultimate_move(board, random));
    board.play(played.back());
  }
  return std::nullopt;
}

// Games played at random and cut at their first position with few empty cells left.
const std::vector<std::vector<int>>& endgames() {
  static const std::vector<std::vector<int>> games = [] {
    std::vector<std::vector<int>> found;
    for (std::uint64_t seed = kSeed; found.size() < kEndgames; ++seed) {
      if (auto game = random_game_until(seed, [](const UltimateBoard& board) {
            return open_empty_cells(board) <= kMaxEndgameCells;
          })) {
        found.push_back(std::move(*game));
      }
    }
    return found;
  }();
  return games;
}

constexpr int score_of(int value) { return value * kProvenWin; }

// Every endgame's value as the search proves it, the move it picks and the value it proves
// after that move (the tree kept from the position before) agree with the exhaustive search;
// each kind of value turns up.
TEST(TreeSearch, ProvesEveryEndgameAsTheExhaustiveSearchDoesAndPlaysItsValue) {
  const auto engine = make_ultimate_engine();
  int lost = 0;
  int drawn = 0;
  int won = 0;
  for (const std::vector<int>& game : endgames()) {
    const UltimateBoard board = ultimate_board(game);
    const int value = negamax(board);
    ++(value < 0 ? lost : (value == 0 ? drawn : won));
    const UltimatePick pick = engine->best_move(game, generous());
    ASSERT_EQ(pick.value, score_of(value)) << testing::PrintToString(game);
    UltimateBoard after = board;
    after.play(pick.cell);
    EXPECT_EQ(-negamax(after), value) << "a move worth less than the position";
    for (const int other : pick.equals) {
      UltimateBoard also = board;
      also.play(other);
      EXPECT_EQ(-negamax(also), value) << "an equal move that is not";
    }
    std::vector<int> next = game;
    next.push_back(pick.cell);
    EXPECT_EQ(engine->proved_value(next, generous()), score_of(-value));
  }
  EXPECT_GT(lost, 10);
  EXPECT_GT(drawn, 10);
  EXPECT_GT(won, 10);
}

// The match's hint on an endgame resumed at the keyboard: the engine's move, with the value
// the exhaustive search gives, which the hint words as proved.
TEST(TreeSearch, HintsTheProvedValueOfAResumedEndgame) {
  for (std::size_t index = 0; index < 20; ++index) {
    const std::vector<int>& game = endgames()[index];
    MatchSetup setup;
    setup.variant = kUltimateVariant;
    setup.two_players = true;
    setup.think_seconds = 20;  // the proof ends the search long before
    for (const int cell : game) {
      setup.opening.push_back(move_code(cell / kUltimateSide, cell % kUltimateSide));
    }
    const Match match(setup, kSeed);
    const Pick hint = match.hint();
    const int value = negamax(ultimate_board(game));
    EXPECT_EQ(hint.value, score_of(value)) << index;
    EXPECT_EQ(hint_proof(hint), value > 0
                                    ? ", a proved win"
                                    : (value == 0 ? ", a proved draw" : ", every move loses"));
    EXPECT_TRUE(ultimate_board(game).legal(match.rules().cell_of_move(hint.move))) << index;
  }
}

// Positions before the endgame where the side to move wins at once, or within three plies
// and not at once: the win is proved and the move played keeps it.
TEST(TreeSearch, FindsAndProvesShortWins) {
  const auto engine = make_ultimate_engine();
  for (const int plies : {1, 3}) {
    int found = 0;
    for (std::uint64_t seed = kSeed; found < 20; ++seed) {
      const auto game = random_game_until(seed, [&](const UltimateBoard& board) {
        return board.moves > 30 && wins_within(board, plies) &&
               (plies == 1 || !wins_within(board, 1));
      });
      if (!game) {
        continue;
      }
      ++found;
      const UltimateBoard board = ultimate_board(*game);
      const UltimatePick pick = engine->best_move(*game, generous());
      ASSERT_EQ(pick.value, kProvenWin) << plies << ' ' << testing::PrintToString(*game);
      UltimateBoard after = board;
      after.play(pick.cell);
      EXPECT_TRUE(after.winner() == board.to_move() || (plies == 3 && !wins_within(after, 1)))
          << "the reply wins at once after " << pick.cell;
    }
  }
}

// A search stopped before it starts still answers a legal move, unproved, and one stopped
// from another thread while it runs with no deadline returns.
TEST(TreeSearch, StopsAtTheStopFlag) {
  const auto engine = make_ultimate_engine();
  std::atomic<bool> stop{true};
  const UltimatePick pick = engine->best_move({}, Budget{std::nullopt, &stop});
  EXPECT_TRUE(UltimateBoard{}.legal(pick.cell));
  EXPECT_FALSE(pick.value);

  stop = false;
  std::thread raiser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stop = true;
  });
  const std::vector<int> opening{40};
  const UltimatePick later = engine->best_move(opening, Budget{std::nullopt, &stop});
  raiser.join();
  EXPECT_TRUE(ultimate_board(opening).legal(later.cell));
}

// The subtree under the moves played is kept for the next search and the rest freed; a
// position off the tree starts afresh; the pool never grows past its bound.
TEST(TreeSearch, KeepsTheSubtreeOfTheMovesPlayedWithinItsPool) {
  TreeSearch tree(kDefaultNodes, kSeed);
  const SearchResult first = tree.search({}, {}, 5000);
  const std::size_t whole = tree.nodes();
  const auto most = std::ranges::max_element(
      first.moves, [](const RootMove& a, const RootMove& b) { return a.visits < b.visits; });
  const std::vector<int> played{most->cell};
  const SearchResult kept = tree.search(played, {}, 0);
  EXPECT_GT(tree.nodes(), 1 + kept.moves.size());
  EXPECT_LT(tree.nodes(), whole);
  std::uint32_t visits = 0;
  for (const RootMove& move : kept.moves) {
    visits += move.visits;
  }
  EXPECT_EQ(visits + 1, most->visits);  // its first visit was its own playout

  const std::vector<int> elsewhere{most->cell == 0 ? 1 : 0};
  const SearchResult fresh = tree.search(elsewhere, {}, 0);
  EXPECT_EQ(tree.nodes(), 1 + fresh.moves.size());

  constexpr std::size_t kSmallPool = 500;
  TreeSearch small(kSmallPool, kSeed);
  const SearchResult bounded = small.search({}, {}, 20'000);
  EXPECT_LE(small.nodes(), kSmallPool);
  EXPECT_EQ(bounded.iterations, 20'000U);
  EXPECT_EQ(bounded.moves.size(), 81U);
}

// A full pool keeps the proofs right: a small one on the endgames proves nothing wrong; and
// a search cut short plays no move it proved lost while another is not.
TEST(TreeSearch, ProvesNothingWrongWithAFullPoolNorPlaysAProvedLoss) {
  constexpr std::size_t kSmallPool = 200;
  TreeSearch tree(kSmallPool, kSeed);
  for (std::size_t index = 0; index < 50; ++index) {
    const std::vector<int>& game = endgames()[index];
    const SearchResult result = tree.search(game, {}, 2000);
    const int value = negamax(ultimate_board(game));
    const Proved expected = value > 0 ? Proved::win : (value == 0 ? Proved::draw : Proved::loss);
    EXPECT_TRUE(result.proof == Proved::unknown || result.proof == expected) << index;
  }
  int cut_short = 0;
  constexpr std::size_t kBriefPool = std::size_t{1} << 12;  // room for 30 iterations
  for (const std::vector<int>& game : endgames()) {
    TreeSearch brief(kBriefPool, kSeed);
    const SearchResult result = brief.search(game, {}, 30);
    const auto lost = [](const RootMove& move) { return move.proof == Proved::loss; };
    const auto best = std::ranges::find(result.moves, result.best, &RootMove::cell);
    ASSERT_NE(best, result.moves.end());
    if (lost(*best)) {
      EXPECT_TRUE(std::ranges::all_of(result.moves, lost)) << testing::PrintToString(game);
    }
    cut_short += result.proof == Proved::unknown && std::ranges::any_of(result.moves, lost) ? 1 : 0;
  }
  EXPECT_GT(cut_short, 10);  // searches that proved a move lost and not the position
}

// What a move does, seen from the side that makes it: wins the game, wins a small board,
// takes a cell the opponent would win a small board with, or lets the opponent win the game
// at its next move.
bool wins_game(const UltimateBoard& board, int cell) {
  UltimateBoard after = board;
  after.play(cell);
  return after.winner() == board.to_move();
}
bool wins_board(const UltimateBoard& board, int cell) {
  UltimateBoard after = board;
  after.play(cell);
  return (after.x_won | after.o_won) != (board.x_won | board.o_won);
}
bool blocks_board(const UltimateBoard& board, int cell) {
  UltimateBoard swapped = board;
  std::swap(swapped.x, swapped.o);
  std::swap(swapped.x_won, swapped.o_won);
  return wins_board(swapped, cell);
}
bool gives_game(const UltimateBoard& board, int cell) {
  UltimateBoard after = board;
  after.play(cell);
  const std::vector<int> replies = ultimate_moves(after);
  return std::ranges::any_of(replies, [&](int reply) { return wins_game(after, reply); });
}

template <typename Kind>
bool any_move(const UltimateBoard& board, Kind kind) {
  const std::vector<int> moves = ultimate_moves(board);
  return std::ranges::any_of(moves, kind);
}

struct LevelCase {
  const char* name;
  Level level;
  // Whether a position shows what the case looks at, and whether a move does it.
  bool (*shows)(const UltimateBoard&);
  bool (*does)(const UltimateBoard&, int);
};

// Positions of random games that show each case; the level's move, drawn with several
// seeds, does what the case says every time.
TEST(UltimateLevels, TakeAndBlockWinsAtHand) {
  const auto game_at_hand = [](const UltimateBoard& board) {
    return any_move(board, [&](int cell) { return wins_game(board, cell); });
  };
  const std::vector<LevelCase> cases{
      {"easy wins the game", Level::easy, +game_at_hand, wins_game},
      {"medium wins the game", Level::medium, +game_at_hand, wins_game},
      {"medium gives no game away", Level::medium,
       [](const UltimateBoard& board) {
         return !any_move(board, [&](int cell) { return wins_game(board, cell); }) &&
                any_move(board, [&](int cell) { return gives_game(board, cell); }) &&
                any_move(board, [&](int cell) { return !gives_game(board, cell); });
       },
       [](const UltimateBoard& board, int cell) { return !gives_game(board, cell); }},
      {"medium wins a small board", Level::medium,
       [](const UltimateBoard& board) {
         return !any_move(board, [&](int cell) {
           return wins_game(board, cell) || gives_game(board, cell) || blocks_board(board, cell);
         }) && any_move(board, [&](int cell) { return wins_board(board, cell); });
       },
       wins_board},
      {"medium blocks a small board", Level::medium,
       [](const UltimateBoard& board) {
         return !any_move(board, [&](int cell) {
           return wins_game(board, cell) || gives_game(board, cell) || wins_board(board, cell);
         }) && any_move(board, [&](int cell) { return blocks_board(board, cell); });
       },
       blocks_board},
  };
  const auto engine = make_ultimate_engine();
  for (const LevelCase& each : cases) {
    int found = 0;
    for (std::uint64_t seed = kSeed; found < 20 && seed < kSeed + 5000; ++seed) {
      const auto game = random_game_until(seed, each.shows);
      if (!game) {
        continue;
      }
      ++found;
      const UltimateBoard board = ultimate_board(*game);
      for (std::uint64_t draw = 0; draw < 5; ++draw) {
        std::mt19937_64 random(seed + draw);
        const int cell = engine->level_move(*game, each.level, random);
        ASSERT_TRUE(board.legal(cell)) << each.name;
        EXPECT_TRUE(each.does(board, cell)) << each.name << ' ' << testing::PrintToString(*game);
      }
    }
    EXPECT_EQ(found, 20) << each.name << ": too few positions";
  }
}

// The easy level moves at random where no game is won at once: its moves vary.
TEST(UltimateLevels, EasyDrawsAmongTheMoves) {
  const auto engine = make_ultimate_engine();
  const std::vector<int> opening{40};
  std::vector<int> seen;
  for (std::uint64_t seed = 0; seed < 40; ++seed) {
    std::mt19937_64 random(seed);
    seen.push_back(engine->level_move(opening, Level::easy, random));
  }
  std::ranges::sort(seen);
  EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 4);
}

}  // namespace
}  // namespace ttt
