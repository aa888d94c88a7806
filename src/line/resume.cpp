#include "resume.hpp"

#include <iostream>
#include <optional>
#include <vector>

#include "escape.hpp"
#include "record_read.hpp"
#include "replay.hpp"

namespace ttt {

bool take_up_record(Settings& settings) {
  const std::optional<std::vector<GameRecord>> games = load_games(*settings.resume);
  if (!games) {
    return false;
  }
  // A record cut off inside its last game plays on from the last whole one: load_games has
  // warned of the cut.
  const GameRecord& last = games->back();
  if (finished(last)) {
    std::cerr << "tictactoe: " << shown(*settings.resume) << ": game " << games->size()
              << " is over: nothing is left to play on (--replay shows it)\n"
              << std::flush;
    return false;
  }
  settings.variant = last.variant;
  settings.opening = last.moves;
  return true;
}

}  // namespace ttt
