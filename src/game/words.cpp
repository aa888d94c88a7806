#include "words.hpp"

#include <cstddef>
#include <string>
#include <vector>

#include "scores.hpp"

namespace ttt {

namespace {

constexpr const char* kCellRule = "---";  // below each cell, with a '+' between two
// Left of a rule, and of the column numbers: as wide as a row's number (one digit, the
// sides being 8 at most) and the blank after it.
constexpr const char* kNumberMargin = "  ";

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

// The row `row` of the board's plan: each cell's mark between blanks (a place with no cell
// blank), what parts the columns between two places.
std::string row_line(const Match& match, int row) {
  std::string line;
  const Plan& plan = match.rules().plan();
  for (int column = 0; column < plan.columns; ++column) {
    const int cell = cell_at(plan, PlanPlace{row, column});
    line += ' ';
    line += cell == kNoCell ? ' ' : match.at_cell(cell);
    line += ' ';
    if (column < plan.columns - 1) {
      line += column_mark(plan.column_separators[static_cast<std::size_t>(column)]);
    }
  }
  return line;
}

// The rule between the rows `row` and `row + 1` of the plan: dashes below the cells, '+'
// where it crosses a bar; a heavier rule is '=' and '#', and a gap leaves blanks.
std::string rule_line(const Match& match, int row) {
  std::string line;
  const Plan& plan = match.rules().plan();
  const Separator across = plan.row_separators[static_cast<std::size_t>(row)];
  for (int column = 0; column < plan.columns; ++column) {
    if (column > 0) {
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

}  // namespace

bool two_players(const Match& match) {
  return match.seat(kMarkX) == Seat::human && match.seat(kMarkO) == Seat::human;
}

bool over_network(const Match& match) {
  return match.seat(kMarkX) == Seat::remote || match.seat(kMarkO) == Seat::remote;
}

std::vector<std::string> board_lines(const Match& match) {
  std::vector<std::string> lines;
  const int rows = match.rules().plan().rows;
  for (int row = 0; row < rows; ++row) {
    lines.push_back(row_line(match, row));
    if (row < rows - 1) {
      lines.push_back(rule_line(match, row));
    }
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

std::string coach_line(const Verdict& verdict, const std::string& mover) {
  const CostWords words = words_for(verdict.cost);
  return std::string("Coach: ") + mover + ' ' + words.did + ": " +
         cell_name(move_row(verdict.best), move_column(verdict.best)) + ' ' + words.instead + '.';
}

std::string better_cell_text(const Verdict& verdict) {
  return cell_name(move_row(verdict.best), move_column(verdict.best)) + ' ' +
         words_for(verdict.cost).instead;
}

std::string short_coach_line(const Verdict& verdict) {
  return "Coach: " + better_cell_text(verdict) + '.';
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
