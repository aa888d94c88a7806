/*
 * Weighs each move of a recorded game and words the ones that cost something. review_games loads
 * the record and prints each game's title, then the lines review_lines gives for it. review_lines
 * hands ultimate games to ultimate_review_lines, which weighs the value before and after each
 * move; on other boards it scores the cells before each move and judges the move against them.
 * Both replay the game from the empty board and add a move only after weighing it, so each search
 * sees the position the player faced.
 */
#include "review.hpp"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board.hpp"
#include "budget.hpp"
#include "coach.hpp"
#include "console.hpp"
#include "engine.hpp"
#include "exit_status.hpp"
#include "game.hpp"
#include "record_games.hpp"
#include "scores.hpp"
#include "ultimate_engine.hpp"
#include "variant.hpp"
#include "words.hpp"

namespace ttt {

namespace {

// A value as the review words it: "a win", "a draw" or "a loss".
const char* value_name(Value value) {
  switch (value) {
    case Value::win:
      return "a win";
    case Value::draw:
      return "a draw";
    case Value::loss:
      // A loss leaves the switch for the return below it, so that every path returns a text.
      break;
  }
  return "a loss";
}

// The line the review says of the ultimate board's move to `cell` after `before`, named
// `named`, weighed within `think_seconds` (half for the value before it, the rest for the
// value after), with what was found of it.
std::pair<UltimateWeighing::Kind, std::string> ultimate_move_line(UltimateEngine& engine,
                                                                  std::vector<int> before, int cell,
                                                                  double think_seconds,
                                                                  const std::string& named) {
  const auto now = std::chrono::steady_clock::now();
  const auto think = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(think_seconds));
  // Both deadlines count from the same `now`, so time the first search leaves over goes to the
  // second: with 10 seconds, a first search done after 1 leaves the second up to 9 instead of 5.
  const UltimateWeighing weighed =
      weigh_ultimate_move(engine, std::move(before), cell, Budget{now + think / 2, nullptr},
                          Budget{now + think, nullptr});
  switch (weighed.kind) {
    case UltimateWeighing::Kind::as_good:
      // The caller drops this kind by its tag, so the empty text is never shown.
      return {weighed.kind, ""};
    case UltimateWeighing::Kind::unproved:
      return {weighed.kind, named + ": not proved within " + seconds_text(think_seconds) +
                                " seconds whether it changed the game's value."};
    case UltimateWeighing::Kind::mistake:
      break;
  }
  const std::unique_ptr<Game> rules = make_game(kUltimateVariant);
  // A lost position has nothing left to lose, so a mistake began from a win or a draw, and what
  // was not a win cost a draw.
  const Verdict better{rules->move_code(weighed.best),
                       weighed.was == Value::win ? Cost::win : Cost::draw};
  return {weighed.kind, named + " turned " + value_name(weighed.was) + " into " +
                            value_name(weighed.made) + "; " + better_cell_text(*rules, better) +
                            "."};
}

}  // namespace

std::vector<std::string> ultimate_review_lines(const GameRecord& game, UltimateEngine& engine,
                                               double think_seconds) {
  const std::unique_ptr<Game> rules = make_game(kUltimateVariant);
  std::vector<std::string> lines;
  bool mistake = false;
  bool unproved = false;
  std::vector<int> played;
  for (std::size_t index = 0; index < game.moves.size(); ++index) {
    const int cell = rules->cell_of_move(game.moves[index]);
    const std::string named = numbered_move_text(*rules, static_cast<int>(index) + 1, cell);
    // `played` holds cells, not the record's move codes, and is passed as a copy, still without
    // this move.
    auto [kind, line] = ultimate_move_line(engine, played, cell, think_seconds, named);
    if (kind != UltimateWeighing::Kind::as_good) {
      mistake = mistake || kind == UltimateWeighing::Kind::mistake;
      unproved = unproved || kind == UltimateWeighing::Kind::unproved;
      lines.push_back(std::move(line));
    }
    played.push_back(cell);
  }
  // The closing line stands only where no mistake was found; a single unproved move weakens it to
  // "No mistakes proved.". A game without moves gets "No mistakes.".
  if (!mistake) {
    lines.emplace_back(unproved ? "No mistakes proved." : "No mistakes.");
  }
  return lines;
}

