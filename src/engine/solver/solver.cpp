#include "solver.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include "book.hpp"
#include "solver_misere.hpp"
#include "solver_proof.hpp"
#include "solver_search.hpp"
#include "solver_threats.hpp"

namespace ttt {

namespace {

using search::Scoring;
using search::Search;

int lowest(Cells cells) { return std::countr_zero(cells); }
int highest(Cells cells) { return 63 - std::countl_zero(cells); }

// Whether the game on `position` is over: a line made, or no cell left.
bool is_over(const Variant& variant, Position position) {
  return lines_filled(variant, position.x) != 0 || lines_filled(variant, position.o) != 0 ||
         (position.x | position.o) == board_cells(variant);
}

// The opening book's proved move for `position`: the flat boards' book, or the cubes' own.
std::optional<Choice> booked_move(const Variant& variant, Position position) {
  return book_move(variant, position);
}

Scoring scoring_of(const Variant& variant) {
  return counts_distance(variant) ? Scoring::distance : Scoring::value;
}

// A search score of playing a cell, turned to the cell's score on the 3x3 scale. `marks`
// are the marks on the board before the move; `completes`, whether the move makes a line.
int cell_score(Scoring scoring, int score, int marks, bool completes) {
  if (scoring == Scoring::distance) {
    if (score == 0) {
      return 0;
    }
    return score > 0 ? score + marks + 1 : score - marks - 1;
  }
  if (score >= search::kGuessLimit) {
    return completes ? kWinScore : kProvenWin;
  }
  if (score <= -search::kGuessLimit) {
    return completes ? -kWinScore : -kProvenWin;
  }
  return 0;
}

// The window of a search to the end: the full scale where distances count, else just
// wide enough to tell a win, a draw and a loss apart.
int window(Scoring scoring) { return scoring == Scoring::distance ? search::kInfinity : 1; }

// The cells the side to move has to consider at all: a line of its own at once (the last
// such cell), else the other side's single threat, else in misère every cell that does
// not complete its own line (when there is one).
Cells candidate_cells(const Search& search) {
  const Cells open = search.empty();
  const Cells own = search.own_lines() & open;
  if (search.variant().misere) {
    return (open & ~own) != 0 ? open & ~own : open;
  }
  if (own != 0) {
    return Cells{1} << highest(own);
  }
  const Cells threats = search.their_lines() & open;
  return std::popcount(threats) == 1 ? threats : open;
}

// In misère, a cell after which every reply of the other side completes its line.
int misere_quick_win(Search& search) {
  const Cells open = search.empty();
  const Cells safe = open & ~search.own_lines();
  for (Cells rest = safe; rest != 0; rest &= rest - 1) {
    const int cell = lowest(rest);
    search.play(cell);
    const Cells after = search.empty();
    const bool won = after != 0 && (after & ~search.own_lines()) == 0;
    search.undo(cell);
    if (won) {
      return cell;
    }
  }
  return kNoCell;
}

// The highest score of `scores`, the last cell in row-major order among equals; none
// when some cell is unproven.
std::optional<Choice> last_best(const std::array<int, kMaxCells>& scores, const Variant& variant) {
  Choice choice;
  for (int cell = 0; cell < variant.cells(); ++cell) {
    if (scores[cell] == kUnproven) {
      return std::nullopt;
    }
    if (scores[cell] != kNoScore && (choice.cell < 0 || scores[cell] >= choice.score)) {
      choice = {cell, scores[cell], true};
    }
  }
  return choice;
}

// A move that needs no search: a line made at once (the last such cell), or in misère a
// cell after which every reply completes a line.
std::optional<Choice> immediate_move(Search& search) {
  const Cells candidates = candidate_cells(search);
  if (!search.variant().misere && (candidates & search.own_lines()) != 0) {
    return Choice{lowest(candidates), kWinScore, true};
  }
  if (search.variant().misere) {
    if (const int cell = misere_quick_win(search); cell != kNoCell) {
      return Choice{cell, kWinScore - 1, true};
    }
  }
  return std::nullopt;
}

// One alpha-beta pass over the root's moves `list` to `depth`: the best score, its cell
// in `best_cell`. Searched to the end, the window only tells a win, a draw and a loss.
int root_pass(Search& search, const std::array<int, kMaxCells>& list, int count, int depth,
              int& best_cell) {
  const bool to_the_end = depth == search::kToTheEnd;
  int alpha = to_the_end ? -1 : -search::kInfinity;
  const int beta = to_the_end ? 1 : search::kInfinity;
  int best = -search::kInfinity;
  best_cell = list[0];
  for (int index = 0; index < count && alpha < beta && !search.stopped(); ++index) {
    const int score = search.move_score(Scoring::value, list[index], alpha, beta, depth);
    if (score > best && !search.stopped()) {
      best = score;
      best_cell = list[index];
      alpha = std::max(alpha, score);
    }
  }
  return best;
}

// Whether the side to move, having played `cell`, leaves the other side a line at once
// or a win by fours: a loss, however shallow a search scores it.
bool loses_to_fours(Search& search, search::Threats& threats, int cell) {
  search.play(cell);
  Cells zone = 0;
  const bool lost = (search.own_lines() & search.empty()) != 0 || threats.wins(zone);
  search.undo(cell);
  return lost;
}

// On a cube, the first `count` moves of `list` less those that lose to fours, kept in
// order at its front; all of them when every one does. The opponent's wins by fours run
// deeper than a pass of the alpha-beta reaches in a move's time, and on a cube most games
// are lost that way. Its count.
int keep_safe_moves(Search& search, std::array<int, kMaxCells>& list, int count) {
  if (!search.variant().cube() || search.variant().misere || count < 2) {
    return count;
  }
  const auto threats = std::make_unique<search::Threats>(search);  // too large for a stack
  std::array<int, kMaxCells> safe{};
  int kept = 0;
  for (int index = 0; index < count && !search.stopped(); ++index) {
    if (!loses_to_fours(search, *threats, list[index])) {
      safe[kept++] = list[index];
    }
  }
  if (kept == 0 || search.stopped()) {
    return count;
  }
  std::copy_n(safe.begin(), kept, list.begin());
  return kept;
}

// On a cube, the first move of a win by fours of the side to move, proved.
std::optional<Choice> fours_move(Search& search) {
  if (!search.variant().cube() || search.variant().misere) {
    return std::nullopt;
  }
  const auto threats = std::make_unique<search::Threats>(search);
  Cells zone = 0;
  if (!threats->wins(zone)) {
    return std::nullopt;
  }
  return Choice{threats->first_move(), kProvenWin, true};
}

// The move by value: searched to the end on boards up to 25 cells (misère 20), else
// deeper and deeper until the budget runs out, the move of the deepest finished pass.
Choice deepening_move(Search& search) {
  std::array<int, kMaxCells> list{};
  const int count =
      keep_safe_moves(search, list, search.order(candidate_cells(search), kNoCell, list));
  const int marks = search.marks();
  const int empties = std::popcount(search.empty());
  const bool to_the_end = searched_to_the_end(search.variant());
  Choice choice{list[0], kUnproven, false};
  for (int depth = to_the_end ? search::kToTheEnd : 1; depth <= search::kToTheEnd; ++depth) {
    int best_cell = list[0];
    const int best = root_pass(search, list, count, depth, best_cell);
    if (search.stopped()) {
      break;
    }
    const bool exact = to_the_end || depth >= empties || search::is_decided(best);
    choice = {best_cell, exact ? cell_score(Scoring::value, best, marks, false) : kUnproven, exact};
    if (exact) {
      break;
    }
    // The best move of this pass leads the next.
    auto* const found = std::ranges::find(list, best_cell);
    std::rotate(list.begin(), found, std::next(found));
  }
  return choice;
}

const char* const kWinQuestion[] = {"X wins", "O wins"};     // NOLINT(*-avoid-c-arrays)
const char* const kLoseQuestion[] = {"X loses", "O loses"};  // NOLINT(*-avoid-c-arrays)

constexpr int kMisereThreads = 1;  // see the solver's constructor
// Misère boards of up to this many cells are proved by alpha-beta, quicker there.
constexpr int kMisereAlphaBetaCells = kMaxCountedCells;
// Misère boards above kMisereAlphaBetaCells that alpha-beta still proves sooner than the
// proof search, measured side by side: rows, columns, line (and the board turned).
constexpr std::array<std::array<int, 3>, 3> kMisereAlphaBetaBoards{
    {{5, 5, 5}, {5, 5, 3}, {3, 7, 3}}};

// Whether misère's proof search proves `variant`'s positions sooner than alpha-beta.
constexpr bool misere_by_proof(const Variant& variant) {
  const auto is = [&](const std::array<int, 3>& board) {
    const auto [rows, columns, line] = board;
    return line == variant.line && ((rows == variant.rows && columns == variant.columns) ||
                                    (rows == variant.columns && columns == variant.rows));
  };
  return variant.misere && variant.cells() > kMisereAlphaBetaCells &&
         std::ranges::none_of(kMisereAlphaBetaBoards, is);
}

// Whether `budget` is spent: its time up, or its stop flag raised.
bool spent(const Budget& budget) {
  return (budget.stop != nullptr && budget.stop->load(std::memory_order_relaxed)) ||
         (budget.deadline && std::chrono::steady_clock::now() >= *budget.deadline);
}

// The first `1 / parts` of the time left in `budget`.
Budget share(const Budget& budget, int parts) {
  Budget part = budget;
  if (budget.deadline) {
    const auto now = std::chrono::steady_clock::now();
    part.deadline = now + (*budget.deadline - now) / parts;
  }
  return part;
}

}  // namespace

Cells highest_cells(const BoardScores& scores, int cells) {
  const auto proved = [](int score) { return score != kNoScore && score != kUnproven; };
  int best = kNoScore;
  for (int cell = 0; cell < cells; ++cell) {
    best = proved(scores[cell]) ? std::max(best, scores[cell]) : best;
  }
  Cells found = 0;
  for (int cell = 0; cell < cells; ++cell) {
    found |= proved(scores[cell]) && scores[cell] == best ? Cells{1} << cell : 0;
  }
  return found;
}

// Normal play by proof numbers: first whether the side to move wins, then whether the
// other side does. On the empty board the second question needs no search: a mark more
// never harms its side, so the first player cannot lose (it could play the second
// player's winning strategy with a mark to spare). Starts at question_, and keeps in it the
// question it is on.
std::optional<Outcome> Solver::proved_outcome(Position position) {
  const int mover = search_->turn();
  const auto winner = [](int side) { return side == 0 ? Outcome::x_wins : Outcome::o_wins; };
  if (question_ == 0) {
    const std::optional<bool> wins = prover_->prove(mover, kWinQuestion[mover]);
    if (!wins) {
      return std::nullopt;
    }
    if (*wins) {
      return winner(mover);
    }
    if (position.x == 0 && position.o == 0) {
      return Outcome::draw;
    }
    question_ = 1;
  }
  const std::optional<bool> loses = prover_->prove(1 - mover, kWinQuestion[1 - mover]);
  if (!loses) {
    return std::nullopt;
  }
  return *loses ? winner(1 - mover) : Outcome::draw;
}

// Misère by proof numbers: first whether the other side is forced to make a line, then
// whether the side to move is.
std::optional<Outcome> Solver::misere_outcome() {
  const int mover = search_->turn();
  const auto loser = [](int side) { return side == 0 ? Outcome::o_wins : Outcome::x_wins; };
  const std::optional<bool> other_loses = misere_->prove(1 - mover, kLoseQuestion[1 - mover]);
  if (!other_loses) {
    return std::nullopt;
  }
  if (*other_loses) {
    return loser(1 - mover);
  }
  const std::optional<bool> loses = misere_->prove(mover, kLoseQuestion[mover]);
  if (!loses) {
    return std::nullopt;
  }
  return *loses ? loser(mover) : Outcome::draw;
}

// Misère beyond the boards searched to the end: a move that the proof search proves
// keeps the other side forced to make a line, within half the time; else, once it has
// proved the other side is not, a move after which the side to move is not forced either,
// within half the rest. None when neither is proved in time, or when the position is lost.
std::optional<Choice> Solver::misere_choice(const Budget& budget) {
  const int mover = search_->turn();
  const int other = 1 - mover;
  search_->begin({share(budget, 2)});
  const std::optional<bool> wins = misere_->prove(other, kLoseQuestion[other]);
  if (!wins) {
    return std::nullopt;
  }
  if (*wins) {
    const int cell = misere_->proved_move(other);
    return cell == kNoCell ? std::nullopt : std::optional<Choice>{{cell, kProvenWin, true}};
  }
  search_->begin({share(budget, 2)});
  const std::optional<bool> loses = misere_->prove(mover, kLoseQuestion[mover]);
  if (!loses || *loses) {
    return std::nullopt;
  }
  const int cell = misere_->proved_move(mover);
  return cell == kNoCell ? std::nullopt : std::optional<Choice>{{cell, 0, true}};
}

// Normal play beyond the boards searched to the end: a move that the proof search proves
// keeps a win, within half the time; else, once it has proved the mover cannot win, a move
// that keeps the draw, within half the rest. None when neither is proved in time, or when
// the position is lost.
std::optional<Choice> Solver::proved_choice(const Budget& budget) {
  const int mover = search_->turn();
  const int other = 1 - mover;
  search_->begin({share(budget, 2)});
  const std::optional<bool> wins = prover_->prove(mover, kWinQuestion[mover]);
  if (!wins) {
    return std::nullopt;
  }
  if (*wins) {
    const int cell = prover_->proved_move(mover);
    return cell == kNoCell ? std::nullopt : std::optional<Choice>{{cell, kProvenWin, true}};
  }
  search_->begin({share(budget, 2)});
  const std::optional<bool> loses = prover_->prove(other, kWinQuestion[other]);
  if (!loses || *loses) {
    return std::nullopt;
  }
  int cell = prover_->proved_move(other);
  // A draw settled before any move was searched (a pairing): each move in turn.
  std::array<int, kMaxCells> list{};
  const int count = cell == kNoCell ? search_->order(search_->empty(), kNoCell, list) : 0;
  for (int index = 0; index < count && cell == kNoCell && !search_->stopped(); ++index) {
    search_->play(list[index]);
    if (prover_->prove(other, kWinQuestion[other]) == false) {
      cell = list[index];
    }
    search_->undo(list[index]);
  }
  return cell == kNoCell ? std::nullopt : std::optional<Choice>{{cell, 0, true}};
}

// Normal play beyond the boards searched to the end: each open cell's value by proofs
// after the move (whether the mover then wins, else whether the other side does), in
// rounds that give every cell a slice of the budget, each round's slice twice the last;
// the table keeps what a cell's earlier slices proved. Cells left unproved keep kUnproven.
// The book's move, when `booked` holds it, needs no proof, and its value settles the first
// question of the others: no cell wins a drawn position, and every cell loses a lost one.
void Solver::proved_scores(BoardScores& scores, const Budget& budget,
                           const std::optional<Choice>& booked) {
  std::array<Asked, kMaxCells> asked{};  // every cell first asks whether the mover wins
  const Cells open = search_->empty();
  const Cells completes = search_->own_lines() & open;
  if (booked && booked->score <= 0) {
    const bool lost = booked->score < 0;
    asked.fill(lost ? Asked::answered : Asked::other_wins);
    for (Cells rest = lost ? open : 0; rest != 0; rest &= rest - 1) {
      scores[lowest(rest)] = -kProvenWin;
    }
  }
  if (booked) {
    asked[booked->cell] = Asked::answered;
    scores[booked->cell] = booked->score;
  }
  for (Cells rest = completes; rest != 0; rest &= rest - 1) {
    asked[lowest(rest)] = Asked::answered;
    scores[lowest(rest)] = kWinScore;
  }
  auto slice = std::chrono::milliseconds(10);
  for (bool unanswered = true; unanswered && !spent(budget); slice *= 2) {
    unanswered = false;
    for (Cells rest = open & ~completes; rest != 0 && !spent(budget); rest &= rest - 1) {
      const int cell = lowest(rest);
      if (asked[cell] != Asked::answered) {
        Budget part = budget;
        const auto end = std::chrono::steady_clock::now() + slice;
        part.deadline = budget.deadline ? std::min(*budget.deadline, end) : end;
        search_->begin({part});
        asked[cell] = ask(cell, asked[cell], scores[cell]);
        unanswered = unanswered || asked[cell] != Asked::answered;
      }
    }
  }
}

// Asks on about `cell`, from where `asked` left off, within the search's limit: its
// score once answered.
Solver::Asked Solver::ask(int cell, Asked asked, int& score) {
  const int mover = search_->turn();
  const int other = 1 - mover;
  search_->play(cell);
  if (asked == Asked::mover_wins) {
    if (const std::optional<bool> wins = prover_->prove(mover, kWinQuestion[mover])) {
      asked = *wins ? Asked::answered : Asked::other_wins;
      score = *wins ? kProvenWin : kUnproven;
    }
  }
  if (asked == Asked::other_wins) {
    if (const std::optional<bool> loses = prover_->prove(other, kWinQuestion[other])) {
      asked = Asked::answered;
      score = *loses ? -kProvenWin : 0;
    }
  }
  search_->undo(cell);
  return asked;
}

// The cells proved worth as much as `best`, the proved move of the position set in the
// search. A line made at once, or a lost position, settles it without a search; otherwise
// each other cell is asked whether it keeps the same win or draw, in rounds that give
// every cell a slice of what is left of `budget`, each round's slice twice the last.
Cells Solver::proved_equal(const Choice& best, const Budget& budget) {
  const Cells open = search_->empty();
  const Cells completes = search_->own_lines() & open;  // in misère, lost at once
  if (!variant_.misere && best.score == kWinScore) {
    return completes;
  }
  if (best.score == -kWinScore) {
    return open;  // in misère, every cell completes a line
  }
  if (best.score < 0) {
    return variant_.misere ? open & ~completes : open;  // every move loses
  }
  const bool win = best.score > 0;
  Cells equal = Cells{1} << best.cell;
  Cells unknown = open & ~completes & ~equal;
  std::array<int, kMaxCells> depth{};  // where an alpha-beta search of a cell goes on
  for (auto slice = std::chrono::milliseconds(10); unknown != 0 && !spent(budget); slice *= 2) {
    for (Cells rest = unknown; rest != 0 && !spent(budget); rest &= rest - 1) {
      const int cell = lowest(rest);
      Budget part = budget;
      const auto end = std::chrono::steady_clock::now() + slice;
      part.deadline = budget.deadline ? std::min(*budget.deadline, end) : end;
      search_->begin({part});
      if (const std::optional<bool> kept = keeps(cell, win, depth[cell])) {
        unknown &= ~(Cells{1} << cell);
        equal |= *kept ? Cells{1} << cell : 0;
      }
    }
  }
  return equal;
}

// Whether playing `cell` keeps a win (`win`) or else a draw, as far as the search's limit
// allows; none when the limit came first. Normal play beyond the boards searched to the end
// asks the proof search; the others an alpha-beta search in a null window at the value,
// deeper at each pass in misère when a win is asked, from the depth kept in `depth`.
std::optional<bool> Solver::keeps(int cell, bool win, int& depth) {
  const int mover = search_->turn();
  if (!variant_.misere && !searched_to_the_end(variant_)) {
    const int attacker = win ? mover : 1 - mover;
    search_->play(cell);
    const std::optional<bool> wins = prover_->prove(attacker, kWinQuestion[attacker]);
    search_->undo(cell);
    if (!wins) {
      return std::nullopt;
    }
    return *wins == win;
  }
  const int target = win ? search::kGuessLimit : 0;  // no guess reaches a win
  const int empties = std::popcount(search_->empty());
  if (depth == 0) {
    depth = win && !searched_to_the_end(variant_) ? 1 : search::kToTheEnd;
  }
  for (;; ++depth) {
    const int score = search_->move_score(Scoring::value, cell, target - 1, target, depth);
    if (search_->stopped()) {
      return std::nullopt;
    }
    if (score >= target) {
      return true;
    }
    if (depth >= empties) {
      return false;
    }
  }
}

Solver::Solver(const Variant& variant, bool use_table, int threads)
    : variant_(variant),
      use_table_(use_table),
      search_(std::make_unique<Search>(variant, use_table)),
      prover_(std::make_unique<search::Prover>(*search_, threads)),
      // Misère's proof search on one thread: on more, its threads repeat each other's
      // alpha-beta below the proof numbers, and misère 4x6 with four takes twice as long
      // on fifteen as on one (proof/misere_threads).
      misere_(variant.misere ? std::make_unique<search::MisereProver>(
                                   *search_, search::kMisereProofPlies, kMisereThreads)
                             : nullptr) {}
Solver::Solver(Solver&&) noexcept = default;
Solver& Solver::operator=(Solver&&) noexcept = default;
Solver::~Solver() = default;

BoardScores Solver::cell_scores(Position position, const Budget& budget) {
  const std::optional<Choice> booked =
      is_over(variant_, position) ? std::nullopt : booked_move(variant_, position);
  BoardScores scores = searched_scores(position, budget, booked);
  if (booked) {
    scores[booked->cell] = booked->score;
  }
  return scores;
}

BoardScores Solver::searched_scores(Position position, const Budget& budget,
                                    const std::optional<Choice>& booked) {
  std::array<int, kMaxCells> scores{};
  scores.fill(kNoScore);
  const Cells open = board_cells(variant_) & ~(position.x | position.o);
  for (Cells rest = open; rest != 0; rest &= rest - 1) {
    scores[lowest(rest)] = kUnproven;
  }
  if (is_over(variant_, position)) {
    return scores;
  }
  search_->set(position);
  search_->begin({budget});
  const Cells completes = search_->own_lines() & open;
  const int marks = search_->marks();
  if (searched_to_the_end(variant_)) {
    const Scoring scoring = scoring_of(variant_);
    const int wide = window(scoring);
    for (Cells rest = open; rest != 0; rest &= rest - 1) {
      const int cell = lowest(rest);
      const int score = search_->move_score(scoring, cell, -wide, wide, search::kToTheEnd);
      if (search_->stopped()) {
        break;
      }
      scores[cell] = cell_score(scoring, score, marks, ((completes >> cell) & 1) != 0);
    }
    return scores;
  }
  if (!variant_.misere) {
    proved_scores(scores, budget, booked);
    return scores;
  }
  // Deeper and deeper: a cell's score counts once its search proves it.
  const int empties = std::popcount(open);
  for (int depth = 1; depth <= empties; ++depth) {
    std::array<int, kMaxCells> found = scores;
    bool all_proven = true;
    for (Cells rest = open; rest != 0; rest &= rest - 1) {
      const int cell = lowest(rest);
      const int score =
          search_->move_score(Scoring::value, cell, -search::kInfinity, search::kInfinity, depth);
      if (search_->stopped()) {
        return scores;
      }
      if (search::is_decided(score) || depth == empties) {
        found[cell] = cell_score(Scoring::value, score, marks, ((completes >> cell) & 1) != 0);
      } else {
        all_proven = false;
      }
    }
    scores = found;
    if (all_proven) {
      break;
    }
  }
  return scores;
}

Choice Solver::best_move(Position position, const Budget& budget) {
  if (!is_over(variant_, position)) {
    if (const std::optional<Choice> choice = booked_move(variant_, position)) {
      return *choice;
    }
  }
  return searched_move(position, budget);
}

Equals Solver::equal_moves(Position position, const Budget& budget) {
  if (is_over(variant_, position)) {
    return {};
  }
  if (counts_distance(variant_)) {
    const BoardScores scores = cell_scores(position, budget);
    if (const std::optional<Choice> best = last_best(scores, variant_)) {
      return {*best, highest_cells(scores, variant_.cells())};
    }
    return {best_move(position, budget), 0};
  }
  const Choice best = best_move(position, budget);
  if (!best.proven) {
    return {best, 0};
  }
  search_->set(position);
  return {best, proved_equal(best, budget)};
}

std::uint64_t Solver::positions() const { return search_->positions(); }

search::ProofTable& Solver::proof_table() { return prover_->table(); }

void Solver::size_proof_table(int bits) {
  prover_->size_table(bits);
  if (misere_) {
    misere_->size_table(bits);
  }
}

int proof_table_bits(std::uint64_t megabytes) {
  constexpr std::uint64_t kMegabyte = std::uint64_t{1} << 20;
  constexpr std::uint64_t kEntryBytes = sizeof(search::ProofTable::Words);
  return static_cast<int>(
             std::bit_width(std::max<std::uint64_t>(megabytes * kMegabyte / kEntryBytes, 1))) -
         1;
}

Choice Solver::searched_move(Position position, const Budget& budget) {
  if (is_over(variant_, position)) {
    return {};
  }
  if (counts_distance(variant_)) {
    if (const std::optional<Choice> choice = last_best(cell_scores(position, budget), variant_)) {
      return *choice;
    }
  }
  search_->set(position);
  search_->begin({budget});
  if (const std::optional<Choice> choice = immediate_move(*search_)) {
    return *choice;
  }
  if (const std::optional<Choice> choice = fours_move(*search_)) {
    return *choice;
  }
  if (!variant_.misere && !searched_to_the_end(variant_)) {
    if (const std::optional<Choice> choice = proved_choice(budget)) {
      return *choice;
    }
    search_->begin({budget});
  }
  if (misere_by_proof(variant_) && !searched_to_the_end(variant_) && use_table_) {
    if (const std::optional<Choice> choice = misere_choice(budget)) {
      return *choice;
    }
    search_->begin({budget});
  }
  return deepening_move(*search_);
}

Proof Solver::solve(Position position, const Budget& budget, ProgressReport progress,
                    void* context) {
  question_ = std::exchange(resume_at_, 0);
  const bool x_to_move = std::popcount(position.x) == std::popcount(position.o);
  const auto for_side = [&](int score) {
    if (score == 0) {
      return Outcome::draw;
    }
    return (score > 0) == x_to_move ? Outcome::x_wins : Outcome::o_wins;
  };
  const bool x_line = lines_filled(variant_, position.x) != 0;
  const bool o_line = lines_filled(variant_, position.o) != 0;
  if (x_line || o_line) {
    return {(x_line != variant_.misere) ? Outcome::x_wins : Outcome::o_wins, 0};
  }
  search_->set(position);
  search_->begin({budget, progress, context});
  if (!variant_.misere && use_table_) {
    return {proved_outcome(position), search_->positions()};
  }
  if (misere_by_proof(variant_) && use_table_) {
    return {misere_outcome(), search_->positions()};
  }
  const int score = search_->position_score(Scoring::value, -1, 1, search::kToTheEnd);
  if (search_->stopped()) {
    return {std::nullopt, search_->positions()};
  }
  return {for_side(score), search_->positions()};
}

}  // namespace ttt
