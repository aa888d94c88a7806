#include "resume.hpp"

#include <iostream>
#include <optional>
#include <vector>

#include "escape.hpp"
#include "record_games.hpp"
#include "record_read.hpp"

namespace ttt {

std::optional<Resumed> take_up_record(const std::string& path) {
  const std::optional<std::vector<GameRecord>> games = load_games(path);
  if (!games) {
    return std::nullopt;
  }
  // A record cut off inside its last game plays on from the last whole one: load_games has
  // warned of the cut.
  const GameRecord& last = games->back();
  if (finished(last)) {
    std::cerr << "tictactoe: " << shown(path) << ": game " << games->size()
              << " is over: nothing is left to play on (--replay shows it)\n"
              << std::flush;
    return std::nullopt;
  }
  return Resumed{last.variant, last.moves};
}

}  // namespace ttt
