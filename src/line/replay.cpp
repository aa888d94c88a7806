#include "replay.hpp"

#include <iostream>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "console.hpp"
#include "escape.hpp"
#include "exit_status.hpp"
#include "line_board.hpp"
#include "record_games.hpp"
#include "record_read.hpp"
#include "variant.hpp"
#include "words.hpp"

namespace ttt {

namespace {

constexpr const char* kNextMovePrompt = "Press Enter for the next move.";
constexpr const char* kNextGamePrompt = "Press Enter for the next game.";

// Every line break goes out at once, as in the game's own transcript.
void line_break(std::ostream& out) {
  out << '\n';
  flush_output(out);
}

// The board of `match` as the line mode draws it, at a terminal `width` columns wide when
// the width is known; after a blank line unless `compact`.
void write_board(std::ostream& out, const Match& match, std::optional<int> width, bool compact) {
  bool first = true;
  for (const std::string& line : drawn_board(match, width)) {
    if (!(first && compact)) {
      line_break(out);
    }
    first = false;
    out << line;
  }
  line_break(out);
}

// The lines that open game `number` of `count`: its title and its board's rule, after a
// blank line unless `compact`.
void write_title(std::ostream& out, const GameRecord& game, int number, int count, bool compact) {
  if (!compact) {
    line_break(out);
  }
  out << game_title(game, number, count);
  line_break(out);
  out << board_text(game.variant) << '.';
  line_break(out);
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

// Writes `text` on a line of its own after a line break.
void write_line(std::ostream& out, const std::string& text) {
  line_break(out);
  out << text;
  line_break(out);
}

// Makes move `made` (from 1) of `game` on `match`; its line, "Move 5: X, row 2, column 3.".
std::string make_move(Match& match, const GameRecord& game, std::size_t made) {
  const Game& rules = match.rules();
  const int cell = rules.cell_of_move(game.moves[made - 1]);
  match.place_cell(cell);
  return numbered_move_text(rules, static_cast<int>(made), cell) + '.';
}

// Writes the board of `match` with `move`, the line of the move just made (if any): above
// the board, or under it where `compact`, left open for what goes beside it.
void write_position(std::ostream& out, const Match& match, const std::string& move, bool terminal,
                    bool compact) {
  if (!compact && !move.empty()) {
    write_line(out, move);
  }
  write_board(out, match, terminal ? output_width() : std::nullopt, compact);
  if (compact && !move.empty()) {
    line_break(out);
    out << move;
  }
}

// Writes `text`, beside the line before where `beside`, and waits for Enter: false when
// the input ends first.
bool prompt(std::ostream& out, const char* text, bool beside) {
  if (beside) {
    out << "  ";
  } else {
    line_break(out);
  }
  out << text;
  flush_output(out);
  return enter_pressed();
}

}  // namespace

bool replay_game(std::ostream& out, const GameRecord& game, int number, int count, bool terminal) {
  Match match = replayed(game, 0);
  // The ultimate board's grid and its notes fill a terminal of 24 lines: there the page
  // leaves out the blank lines above the grid, and the move's line goes under the grid,
  // beside the prompt, where it stays on screen.
  const bool compact = terminal && game.variant.ultimate;
  for (std::size_t made = 0; made <= game.moves.size(); ++made) {
    if (terminal || made == 0) {
      if (terminal) {
        clear_screen();  // standard output's terminal, which `out` writes to
      }
      write_title(out, game, number, count, compact);
    }
    const std::string move = made > 0 ? make_move(match, game, made) : "";
    write_position(out, match, move, terminal, compact);
    const bool last_move = made == game.moves.size();
    const bool beside = compact && !move.empty();
    if (last_move) {
      if (beside) {
        line_break(out);  // ends the move's line
      }
      write_line(out, "Result: " + recorded_result(game));
    }
    if (terminal && !(last_move && number == count) &&
        !prompt(out, last_move ? kNextGamePrompt : kNextMovePrompt, beside && !last_move)) {
      return false;
    }
  }
  return true;
}

int replay_games(const std::string& path) {
  const std::optional<std::vector<GameRecord>> games = load_games(path);
  if (!games) {
    return kWrongCommandLine;
  }
  const int count = static_cast<int>(games->size());
  const bool terminal = output_is_terminal();
  for (int number = 1; number <= count; ++number) {
    if (!replay_game(std::cout, (*games)[static_cast<std::size_t>(number - 1)], number, count,
                     terminal)) {
      line_break(std::cout);
      return kInputEnded;
    }
  }
  return kPlayedToTheEnd;
}

}  // namespace ttt
