#include "match.hpp"

#include <algorithm>
#include <bit>
#include <chrono>

namespace ttt {

namespace {

char other_mark(char mark) { return mark == kPlayer ? kComputer : kPlayer; }

// The cost of passing over a cell that scores `best` for one that scores `played`, lower.
Cost cost_of(int best, int played) {
  if (best > 0) {
    return played > 0 ? Cost::quicker_win : Cost::win;
  }
  return best == 0 ? Cost::draw : Cost::slower_loss;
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
  return Verdict{best, cost_of(best_score, played)};
}

std::optional<Verdict> judge(const Variant& variant, const BoardScores& scores, int move) {
  const auto proven = [](int score) { return score != kTakenCell && score != kUnproven; };
  int best = -1;  // the last cell in row-major order among the highest proven scores
  for (int cell = 0; cell < variant.cells(); ++cell) {
    if (proven(scores[cell]) && (best < 0 || scores[cell] >= scores[best])) {
      best = cell;
    }
  }
  const int played = scores[move_row(move) * variant.columns + move_column(move)];
  if (best < 0 || !proven(played) || played >= scores[best]) {
    return std::nullopt;
  }
  const Cost cost = cost_of(scores[best], played);
  // Beyond the exact boards a score tells a win, a draw or a loss, not how soon.
  const bool by_value_only = variant.cells() > kExactCoachCells;
  if (by_value_only && (cost == Cost::quicker_win || cost == Cost::slower_loss)) {
    return std::nullopt;
  }
  return Verdict{move_code(best / variant.columns, best % variant.columns), cost};
}

std::uint64_t match_seed(const Settings& settings) {
  if (settings.seed) {
    return *settings.seed;
  }
  if (settings.level == Level::perfect && !settings.vary) {
    return 0;
  }
  std::random_device device;
  return (std::uint64_t{device()} << 32U) ^ device();
}

MatchSetup match_setup(const Settings& settings) {
  MatchSetup setup;
  setup.first = settings.first;
  setup.two_players = settings.two_players;
  if (settings.host) {
    setup.network = Network::host;
  } else if (settings.connect) {
    setup.network = Network::guest;
  }
  setup.games = settings.games;
  setup.variant = settings.variant;
  setup.level = settings.level;
  setup.coach = settings.coach;
  setup.vary = settings.vary;
  setup.think_seconds = settings.think_seconds;
  return setup;
}

Match::Match(const MatchSetup& setup, std::uint64_t seed)
    : setup_(setup), games_(setup.games), random_(seed) {
  if (!setup_.variant.is_default()) {
    solver_ = std::make_shared<Solver>(setup_.variant);
  }
  start_game();
}

Seat Match::seat(char mark) const {
  if (setup_.two_players) {
    return Seat::human;
  }
  const bool odd_game = game_ % 2 == 1;
  if (setup_.network != Network::none) {
    // The host moves first, and so plays X, in the first game; then the sides alternate.
    const bool local_x = (setup_.network == Network::host) == odd_game;
    return (mark == kPlayer) == local_x ? Seat::human : Seat::remote;
  }
  const bool computer_x = (setup_.first == First::computer) == odd_game;
  return (mark == kPlayer) == computer_x ? Seat::computer : Seat::human;
}

char Match::to_move() const {
  if (game_over()) {
    return kNoMark;
  }
  return history_.size() % 2 == 0 ? kPlayer : kComputer;
}

char Match::at(int row, int column) const {
  const Cells cell = cell_of(setup_.variant, row, column);
  if ((position_.x & cell) != 0) {
    return kPlayer;
  }
  return (position_.o & cell) != 0 ? kComputer : kEmpty;
}

Placed Match::place(int row, int column) {
  if (game_over()) {
    return Placed::not_playing;
  }
  if (row < 0 || row >= setup_.variant.rows || column < 0 || column >= setup_.variant.columns) {
    return Placed::outside;
  }
  if (at(row, column) != kEmpty) {
    return Placed::taken;
  }
  const char mark = to_move();
  if (seat(mark) == Seat::human) {
    if (setup_.coach) {
      advice_ = coach_verdict(row, column);
    } else {
      advice_.reset();
    }
  }
  put(row, column, mark);
  history_.push_back(move_code(row, column));
  after_move();
  return Placed::placed;
}

int Match::computer_move() {
  const char mark = to_move();
  const int move = chosen_move(mark);
  put(move_row(move), move_column(move), mark);
  history_.push_back(move);
  after_move();
  return move;
}

int Match::hint() const {
  if (game_over()) {
    return kNoMove;
  }
  if (!setup_.variant.is_default()) {
    return code_of(solver_->best_move(position_, budget()).cell);
  }
  Board trial = board_;
  const char mark = to_move();
  return find_best_move(trial, mark, other_mark(mark));
}

bool Match::undo() {
  // A move sent over the network has been played on the other side's board too. Against
  // the computer a finished game can be taken back too: a second chance after a loss.
  if (setup_.network != Network::none || (game_over() && setup_.two_players)) {
    return false;
  }
  // Back to just before the last move made at this keyboard, if any.
  for (auto index = history_.size(); index-- > 0;) {
    if (seat(index % 2 == 0 ? kPlayer : kComputer) == Seat::human) {
      take_result_back();
      while (history_.size() > index) {
        const int move = history_.back();
        put(move_row(move), move_column(move), kEmpty);
        history_.pop_back();
      }
      advice_.reset();
      return true;
    }
  }
  return false;
}

void Match::take_result_back() {
  if (winner_ != kNoMark) {
    --(seat(winner_) == Seat::human ? score_.first : score_.second);
  } else if (full_) {
    --score_.draws;
  }
  winner_ = kNoMark;
  full_ = false;
  line_cells_ = 0;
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
  position_ = Position{};
  line_cells_ = 0;
  history_.clear();
  winner_ = kNoMark;
  full_ = false;
  advice_.reset();
}

void Match::put(int row, int column, char mark) {
  const Variant& shape = setup_.variant;
  if (shape.rows == kSize && shape.columns == kSize) {
    board_[row][column] = mark;
  }
  const Cells cell = cell_of(shape, row, column);
  position_.x = mark == kPlayer ? position_.x | cell : position_.x & ~cell;
  position_.o = mark == kComputer ? position_.o | cell : position_.o & ~cell;
}

void Match::after_move() {
  const Variant& shape = setup_.variant;
  if (shape.is_default()) {
    winner_ = check_win(board_);
    full_ = draw(board_, kComputer, kPlayer);
    line_cells_ = winner_ == kNoMark
                      ? 0
                      : lines_filled(shape, winner_ == kPlayer ? position_.x : position_.o);
  } else {
    // Only the side that just moved can have completed a line.
    const char mover = history_.size() % 2 == 1 ? kPlayer : kComputer;
    line_cells_ = lines_filled(shape, mover == kPlayer ? position_.x : position_.o);
    winner_ = line_cells_ == 0 ? kNoMark : shape.misere ? other_mark(mover) : mover;
    const int taken = std::popcount(position_.x | position_.o);
    full_ = taken == shape.cells();
  }
  if (winner_ != kNoMark) {
    const bool first = setup_.two_players ? winner_ == kPlayer : seat(winner_) == Seat::human;
    ++(first ? score_.first : score_.second);
  } else if (full_) {
    ++score_.draws;
  }
}

std::optional<Verdict> Match::coach_verdict(int row, int column) const {
  const char mark = to_move();
  if (setup_.variant.is_default()) {
    Board trial = board_;
    return judge(score_cells(trial, mark, other_mark(mark)), move_code(row, column));
  }
  return judge(setup_.variant, solver_->cell_scores(position_, budget()), move_code(row, column));
}

int Match::chosen_move(char mark) {
  if (!setup_.variant.is_default()) {
    return variant_move();
  }
  if (setup_.vary && setup_.level == Level::perfect) {
    // The easier levels draw among their best cells anyway; the perfect one, varied, too.
    const CellScores cells = score_cells(board_, mark, other_mark(mark));
    BoardScores scores{};
    scores.fill(kNoScore);
    std::ranges::copy(cells, scores.begin());
    return code_of(draw_best(scores, kCells, random_));
  }
  return choose_move(board_, mark, other_mark(mark), setup_.level, random_);
}

int Match::variant_move() {
  const Variant& shape = setup_.variant;
  if (setup_.level != Level::perfect) {
    const BoardScores scores = shallow_scores(shape, position_, depth_on(setup_.level, shape));
    return code_of(draw_best(scores, shape.cells(), random_));
  }
  if (setup_.vary) {
    return varied_solver_move();
  }
  return code_of(solver_->best_move(position_, budget()).cell);
}

// Every cell's score, and a draw among the best ones, when the search proved enough to be
// sure that none is worse than the best move: every empty cell proven, or a proven win
// among them. Otherwise (large boards short of time) the solver's own move, unvaried.
int Match::varied_solver_move() {
  const Variant& shape = setup_.variant;
  const BoardScores scores = solver_->cell_scores(position_, budget());
  bool every_cell_proven = true;
  bool proven_win = false;
  for (int cell = 0; cell < shape.cells(); ++cell) {
    every_cell_proven = every_cell_proven && scores[cell] != kUnproven;
    proven_win = proven_win || scores[cell] > 0;  // kUnproven and kTakenCell are below 0
  }
  if (every_cell_proven || proven_win) {
    return code_of(draw_best(scores, shape.cells(), random_));
  }
  return code_of(solver_->best_move(position_, budget()).cell);
}

Budget Match::budget() const {
  const auto think = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(setup_.think_seconds));
  return Budget{std::chrono::steady_clock::now() + think, nullptr};
}

int Match::code_of(int cell) const {
  if (cell < 0) {
    return kNoMove;
  }
  return move_code(cell / setup_.variant.columns, cell % setup_.variant.columns);
}

}  // namespace ttt