std::vector<std::string> review_lines(const GameRecord& game, double think_seconds) {
  if (game.variant.ultimate) {
    // The temporary engine lives until this call has returned, so the reference to it holds
    // throughout.
    return ultimate_review_lines(game, *make_ultimate_engine(), think_seconds);
  }
  const Variant& variant = game.variant;
  const std::unique_ptr<Engine> engine = make_engine(variant);
  const std::unique_ptr<Game> rules = make_game(variant);
  const auto think = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(think_seconds));
  std::vector<std::string> lines;
  bool mistake = false;
  bool unproved = false;
  Position position;
  for (std::size_t index = 0; index < game.moves.size(); ++index) {
    const int move = game.moves[index];
    // The deadline is set anew for each move, so nine moves at 2 seconds each may take about 18
    // seconds in all.
    const BoardScores scores = engine->cell_scores(
        position, Level::perfect, Budget{std::chrono::steady_clock::now() + think, nullptr});
    const int cell = rules->cell_of_move(move);
    const int played = scores[static_cast<std::size_t>(cell)];
    const std::string named = numbered_move_text(*rules, static_cast<int>(index) + 1, cell);
    const bool every_cell = every_cell_proven(variant, scores);
    const std::optional<Verdict> verdict = judge(variant, scores, move, Tie::first);
    if (verdict && loses_value(verdict->cost)) {
      // Where some cells were not proven the position may be worth more than the best
      // proven cell: at least that much, then.
      const Value before = verdict->cost == Cost::win ? Value::win : Value::draw;
      // Nothing beats a win, so "at least" is needed only before a draw: if the best proven cell
      // draws, the move played loses and another cell is unproven, the line says "turned at least
      // a draw into a loss".
      const bool exact = every_cell || before == Value::win;
      lines.push_back(named + " turned " + (exact ? "" : "at least ") + value_name(before) +
                      " into " + value_name(value_of(played)) + "; " +
                      better_cell_text(*rules, *verdict) + ".");
      mistake = true;
    } else if (!proven(played) || (!every_cell && value_of(played) != Value::win)) {
      // A proven draw lands here too while another cell is unproven, since that cell might win. A
      // proven win does not, as no other cell could better it.
      lines.push_back(named + ": not proved within " + seconds_text(think_seconds) +
                      " seconds whether it changed the game's value.");
      unproved = true;
    }
    (mark_to_move(index) == kMarkX ? position.x : position.o) |= Cells{1} << cell;
  }
  if (!mistake) {
    lines.emplace_back(unproved ? "No mistakes proved." : "No mistakes.");
  }
  return lines;
}

int review_games(const std::string& path, double think_seconds) {
  const std::optional<std::vector<GameRecord>> games = load_games(path);
  if (!games) {
    // Only a record that cannot be loaded changes the status; mistakes found in the games do not.
    return kWrongCommandLine;
  }
  const int count = static_cast<int>(games->size());
  for (int number = 1; number <= count; ++number) {
    const GameRecord& game = (*games)[static_cast<std::size_t>(number - 1)];
    // The blank line goes between games, so none comes before the first or after the last.
    if (number > 1) {
      std::cout << '\n';
    }
    std::cout << game_title(game, number, count) << '\n' << board_text(game.variant) << ".\n";
    // All of a game's lines are worked out before the first is printed, so the title is flushed
    // now to show during the search.
    flush_output();
    for (const std::string& line : review_lines(game, think_seconds)) {
      std::cout << line << '\n';
      flush_output();
    }
  }
  return kPlayedToTheEnd;
}

}  // namespace ttt
