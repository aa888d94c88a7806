// The cursor moved on the game's plan, as the window shows it.
#include "screen_cursor.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "screen_text.hpp"
#include "ultimate.hpp"

namespace ttt::screen {

namespace {

// Moves the cursor one step `down` or `across` the plan of `rules` as `layout` shows it
// (its boards side by side or one under another), to its next cell that way; it stays
// where no cell lies that way.
void step_cursor(View& view, int down, int across, const Game& rules, const Layout& layout) {
  const int from = cursor_cell(view, rules);
  if (!layout.stacked || from == kNoCell) {
    const PlanPlace to = step_on_plan(rules.plan(), PlanPlace{view.row, view.column}, down, across);
    view.row = to.row;
    view.column = to.column;
    return;
  }
  const PlanPlace to =
      step_on_plan(layout.shown, layout.shown.places[static_cast<std::size_t>(from)], down, across);
  cursor_to(view, rules, cell_at(layout.shown, to));
}

// Takes the cursor `by` steps along the first axis of `rules` (on a cube, to the same row
// and column of another layer), where the game has more than two axes and there is such a
// cell; it stays otherwise.
void step_layer(View& view, int by, const Game& rules) {
  const int from = cursor_cell(view, rules);
  if (from == kNoCell || rules.axes().size() < 3) {
    return;
  }
  std::vector<int> coordinates = rules.coordinates(from);
  coordinates.front() += by;
  const int cell = rules.cell(coordinates);
  if (cell != kNoCell) {
    cursor_to(view, rules, cell);
  }
}

// Takes the cursor to the cell at `value` on the last axis of `rules` (on a flat board, the
// column), the others kept, or says that the board has no such.
void to_column(View& view, int value, const Game& rules) {
  const int from = cursor_cell(view, rules);
  if (from == kNoCell) {
    return;
  }
  std::vector<int> coordinates = rules.coordinates(from);
  coordinates.back() = value;
  const int cell = rules.cell(coordinates);
  if (cell != kNoCell) {
    cursor_to(view, rules, cell);
  } else {
    view.message = "No " + rules.axes().back().name + " " + std::to_string(value + 1) + ".";
  }
}

// The plan of `rules` with the places of `cells` alone.
Plan plan_of(const Game& rules, const std::vector<int>& cells) {
  Plan plan = rules.plan();
  plan.places.clear();
  for (const int cell : cells) {
    plan.places.push_back(rules.plan().places[static_cast<std::size_t>(cell)]);
  }
  return plan;
}

// Moves the cursor one step `down` or `across` the plan of `rules`, to the nearest of the
// cells `playable` that way; it stays where none lies that way.
void step_among(View& view, int down, int across, const Game& rules,
                const std::vector<int>& playable) {
  const PlanPlace to =
      step_on_plan(plan_of(rules, playable), PlanPlace{view.row, view.column}, down, across);
  view.row = to.row;
  view.column = to.column;
}

// Takes the cursor to the column `value` of its row on the ultimate board of `match` where
// that cell may be played; says why not otherwise.
void to_playable_column(View& view, int value, const Match& match) {
  const Game& rules = match.rules();
  const int from = cursor_cell(view, rules);
  if (from == kNoCell) {
    return;
  }
  const int cell = rules.cell(std::array{rules.coordinates(from).front(), value});
  if (cell == kNoCell) {
    return;
  }
  if (const std::optional<std::string> refusal = refusal_text(match, cell)) {
    view.message = *refusal;
  } else {
    cursor_to(view, rules, cell);
  }
}

}  // namespace

int starting_cell(const Game& rules) {
  std::vector<int> middle(rules.axes().size());
  std::ranges::transform(rules.axes(), middle.begin(),
                         [](const Axis& axis) { return (axis.size - 1) / 2; });
  const int cell = rules.cell(middle);
  return cell != kNoCell ? cell : cell_at(rules.plan(), starting_place(rules.plan()));
}

// Puts the cursor on the place of `cell` on the plan of `rules`.
void cursor_to(View& view, const Game& rules, int cell) {
  const PlanPlace place = rules.plan().places[static_cast<std::size_t>(cell)];
  view.row = place.row;
  view.column = place.column;
}

// The cell under the cursor on the plan of `rules`.
int cursor_cell(const View& view, const Game& rules) {
  return cell_at(rules.plan(), PlanPlace{view.row, view.column});
}

// Moves the cursor as `key` asks, on the board of `rules` laid out as `layout`; false when
// it asks for something else.
bool move_cursor(View& view, const Key& key, const Game& rules, const Layout& layout) {
  switch (key.command) {
    case Command::up:
      step_cursor(view, -1, 0, rules, layout);
      return true;
    case Command::down:
      step_cursor(view, 1, 0, rules, layout);
      return true;
    case Command::left:
      step_cursor(view, 0, -1, rules, layout);
      return true;
    case Command::right:
      step_cursor(view, 0, 1, rules, layout);
      return true;
    case Command::to_column:
      to_column(view, key.column, rules);
      return true;
    case Command::previous_layer:
      step_layer(view, -1, rules);
      return true;
    case Command::next_layer:
      step_layer(view, 1, rules);
      return true;
    default:
      return false;
  }
}

bool move_cursor(View& view, const Key& key, const Match& match, const Layout& layout) {
  const Game& rules = match.rules();
  if (!match.variant().ultimate || match.game_over()) {
    return move_cursor(view, key, rules, layout);
  }
  const std::vector<int> playable = ultimate_moves(match.ultimate_board());
  switch (key.command) {
    case Command::up:
      step_among(view, -1, 0, rules, playable);
      return true;
    case Command::down:
      step_among(view, 1, 0, rules, playable);
      return true;
    case Command::left:
      step_among(view, 0, -1, rules, playable);
      return true;
    case Command::right:
      step_among(view, 0, 1, rules, playable);
      return true;
    case Command::to_column:
      to_playable_column(view, key.column, match);
      return true;
    default:
      return move_cursor(view, key, rules, layout);
  }
}

void keep_cursor_playable(View& view, const Match& match) {
  if (!match.variant().ultimate || match.game_over()) {
    return;
  }
  const UltimateBoard board = match.ultimate_board();
  const int from = cursor_cell(view, match.rules());
  if (from != kNoCell && board.legal(from)) {
    return;
  }
  const Nine open = board.open_boards();
  constexpr int kMiddle = kSmallBoards / 2;  // a small board's middle cell, and the grid's board
  const int middle =
      ultimate_cell(std::has_single_bit(open) ? std::countr_zero(open) : kMiddle, kMiddle);
  const Plan& plan = match.rules().plan();
  const PlanPlace aim = plan.places[static_cast<std::size_t>(middle)];
  std::optional<int> nearest;
  int nearest_distance = 0;
  for (const int cell : ultimate_moves(board)) {
    const PlanPlace place = plan.places[static_cast<std::size_t>(cell)];
    const int distance = std::abs(place.row - aim.row) + std::abs(place.column - aim.column);
    if (!nearest || distance < nearest_distance) {
      nearest = cell;
      nearest_distance = distance;
    }
  }
  if (nearest) {
    cursor_to(view, match.rules(), *nearest);
  }
}

}  // namespace ttt::screen
