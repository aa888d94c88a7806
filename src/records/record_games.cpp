/*
 * Reads a record file into games, then words their titles, moves and results and rebuilds their
 * positions for display. Nothing is kept between calls: each function works from its arguments
 * alone.
 */
#include "record_games.hpp"

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board.hpp"
#include "escape.hpp"
#include "game.hpp"
#include "record_read.hpp"
#include "scores.hpp"
#include "words.hpp"

namespace ttt {

std::optional<std::vector<GameRecord>> load_games(const std::string& path) {
  RecordReading reading = read_record_file(path);
  // Tested before the cut, since a file whose only game is cut off has both set: one line is
  // printed, not also "read up to game 0".
  if (reading.fault) {
    std::cerr << "tictactoe: " << fault_line(path, *reading.fault) << '\n' << std::flush;
    return std::nullopt;
  }
  if (reading.cut) {  // the whole games before it are shown, after one line of warning
    std::cerr << "tictactoe: " << cut_line(path, *reading.cut) << '\n' << std::flush;
  }
  // A member is not moved implicitly on return; without the move every game would be copied.
  return std::move(reading.games);
}

std::string game_title(const GameRecord& game, int number, int count) {
  std::string title = game_number_text(number, count);
  // GN[] gives a name that is present but empty, which would otherwise show as " ()".
  if (game.name && !game.name->empty()) {
    title += " (" + shown(*game.name) + ")";
  }
  if (!game.date.empty()) {
    title += ", " + shown(game.date);
  }
  if (game.black.empty() && game.white.empty()) {
    return title + ".";
  }
  const auto named = [](const std::string& name) { return name.empty() ? "?" : shown(name); };
  return title + ": X " + named(game.black) + ", O " + named(game.white) + ".";
}

std::string move_text(const Variant& variant, int number, int move) {
  const std::unique_ptr<Game> rules = make_game(variant);
  return numbered_move_text(*rules, number, rules->cell_of_move(move));
}

std::string recorded_result(const GameRecord& game) {
  switch (game.result) {
    case GameResult::black:
      return "X won.";
    case GameResult::white:
      return "O won.";
    case GameResult::draw:
      return "Draw.";
    case GameResult::void_:
      return "Abandoned.";
    case GameResult::unknown:
      break;
  }
  return "No result recorded.";
}

Match replayed(const GameRecord& game, std::size_t moves) {
  MatchSetup setup;
  setup.two_players = true;
  setup.variant = game.variant;
  // `moves` must not exceed game.moves.size(), or the range runs past the end; 0 gives an empty
  // opening.
  setup.opening.assign(game.moves.begin(), game.moves.begin() + static_cast<std::ptrdiff_t>(moves));
  return {setup, 0};
}

}  // namespace ttt
