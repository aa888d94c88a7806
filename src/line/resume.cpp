#include "resume.hpp"

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "escape.hpp"
#include "game.hpp"
#include "record_games.hpp"
#include "record_read.hpp"

namespace ttt {

namespace {

// True when `game` is over. The ultimate board is weighed by its own rules: its cells are
// more than finished() can hold.
bool over(const GameRecord& game) {
  if (!game.variant.ultimate) {
    return finished(game);
  }
  const std::unique_ptr<Game> rules = make_game(game.variant);
  std::vector<int> cells(game.moves.size());
  std::ranges::transform(game.moves, cells.begin(),
                         [&rules](int move) { return rules->cell_of_move(move); });
  return rules->standing(cells).over;
}

}  // namespace

std::optional<Resumed> take_up_record(const std::string& path) {
  const std::optional<std::vector<GameRecord>> games = load_games(path);
  if (!games) {
    return std::nullopt;
  }
  // A record cut off inside its last game plays on from the last whole one: load_games has
  // warned of the cut.
  const GameRecord& last = games->back();
  if (over(last)) {
    std::cerr << "tictactoe: " << shown(path) << ": game " << games->size()
              << " is over: nothing is left to play on (--replay shows it)\n"
              << std::flush;
    return std::nullopt;
  }
  return Resumed{last.variant, last.moves};
}

}  // namespace ttt
