#include "match.hpp"

#include <algorithm>

namespace ttt {

namespace {

char other_mark(char mark) { return mark == kPlayer ? kComputer : kPlayer; }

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

}  // namespace

std::optional<Verdict> judge(const CellScores& scores, int move) {
  const int best = best_cell(scores);
  if (best == kNoMove) {
    return std::nullopt;
  }
  const int best_score = scores[move_row(best) * kSize + move_column(best)];
  const int played = scores[move_row(move) * kSize + move_column(move)];
  if (played >= best_score) {
    return std::nullopt;
  }
  Cost cost = Cost::slower_loss;
  if (best_score > 0) {
    cost = played > 0 ? Cost::quicker_win : Cost::win;
  } else if (best_score == 0) {
    cost = Cost::draw;
  }
  return Verdict{best, cost};
}

std::string coach_line(const Verdict& verdict, const std::string& mover) {
  const CostWords words = words_for(verdict.cost);
  std::string line = "Coach: ";
  line += mover;
  line += ' ';
  line += words.did;
  line += ": row ";
  line += std::to_string(move_row(verdict.best) + 1);
  line += ", column ";
  line += std::to_string(move_column(verdict.best) + 1);
  line += ' ';
  line += words.instead;
  line += '.';
  return line;
}

std::uint64_t match_seed(const Settings& settings) {
  if (settings.seed) {
    return *settings.seed;
  }
  if (settings.level == Level::perfect) {
    return 0;
  }
  std::random_device device;
  return (std::uint64_t{device()} << 32U) ^ device();
}

Match::Match(const Settings& settings, std::uint64_t seed)
    : settings_(settings), games_(settings.games), random_(seed) {
  start_game();
}

Seat Match::seat(char mark) const {
  if (settings_.two_players) {
    return Seat::human;
  }
  const bool odd_game = game_ % 2 == 1;
  if (settings_.host || settings_.connect) {
    // The host moves first, and so plays X, in the first game; then the sides alternate.
    const bool local_x = settings_.host.has_value() == odd_game;
    return (mark == kPlayer) == local_x ? Seat::human : Seat::remote;
  }
  const bool computer_x = (settings_.first == First::computer) == odd_game;
  return (mark == kPlayer) == computer_x ? Seat::computer : Seat::human;
}

char Match::to_move() const {
  if (game_over()) {
    return kNoMark;
  }
  return history_.size() % 2 == 0 ? kPlayer : kComputer;
}

CellSet Match::winning_cells() const {
  if (winner_ == kNoMark) {
    return 0;
  }
  const CellSet mine = cells_holding(board_, winner_);
  CellSet cells = 0;
  for (const detail::Scan& scan : detail::kScans) {
    for (int row = scan.first_row; row <= scan.last_row; ++row) {
      for (int column = scan.first_column; column <= scan.last_column; ++column) {
        CellSet line = 0;
        for (int step = 0; step < kLineLength; ++step) {
          line |= cell_bit(row + step * scan.row_step, column + step * scan.column_step);
        }
        if ((mine & line) == line) {
          cells |= line;
        }
      }
    }
  }
  return cells;
}

Placed Match::place(int row, int column) {
  if (game_over()) {
    return Placed::not_playing;
  }
  if (row < 0 || row >= kSize || column < 0 || column >= kSize) {
    return Placed::outside;
  }
  if (board_[row][column] != kEmpty) {
    return Placed::taken;
  }
  const char mark = to_move();
  if (seat(mark) == Seat::human) {
    if (settings_.coach) {
      advice_ = judge(score_cells(board_, mark, other_mark(mark)), move_code(row, column));
    } else {
      advice_.reset();
    }
  }
  board_[row][column] = mark;
  history_.push_back(move_code(row, column));
  after_move();
  return Placed::placed;
}

int Match::computer_move() {
  const char mark = to_move();
  const int move = choose_move(board_, mark, other_mark(mark), settings_.level, random_);
  board_[move_row(move)][move_column(move)] = mark;
  history_.push_back(move);
  after_move();
  return move;
}

int Match::hint() const {
  if (game_over()) {
    return kNoMove;
  }
  Board trial = board_;
  const char mark = to_move();
  return find_best_move(trial, mark, other_mark(mark));
}

bool Match::undo() {
  // A move sent over the network has been played on the other side's board too.
  if (game_over() || settings_.host || settings_.connect) {
    return false;
  }
  // Back to just before the last move made at this keyboard, if any.
  for (auto index = history_.size(); index-- > 0;) {
    if (seat(index % 2 == 0 ? kPlayer : kComputer) == Seat::human) {
      while (history_.size() > index) {
        const int move = history_.back();
        board_[move_row(move)][move_column(move)] = kEmpty;
        history_.pop_back();
      }
      advice_.reset();
      return true;
    }
  }
  return false;
}

bool Match::next_game() {
  if (!game_over() || game_ >= games_) {
    return false;
  }
  ++game_;
  start_game();
  return true;
}

void Match::start_game() {
  initialize_board(board_);
  history_.clear();
  winner_ = kNoMark;
  full_ = false;
  advice_.reset();
}

void Match::after_move() {
  winner_ = check_win(board_);
  full_ = draw(board_, kComputer, kPlayer);
  if (winner_ != kNoMark) {
    const bool first = settings_.two_players ? winner_ == kPlayer : seat(winner_) == Seat::human;
    ++(first ? score_.first : score_.second);
  } else if (full_) {
    ++score_.draws;
  }
}

}  // namespace ttt
