// The games of a record on the whole terminal, one position at a time: the board drawn as the
// full screen draws a game, the keys stepping through the moves as the key map says. The
// terminal, the keys and the drawing are curses' (screen_session, screen_keys, screen_draw),
// or on Windows the console's (screen_console).
#include "replay_screen.hpp"

#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "console.hpp"
#include "exit_status.hpp"
#include "game.hpp"
#include "record_games.hpp"
#include "screen_draw.hpp"
#include "screen_key_map.hpp"
#include "screen_keys.hpp"
#include "screen_session.hpp"
#include "screen_wait.hpp"
#include "words.hpp"

namespace ttt {

namespace {

using screen::Step;

// Where the replay stands: which game, and how many of its moves are made; each position of
// that game from the empty board on, made once as the game is reached.
class Place {
 public:
  explicit Place(const std::vector<GameRecord>& games) : games_(games) { enter(0); }

  [[nodiscard]] const GameRecord& game() const { return games_[index_]; }
  [[nodiscard]] const Match& match() const { return positions_[made_]; }

  // Carries out `step`; false when it leaves.
  bool take(Step step) {
    const std::size_t last = game().moves.size();
    switch (step) {
      case Step::back:
        if (made_ > 0) {
          --made_;
        } else if (index_ > 0) {
          enter(index_ - 1);
          made_ = game().moves.size();
        }
        break;
      case Step::forward:
        if (made_ < last) {
          ++made_;
        } else if (index_ + 1 < games_.size()) {
          enter(index_ + 1);
        }
        break;
      case Step::first:
        made_ = 0;
        break;
      case Step::last:
        made_ = last;
        break;
      case Step::previous_game:
        enter(index_ > 0 ? index_ - 1 : index_);
        break;
      case Step::next_game:
        enter(index_ + 1 < games_.size() ? index_ + 1 : index_);
        break;
      case Step::leave:
        return false;
      case Step::none:
      case Step::ignored:
        break;
    }
    return true;
  }

  // The cursor on the last move's cell; off the board before the first move.
  [[nodiscard]] screen::View view(bool known_key) const {
    screen::View view;
    view.row = -1;
    view.column = -1;
    const std::vector<int>& moves = game().moves;
    std::string text =
        game_title(game(), static_cast<int>(index_) + 1, static_cast<int>(games_.size()));
    if (made_ == 0) {
      text += "  Before the first move, of " + std::to_string(moves.size()) + ".";
    } else {
      const int move = moves[made_ - 1];
      const Game& rules = match().rules();
      const int cell = rules.cell_of_move(move);
      if (cell != kNoCell) {
        const PlanPlace place = rules.plan().places[static_cast<std::size_t>(cell)];
        view.row = place.row;
        view.column = place.column;
      }
      text += "  " + move_text(game().variant, static_cast<int>(made_), move) + " (of " +
              std::to_string(moves.size()) + ").";
    }
    if (made_ == moves.size()) {
      text += "  Result: " + recorded_result(game());
    }
    view.message = known_key ? text : "No such key.  " + text;
    view.legend = screen::replay_legend(games_.size() > 1);
    return view;
  }

 private:
  void enter(std::size_t index) {
    if (index == index_ && !positions_.empty()) {
      made_ = 0;
      return;
    }
    index_ = index;
    made_ = 0;
    positions_.clear();
    positions_.push_back(replayed(game(), 0));
    for (const int move : game().moves) {
      positions_.push_back(positions_.back());
      Match& position = positions_.back();
      position.place_cell(position.rules().cell_of_move(move));
    }
  }

  const std::vector<GameRecord>& games_;
  std::size_t index_ = 0;
  std::size_t made_ = 0;
  std::vector<Match> positions_;
};

}  // namespace

int replay_full_screen(const std::string& path) {
  const char* type = std::getenv("TERM");  // NOLINT(concurrency-mt-unsafe): one thread
  if (const std::optional<std::string> reason = screen::unusable_terminal(type)) {
    return wrong_command_line(*reason);
  }
  const std::optional<std::vector<GameRecord>> games = load_games(path);
  if (!games) {
    return kWrongCommandLine;
  }
  const screen::TerminalModes modes;  // put back last, once ncurses has given the terminal back
  const screen::SignalGuard signals;
  const screen::Session session;
  if (const std::optional<std::string> reason = session.refusal(type)) {
    return wrong_command_line(*reason);
  }
  Place place(*games);
  bool known_key = true;
  for (;;) {
    screen::draw(place.match(), place.view(known_key), session.colour());
    const screen::Event event = screen::next_key(signals);
    if (event.kind == screen::Event::Kind::ended) {
      const int signal = screen::caught_signal();
      return signal != 0 ? signal_status(signal) : kInputEnded;
    }
    if (event.kind != screen::Event::Kind::key) {
      continue;  // no opponent, and no time limit to wait with: nothing else comes
    }
    const Step step = screen::replay_step(event.press.key);
    known_key = step != Step::none;
    if (!place.take(step)) {
      return kPlayedToTheEnd;
    }
  }
}

}  // namespace ttt
