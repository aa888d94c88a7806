#include "replay.hpp"

#include <iostream>
#include <optional>
#include <streambuf>
#include <string>
#include <vector>

#include "console.hpp"
#include "escape.hpp"
#include "exit_status.hpp"
#include "record_games.hpp"
#include "record_read.hpp"
#include "scores.hpp"
#include "variant.hpp"
#include "words.hpp"

namespace ttt {

namespace {

constexpr const char* kNextMovePrompt = "Press Enter for the next move.";
constexpr const char* kNextGamePrompt = "Press Enter for the next game.";

// Every line break goes out at once, as in the game's own transcript.
void line_break() {
  std::cout << '\n';
  flush_output();
}

// The board of `match` as the line mode draws it: numbered on any board but the usual one.
void write_board(const Match& match) {
  const bool usual = match.variant().rows == kSize && match.variant().columns == kSize;
  for (const std::string& line : usual ? board_lines(match) : numbered_board_lines(match)) {
    line_break();
    std::cout << line;
  }
  line_break();
}

// The lines that open game `number` of `count`: its title and its board's rule.
void write_title(const GameRecord& game, int number, int count) {
  line_break();
  std::cout << game_title(game, number, count);
  line_break();
  std::cout << board_text(game.variant) << '.';
  line_break();
}

// Waits for the Enter key: false when the input ends first.
bool enter_pressed() {
  using Traits = std::char_traits<char>;
  std::streambuf* buffer = std::cin.rdbuf();
  for (auto next = buffer->sbumpc(); !Traits::eq_int_type(next, Traits::eof());
       next = buffer->sbumpc()) {
    if (Traits::eq_int_type(next, Traits::to_int_type('\n'))) {
      return true;
    }
  }
  return false;
}

// Shows game `number` of `count` move by move; at a terminal each move on a screen of its
// own, under the game's title, after Enter. False when the input ends first.
bool replay_game(const GameRecord& game, int number, int count) {
  const bool terminal = output_is_terminal();
  Match match = replayed(game, 0);
  for (std::size_t made = 0; made <= game.moves.size(); ++made) {
    if (terminal || made == 0) {
      clear_screen();
      write_title(game, number, count);
    }
    if (made > 0) {
      const int move = game.moves[made - 1];
      match.place(move_row(move), move_column(move));
      line_break();
      std::cout << move_text(game.variant, static_cast<int>(made), move) << '.';
      line_break();
    }
    write_board(match);
    const bool last_move = made == game.moves.size();
    if (last_move) {
      line_break();
      std::cout << "Result: " << recorded_result(game);
      line_break();
    }
    if (terminal && !(last_move && number == count)) {
      line_break();
      std::cout << (last_move ? kNextGamePrompt : kNextMovePrompt);
      flush_output();
      if (!enter_pressed()) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

int replay_games(const std::string& path) {
  const std::optional<std::vector<GameRecord>> games = load_games(path);
  if (!games) {
    return kWrongCommandLine;
  }
  const int count = static_cast<int>(games->size());
  for (int number = 1; number <= count; ++number) {
    if (!replay_game((*games)[static_cast<std::size_t>(number - 1)], number, count)) {
      line_break();
      return kInputEnded;
    }
  }
  return kPlayedToTheEnd;
}

}  // namespace ttt
