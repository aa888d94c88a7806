#include "words.hpp"

#include <array>
#include <bit>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "board.hpp"
#include "scores.hpp"

namespace ttt {

namespace {

constexpr const char* kCellRule = "---";  // below each cell, with a '+' between two
// Left of a rule, and of the column numbers: as wide as a row's number (one digit, the
// sides being 8 at most) and the blank after it.
constexpr const char* kNumberMargin = "  ";
constexpr const char* kLayerLabel = "Layer ";  // then the layer's number, from 1
constexpr int kCellWidth = 4;  // a mark between blanks, and what parts it from the next

// The words for each cost: what the move did, and what the better cell would have done.
struct CostWords {
  const char* did;
  const char* instead;
};

CostWords words_for(Cost cost) {
  switch (cost) {
    case Cost::win:
      return {"misses a win", "would have won"};
    case Cost::quicker_win:
      return {"wins more slowly", "would have won sooner"};
    case Cost::draw:
      return {"lets the opponent win", "would have drawn"};
    case Cost::slower_loss:
      break;
  }
  return {"loses sooner", "would have held out longer"};
}

// What stands between two columns of the plan: a bar, a heavier one, or a blank.
char column_mark(Separator separator) {
  switch (separator) {
    case Separator::heavy:
      return '#';
    case Separator::gap:
      return ' ';
    case Separator::rule:
      break;
  }
  return '|';
}

// A run of neighbouring columns of the board's plan, from `first` up to `end`.
struct Columns {
  int first = 0;
  int end = 0;
};

// Every column of the plan of `match`.
Columns all_columns(const Match& match) { return {0, match.rules().plan().columns}; }

// The row `row` of the board's plan over `columns`: each cell's mark between blanks (a
// place with no cell blank), what parts the columns between two places.
std::string row_line(const Match& match, int row, Columns columns) {
  std::string line;
  const Plan& plan = match.rules().plan();
  for (int column = columns.first; column < columns.end; ++column) {
    const int cell = cell_at(plan, PlanPlace{row, column});
    line += ' ';
    line += cell == kNoCell ? ' ' : match.at_cell(cell);
    line += ' ';
    if (column < columns.end - 1) {
      line += column_mark(plan.column_separators[static_cast<std::size_t>(column)]);
    }
  }
  return line;
}

// The rule between the rows `row` and `row + 1` of the plan over `columns`: dashes below
// the cells, '+' where it crosses a bar; a heavier rule is '=' and '#', and a gap leaves
// blanks.
std::string rule_line(const Match& match, int row, Columns columns) {
  std::string line;
  const Plan& plan = match.rules().plan();
  const Separator across = plan.row_separators[static_cast<std::size_t>(row)];
  for (int column = columns.first; column < columns.end; ++column) {
    if (column > columns.first) {
      const Separator down = plan.column_separators[static_cast<std::size_t>(column - 1)];
      if (across == Separator::gap || down == Separator::gap) {
        line += ' ';
      } else {
        line += across == Separator::heavy || down == Separator::heavy ? '#' : '+';
      }
    }
    line += across == Separator::rule ? kCellRule : across == Separator::heavy ? "===" : "   ";
  }
  return line;
}

// The plan's rows over `columns`, with the rules between them.
std::vector<std::string> plan_lines(const Match& match, Columns columns) {
  std::vector<std::string> lines;
  const int rows = match.rules().plan().rows;
  for (int row = 0; row < rows; ++row) {
    lines.push_back(row_line(match, row, columns));
    if (row < rows - 1) {
      lines.push_back(rule_line(match, row, columns));
    }
  }
  return lines;
}

// The boards that the plan of `match` draws apart, left to right: the runs of its columns
// between two gaps.
std::vector<Columns> boards_apart(const Match& match) {
  const Plan& plan = match.rules().plan();
  std::vector<Columns> boards{{0, plan.columns}};
  for (int column = 0; column + 1 < plan.columns; ++column) {
    if (plan.column_separators[static_cast<std::size_t>(column)] == Separator::gap) {
      boards.back().end = column + 1;
      boards.push_back({column + 1, plan.columns});
    }
  }
  return boards;
}

// `text` set in the middle of `width` columns, blanks on both sides.
std::string centred(const std::string& text, std::size_t width) {
  const std::size_t left = text.size() < width ? (width - text.size()) / 2 : 0;
  std::string line(left, ' ');
  line += text;
  line.resize(std::max(width, line.size()), ' ');
  return line;
}

// Layer `number` (from 1) of a cube, over `columns`: its label, its column numbers, then
// its rows and rules, each line as wide as the rows.
std::vector<std::string> layer_lines(const Match& match, int number, Columns columns) {
  const auto width = static_cast<std::size_t>((columns.end - columns.first) * kCellWidth - 1);
  std::string numbers;
  for (int column = columns.first; column < columns.end; ++column) {
    numbers += (column == columns.first ? " " : "   ") + std::to_string(column - columns.first + 1);
  }
  numbers.resize(width, ' ');
  std::vector<std::string> lines{centred(kLayerLabel + std::to_string(number), width), numbers};
  const std::vector<std::string> rows = plan_lines(match, columns);
  lines.insert(lines.end(), rows.begin(), rows.end());
  return lines;
}

// `line` without the blanks at its end.
std::string trimmed(std::string line) {
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// The lines of one or more layers drawn side by side, each line of `layers` joined by a
// blank: the label and the numbers above the rows, each row's number left of it.
std::vector<std::string> margined(const std::vector<std::vector<std::string>>& layers) {
  std::vector<std::string> lines;
  constexpr std::size_t kHeadLines = 2;  // the label and the column numbers
  int row = 0;
  for (std::size_t index = 0; index < layers.front().size(); ++index) {
    std::string line;
    for (const std::vector<std::string>& layer : layers) {
      line += (line.empty() ? "" : " ") + layer[index];
    }
    const bool of_a_row = index >= kHeadLines && (index - kHeadLines) % 2 == 0;
    if (of_a_row) {
      lines.push_back(std::to_string(++row) + ' ' + line);
    } else {
      lines.push_back(trimmed(kNumberMargin + line));
    }
  }
  return lines;
}

constexpr std::array<const char*, kSmallBoards> kSmallBoardNames{
    "top-left", "top",         "top-right", "left",        "middle",
    "right",    "bottom-left", "bottom",    "bottom-right"};

}  // namespace

const char* small_board_name(int board) {
  // cppcheck-suppress CastIntegerToAddressAtReturn ; the table's pointer, misread as a number
  return kSmallBoardNames[static_cast<std::size_t>(board)];
}

std::string play_in_text(const UltimateBoard& board) {
  const Nine open = board.open_boards();
  if (open == 0) {
    return "";
  }
  if (std::has_single_bit(open)) {
    return std::string("Play in the ") + small_board_name(std::countr_zero(open)) + " board.";
  }
  return "Play in any open board.";
}

namespace {

// The small boards of `boards` named in a list: "the top board", "the top and left boards",
// "the top, left and right boards".
std::string boards_named(Nine boards) {
  std::string named = "the ";
  const int count = std::popcount(boards);
  int listed = 0;
  for (int board = 0; board < kSmallBoards; ++board) {
    if ((boards >> board & 1U) == 0) {
      continue;
    }
    if (listed > 0) {
      named += listed == count - 1 ? " and " : ", ";
    }
    named += small_board_name(board);
    ++listed;
  }
  return named + (count == 1 ? " board" : " boards");
}

}  // namespace

std::vector<std::string> closed_boards_lines(const UltimateBoard& board) {
  std::vector<std::string> lines;
  for (const auto& [mark, won] : {std::pair{kMarkX, board.x_won}, std::pair{kMarkO, board.o_won}}) {
    if (won != 0) {
      lines.push_back(std::string(1, mark) + " won " + boards_named(won) + '.');
    }
  }
  if (board.full != 0) {
    std::string named = boards_named(board.full);
    named[0] = 'T';
    lines.push_back(named + (std::has_single_bit(board.full) ? " is full." : " are full."));
  }
  return lines;
}

std::string outside_board_text(const UltimateBoard& board, int cell) {
  const int at = board_of(cell);
  const Nine bit = static_cast<Nine>(1U << at);
  std::string text = std::string("That cell is in the ") + small_board_name(at) + " board";
  if (((board.x_won | board.o_won) & bit) != 0) {
    text += std::string(", which ") + ((board.x_won & bit) != 0 ? kMarkX : kMarkO) + " won";
  }
  std::string where = play_in_text(board);
  if (!where.empty()) {
    where[0] = 'p';  // "Play in ..." goes on after the colon
  }
  return text + ": " + where;
}

bool two_players(const Match& match) {
  return match.seat(kMarkX) == Seat::human && match.seat(kMarkO) == Seat::human;
}

bool over_network(const Match& match) {
  return match.seat(kMarkX) == Seat::remote || match.seat(kMarkO) == Seat::remote;
}

std::vector<std::string> board_lines(const Match& match) {
  return plan_lines(match, all_columns(match));
}

std::vector<std::string> layer_board_lines(const Match& match, bool stacked) {
  const std::vector<Columns> boards = boards_apart(match);
  std::vector<std::vector<std::string>> layers;
  for (std::size_t layer = 0; layer < boards.size(); ++layer) {
    layers.push_back(layer_lines(match, static_cast<int>(layer) + 1, boards[layer]));
  }
  if (!stacked) {
    return margined(layers);
  }
  std::vector<std::string> lines;
  for (const std::vector<std::string>& layer : layers) {
    if (!lines.empty()) {
      lines.emplace_back();
    }
    const std::vector<std::string> drawn = margined({layer});
    lines.insert(lines.end(), drawn.begin(), drawn.end());
  }
  return lines;
}

std::vector<std::string> numbered_board_lines(const Match& match) {
  std::string numbers = kNumberMargin;
  for (int column = 0; column < match.rules().plan().columns; ++column) {
    numbers += (column == 0 ? " " : "   ") + std::to_string(column + 1);  // over each mark
  }
  std::vector<std::string> lines{numbers};
  int row = 0;
  bool rule = false;  // the lines are a row's, then a rule's, in turn
  for (const std::string& line : board_lines(match)) {
    lines.push_back((rule ? kNumberMargin : std::to_string(++row) + ' ') + line);
    rule = !rule;
  }
  return lines;
}

const char* level_name(Level level) {
  switch (level) {
    case Level::easy:
      return "easy";
    case Level::medium:
      return "medium";
    case Level::perfect:
      break;
  }
  return "perfect";
}

std::string mover_name(const Match& match, char mark) {
  if (!two_players(match)) {
    return "Your move";
  }
  std::string name = "Player ";
  name += mark;
  name += "'s move";
  return name;
}

std::string result_text(const Match& match) {
  const char winner = match.winner();
  if (winner == kNoMark) {
    return "DRAW";
  }
  if (two_players(match)) {
    std::string text = "Player ";
    text += winner;
    text += " won.";
    return text;
  }
  if (over_network(match)) {
    return match.seat(winner) == Seat::human ? "You won." : "Opponent won.";
  }
  return match.seat(winner) == Seat::human ? "Player won." : "Computer won.";
}

std::string game_number_text(int number, int count) {
  return "Game " + std::to_string(number) + " of " + std::to_string(count);
}

std::string score_line(const Match& match) {
  std::string first = "Player";
  std::string second = "Computer";
  if (two_players(match)) {
    first = "Player X";
    second = "Player O";
  } else if (over_network(match)) {
    first = "You";
    second = "Opponent";
  }
  const Score& score = match.score();
  const int played = score.first + score.second + score.draws;
  return "Score after " + std::to_string(played) + " of " + std::to_string(match.games()) +
         " games: " + first + " " + std::to_string(score.first) + ", " + second + " " +
         std::to_string(score.second) + ", draws " + std::to_string(score.draws) + ".";
}

std::string cell_name(int row, int column) {
  return "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1);
}

std::string cell_name(const Game& game, int cell) {
  const std::vector<int> coordinates = game.coordinates(cell);
  std::string name;
  for (std::size_t axis = 0; axis < coordinates.size(); ++axis) {
    name += (axis == 0 ? "" : ", ") + game.axes()[axis].name + ' ' +
            std::to_string(coordinates[axis] + 1);
  }
  return name;
}

std::string numbered_move_text(const Game& game, int number, int cell) {
  return "Move " + std::to_string(number) + ": " +
         mark_to_move(static_cast<std::size_t>(number - 1)) + ", " + cell_name(game, cell);
}

namespace {

// The coach's line, the better cell named `named`.
std::string coach_words(const Verdict& verdict, const std::string& mover,
                        const std::string& named) {
  const CostWords words = words_for(verdict.cost);
  return std::string("Coach: ") + mover + ' ' + words.did + ": " + named + ' ' + words.instead +
         '.';
}

// A flat board's cell of the move code `move`, named.
std::string flat_cell_name(int move) { return cell_name(move_row(move), move_column(move)); }

}  // namespace

std::string coach_line(const Verdict& verdict, const std::string& mover) {
  return coach_words(verdict, mover, flat_cell_name(verdict.best));
}

std::string coach_line(const Game& game, const Verdict& verdict, const std::string& mover) {
  return coach_words(verdict, mover, cell_name(game, game.cell_of_move(verdict.best)));
}

std::string better_cell_text(const Verdict& verdict) {
  return flat_cell_name(verdict.best) + ' ' + words_for(verdict.cost).instead;
}

std::string better_cell_text(const Game& game, const Verdict& verdict) {
  return cell_name(game, game.cell_of_move(verdict.best)) + ' ' + words_for(verdict.cost).instead;
}

std::string short_coach_line(const Verdict& verdict) {
  return "Coach: " + better_cell_text(verdict) + '.';
}

std::string short_coach_line(const Game& game, const Verdict& verdict) {
  return "Coach: " + better_cell_text(game, verdict) + '.';
}

std::string hint_proof(const Pick& hint) {
  if (!hint.bounded) {
    return "";
  }
  if (!hint.value) {
    return ", not proved";
  }
  if (*hint.value > 0) {
    return ", a proved win";
  }
  return *hint.value == 0 ? ", a proved draw" : ", every move loses";
}

}  // namespace ttt
