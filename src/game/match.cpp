#include "match.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>

#include "board.hpp"
#include "opponent.hpp"

namespace ttt {

namespace {

// The index of the `n`-th cell of `cells` (from 0), in the order of the cells.
int nth_cell(Cells cells, int n) {
  for (int skipped = 0; skipped < n; ++skipped) {
    cells &= cells - 1;
  }
  return std::countr_zero(cells);
}

}  // namespace

Match::Match(const MatchSetup& setup, std::uint64_t seed)
    : setup_(setup), games_(setup.games), random_(seed) {
  if (setup_.variant.ultimate) {
    ultimate_ = make_ultimate_engine(setup_.threads);
  } else {
    engine_ = make_engine(setup_.variant, setup_.threads);
  }
  rules_ = make_game(setup_.variant);
  start_game();
  for (const int move : setup_.opening) {  // as they were made: the coach says nothing of them
    put(move, to_move());
    history_.push_back(move);
    after_move();
  }
}

Seat Match::seat(char mark) const {
  if (setup_.two_players) {
    return Seat::human;
  }
  const bool odd_game = game_ % 2 == 1;
  if (setup_.network != Network::none) {
    // The host moves first, and so plays X, in the first game; then the sides alternate.
    const bool local_x = (setup_.network == Network::host) == odd_game;
    return (mark == kMarkX) == local_x ? Seat::human : Seat::remote;
  }
  const bool computer_x = (setup_.first == First::computer) == odd_game;
  return (mark == kMarkX) == computer_x ? Seat::computer : Seat::human;
}

char Match::to_move() const {
  if (game_over()) {
    return kNoMark;
  }
  return mark_to_move(history_.size());
}

char Match::at(int row, int column) const { return at_cell(rules_->cell(std::array{row, column})); }

char Match::at_cell(int cell) const {
  if (cell < 0 || cell >= rules_->cells()) {
    return kEmpty;  // no cell: nothing on it
  }
  return marks_[static_cast<std::size_t>(cell)];
}

// cppcheck-suppress unusedFunction ; the tests use it
bool Match::winning(int row, int column) const {
  return winning_cell(rules_->cell(std::array{row, column}));
}

bool Match::winning_cell(int cell) const { return std::ranges::binary_search(line_, cell); }

std::vector<int> Match::played() const {
  std::vector<int> cells(history_.size());
  std::ranges::transform(history_, cells.begin(),
                         [this](int move) { return rules_->cell_of_move(move); });
  return cells;
}

Placed Match::place(int row, int column, Coaching coaching) {
  if (game_over()) {
    return Placed::not_playing;
  }
  const int cell = rules_->cell(std::array{row, column});
  return cell == kNoCell ? Placed::outside : place_cell(cell, coaching);
}

Placed Match::place_cell(int cell, Coaching coaching) {
  if (game_over()) {
    return Placed::not_playing;
  }
  if (cell < 0 || cell >= rules_->cells()) {
    return Placed::outside;
  }
  if (at_cell(cell) != kEmpty) {
    return Placed::taken;
  }
  if (!std::ranges::binary_search(rules_->legal_moves(played()), cell)) {
    return Placed::outside;
  }
  const char mark = to_move();
  const int move = rules_->move_code(cell);
  if (seat(mark) == Seat::human) {
    if (setup_.coach && coaching == Coaching::now) {
      advice_ = ultimate_ ? ultimate_verdict(played(), cell, nullptr)
                          : coach_verdict(position_, move, nullptr);
    } else {
      advice_.reset();
    }
  }
  put(move, mark);
  history_.push_back(move);
  after_move();
  return Placed::placed;
}

int Match::computer_move() {
  const int move = choose_move();
  play_move(move);
  return move;
}

void Match::play_move(int move) {
  put(move, to_move());
  history_.push_back(move);
  after_move();
}

Pick Match::hint(const std::atomic<bool>* stop) const {
  if (game_over()) {
    return {};
  }
  if (ultimate_) {
    const UltimatePick pick = ultimate_->best_move(played(), budget(stop));
    return Pick{pick.cell == kNoCell ? kNoMove : rules_->move_code(pick.cell), true, pick.value};
  }
  return engine_->best_move(position_, budget(stop));
}

std::optional<Verdict> Match::judgement(const std::atomic<bool>* stop) const {
  if (!setup_.coach || history_.empty()) {
    return std::nullopt;
  }
  const int move = history_.back();
  const char mover = mark_to_move(history_.size() - 1);
  if (seat(mover) != Seat::human) {
    return std::nullopt;
  }
  if (ultimate_) {
    std::vector<int> before = played();
    before.pop_back();
    return ultimate_verdict(std::move(before), rules_->cell_of_move(move), stop);
  }
  Position before = position_;
  const Cells cell = Cells{1} << rules_->cell_of_move(move);
  before.x &= ~cell;
  before.o &= ~cell;
  return coach_verdict(before, move, stop);
}

bool Match::undo() {
  // A move sent over the network has been played on the other side's board too. Against
  // the computer a finished game can be taken back too: a second chance after a loss.
  if (setup_.network != Network::none || (game_over() && setup_.two_players)) {
    return false;
  }
  // Back to just before the last move made at this keyboard, if any.
  for (auto index = history_.size(); index-- > 0;) {
    if (seat(mark_to_move(index)) == Seat::human) {
      take_result_back();
      while (history_.size() > index) {
        const int move = history_.back();
        put(move, kEmpty);
        history_.pop_back();
      }
      advice_.reset();
      return true;
    }
  }
  return false;
}

void Match::withdraw() {
  if (history_.empty()) {
    return;
  }
  take_result_back();
  const int move = history_.back();
  put(move, kEmpty);
  history_.pop_back();
  advice_.reset();
}

void Match::take_result_back() {
  if (winner_ != kNoMark) {
    --(seat(winner_) == Seat::human ? score_.first : score_.second);
  } else if (over_) {
    --score_.draws;
  }
  winner_ = kNoMark;
  over_ = false;
  line_.clear();
}

bool Match::next_game() {
  if (!game_over() || game_ >= games_) {
    return false;
  }
  if (game_left_) {
    game_left_(*this);
  }
  ++game_;
  start_game();
  return true;
}

void Match::start_game() {
  position_ = Position{};
  marks_.assign(static_cast<std::size_t>(rules_->cells()), kEmpty);
  line_.clear();
  history_.clear();
  winner_ = kNoMark;
  over_ = false;
  advice_.reset();
}

void Match::put(int move, char mark) {
  marks_[static_cast<std::size_t>(rules_->cell_of_move(move))] = mark;
  if (ultimate_) {
    return;
  }
  const Cells cell = Cells{1} << rules_->cell_of_move(move);
  position_.x = mark == kMarkX ? position_.x | cell : position_.x & ~cell;
  position_.o = mark == kMarkO ? position_.o | cell : position_.o & ~cell;
}

void Match::after_move() {
  Standing standing = rules_->standing(played());
  winner_ = standing.winner;
  line_ = std::move(standing.line);
  over_ = standing.over;
  if (winner_ != kNoMark) {
    const bool first = setup_.two_players ? winner_ == kMarkX : seat(winner_) == Seat::human;
    ++(first ? score_.first : score_.second);
  } else if (over_) {
    ++score_.draws;
  }
}

std::optional<Verdict> Match::coach_verdict(Position before, int move,
                                            const std::atomic<bool>* stop) const {
  const BoardScores scores = engine_->cell_scores(before, Level::perfect, budget(stop));
  if (stop != nullptr && stop->load()) {
    return std::nullopt;  // cut short: whatever it found is not to be said
  }
  return judge(setup_.variant, scores, move);
}

// The perfect level's move; or a draw among the cells that score best at the level, for the
// easier levels; or, for the perfect one with --vary, a draw among the cells proved as
// good as its move, when its value is proved (otherwise, as on large boards short of time,
// the engine's own move, unvaried). One budget covers the whole reply.
int Match::choose_move(const std::atomic<bool>* stop) {
  const Budget reply = budget(stop);
  if (ultimate_) {
    return rules_->move_code(ultimate_choice(reply));
  }
  if (setup_.level == Level::perfect && !setup_.vary) {
    return engine_->best_move(position_, reply).move;
  }
  if (setup_.level != Level::perfect) {
    const BoardScores scores = engine_->cell_scores(position_, setup_.level, reply);
    return move_of(setup_.variant, draw_best(scores, setup_.variant.cells(), random_));
  }
  const EqualPicks picks = engine_->equal_moves(position_, reply);
  if (picks.cells == 0) {
    return picks.pick.move;
  }
  const auto drawn = draw_below(random_, static_cast<std::uint64_t>(std::popcount(picks.cells)));
  return move_of(setup_.variant, nth_cell(picks.cells, static_cast<int>(drawn)));
}

// The ultimate board's move, as choose_move draws it there: the engine's own at the perfect
// level, drawn among the moves proved as good with --vary, the easier levels' own draw.
int Match::ultimate_choice(const Budget& reply) {
  if (setup_.level != Level::perfect) {
    return ultimate_->level_move(played(), setup_.level, random_);
  }
  UltimatePick pick = ultimate_->best_move(played(), reply);
  if (!setup_.vary || pick.equals.empty()) {
    return pick.cell;
  }
  pick.equals.push_back(pick.cell);
  std::ranges::sort(pick.equals);
  const auto drawn = draw_below(random_, pick.equals.size());
  return pick.equals[static_cast<std::size_t>(drawn)];
}

// The coach's word on `cell`, played after `before` on the ultimate board: only where the
// search proves what the position was worth and what the move made of it, and the move
// lowered that value. Half the budget goes to each proof.
std::optional<Verdict> Match::ultimate_verdict(std::vector<int> before, int cell,
                                               const std::atomic<bool>* stop) const {
  const Budget whole = budget(stop);
  const auto now = std::chrono::steady_clock::now();
  const Budget half{now + (*whole.deadline - now) / 2, stop};
  const UltimateWeighing weighed =
      weigh_ultimate_move(*ultimate_, std::move(before), cell, half, whole);
  if (weighed.kind != UltimateWeighing::Kind::mistake || (stop != nullptr && stop->load())) {
    return std::nullopt;
  }
  return Verdict{rules_->move_code(weighed.best),
                 weighed.was == Value::win ? Cost::win : Cost::draw};
}

Budget Match::budget(const std::atomic<bool>* stop) const {
  const auto think = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(setup_.think_seconds));
  return Budget{std::chrono::steady_clock::now() + think, stop};
}

}  // namespace ttt
