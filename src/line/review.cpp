#include "review.hpp"

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board.hpp"
#include "budget.hpp"
#include "console.hpp"
#include "engine.hpp"
#include "exit_status.hpp"
#include "record_games.hpp"
#include "scores.hpp"
#include "variant.hpp"
#include "words.hpp"

namespace ttt {

namespace {

// What a position or a move is worth to the mover, as the scores tell it.
enum class Value { loss, draw, win };

Value value_of(int score) {
  if (score > 0) {
    return Value::win;
  }
  return score == 0 ? Value::draw : Value::loss;
}

const char* value_name(Value value) {
  switch (value) {
    case Value::win:
      return "a win";
    case Value::draw:
      return "a draw";
    case Value::loss:
      break;
  }
  return "a loss";
}

// What the move passed over would have come to: a win or a draw (a loss is never better).
const char* would_have(Value value) {
  return value == Value::win ? "would have won" : "would have drawn";
}

// What the search proved of the cells before one move: the best proven cell (kNoCell when
// none), and whether every empty cell was proven.
struct Proof {
  int best = kNoCell;
  bool every_cell = true;
};

Proof proof_of(const BoardScores& scores, int cells) {
  Proof proof;
  for (int cell = 0; cell < cells; ++cell) {
    if (scores[cell] == kNoScore) {
      continue;
    }
    if (scores[cell] == kUnproven) {
      proof.every_cell = false;
    } else if (proof.best == kNoCell || scores[cell] > scores[proof.best]) {
      proof.best = cell;
    }
  }
  return proof;
}

}  // namespace

std::vector<std::string> review_lines(const GameRecord& game, double think_seconds) {
  const Variant& variant = game.variant;
  const std::unique_ptr<Engine> engine = make_engine(variant);
  const auto think = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(think_seconds));
  std::vector<std::string> lines;
  bool mistake = false;
  bool unproved = false;
  Position position;
  for (std::size_t index = 0; index < game.moves.size(); ++index) {
    const int move = game.moves[index];
    const BoardScores scores = engine->cell_scores(
        position, Level::perfect, Budget{std::chrono::steady_clock::now() + think, nullptr});
    const Proof proof = proof_of(scores, variant.cells());
    const int played = scores[cell_index(variant, move)];
    const std::string named = move_text(static_cast<int>(index) + 1, move);
    const bool played_proven = played != kUnproven && played != kNoScore;
    if (played_proven && proof.best != kNoCell && value_of(scores[proof.best]) > value_of(played)) {
      // Where some cells were not proven the position may be worth more than the best
      // proven cell: at least that much, then.
      const Value before = value_of(scores[proof.best]);
      const bool exact = proof.every_cell || before == Value::win;
      const int best = move_of(variant, proof.best);
      lines.push_back(named + " turned " + (exact ? "" : "at least ") + value_name(before) +
                      " into " + value_name(value_of(played)) + "; " +
                      cell_name(move_row(best), move_column(best)) + " " + would_have(before) +
                      ".");
      mistake = true;
    } else if (!played_proven || (!proof.every_cell && value_of(played) != Value::win)) {
      lines.push_back(named + ": not proved within " + seconds_text(think_seconds) +
                      " seconds whether it changed the game's value.");
      unproved = true;
    }
    (mark_to_move(index) == kPlayer ? position.x : position.o) |=
        cell_of(variant, move_row(move), move_column(move));
  }
  if (!mistake) {
    lines.emplace_back(unproved ? "No mistakes proved." : "No mistakes.");
  }
  return lines;
}

int review_games(const std::string& path, double think_seconds) {
  const std::optional<std::vector<GameRecord>> games = load_games(path);
  if (!games) {
    return kWrongCommandLine;
  }
  const int count = static_cast<int>(games->size());
  for (int number = 1; number <= count; ++number) {
    const GameRecord& game = (*games)[static_cast<std::size_t>(number - 1)];
    if (number > 1) {
      std::cout << '\n';
    }
    std::cout << game_title(game, number, count) << '\n' << board_text(game.variant) << ".\n";
    flush_output();
    for (const std::string& line : review_lines(game, think_seconds)) {
      std::cout << line << '\n';
      flush_output();
    }
  }
  return kPlayedToTheEnd;
}

}  // namespace ttt
