#include "solver_misere.hpp"

#include <algorithm>
#include <bit>

#include "scores.hpp"

namespace ttt::search {

namespace {

constexpr std::uint64_t kLoserKey = 0x6a09e667f3bcc909ULL;  // keeps the two questions apart

int lowest(Cells cells) { return std::countr_zero(cells); }

// Entries of the table, as a power of two: more for the larger boards (pages the search
// never writes cost nothing).
int table_bits(int cells) {
  return cells <= kMaxCountedCells ? 20 : cells <= kMaxSearchedMisereCells ? 21 : 22;
}

// A move's delta as the move's choice sees it while `busy` threads search the move's
// position: one more for each, so that another thread goes to a move as near a proof, if
// there is one, rather than into the same alpha-beta. Only that far: each position the
// threads spread to costs an alpha-beta below the proof numbers' marks, and grown by half
// again (as in normal play) the threads searched half as many positions again for each
// proof.
std::uint32_t virtual_delta(std::uint32_t delta, std::uint32_t busy) {
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(std::uint64_t{delta} + busy, kInfiniteNumber - 1));
}

// The cells a colouring of the board tries before it gives up: far more than the cubes
// need (a few tens of thousands), and still instant.
constexpr long kColouringNodes = 1L << 20;

// Whether the cells from `cell` on can be shared out, `own` more to one side and `their`
// more to the other, so that neither side's marks (`mine`, `theirs` so far) fill a line:
// the cells in order, each side in turn first; `budget` counts the nodes left.
bool colourable(const std::vector<Cells>& lines, int cell, int cells, Cells mine, Cells theirs,
                int own, int their, long& budget) {
  if (cell == cells) {
    return true;
  }
  if (--budget < 0) {
    return true;  // not settled: taken as drawable
  }
  const Cells bit = Cells{1} << cell;
  const auto fills = [&](Cells marks) {
    return std::ranges::any_of(
        lines, [&](Cells line) { return (line & bit) != 0 && (marks & line) == line; });
  };
  return (own > 0 && !fills(mine | bit) &&
          colourable(lines, cell + 1, cells, mine | bit, theirs, own - 1, their, budget)) ||
         (their > 0 && !fills(theirs | bit) &&
          colourable(lines, cell + 1, cells, mine, theirs | bit, own, their - 1, budget));
}

// True when every full board of the cube `variant` holds a line, so that no game on it can
// end in a draw: a side sure never to complete a line first then wins. Only cubes are
// asked; a board whose colourings are not settled within kColouringNodes counts as one
// that can be drawn.
bool never_drawn(const Variant& variant, const std::vector<Cells>& lines) {
  if (!variant.cube()) {
    return false;
  }
  const int cells = variant.cells();
  long budget = kColouringNodes;
  return !colourable(lines, 0, cells, 0, 0, (cells + 1) / 2, cells / 2, budget);
}

}  // namespace

// A helper thread's own board, with its own table for the alpha-beta below the proof
// numbers, and its proof search, on the main thread's proof table and crew.
struct MisereProver::Helper {
  Helper(const Variant& variant, int proof_plies, ProofTable* table, Crew* crew)
      : search(variant, true), prover(search, proof_plies, table, crew) {}
  Search search;
  MisereProver prover;
};

MisereProver::MisereProver(Search& search, int proof_plies, int threads)
    : search_(search),
      mirrors_(search.variant(), lines_of(search.variant())),
      never_drawn_(never_drawn(search.variant(), lines_of(search.variant()))),
      proof_plies_(proof_plies),
      frontier_(search.variant().cells() - proof_plies),
      threads_(std::max(threads, 1)) {}

MisereProver::MisereProver(Search& search, int proof_plies, ProofTable* table, Crew* crew)
    : search_(search),
      mirrors_(search.variant(), lines_of(search.variant())),
      never_drawn_(never_drawn(search.variant(), lines_of(search.variant()))),
      proof_plies_(proof_plies),
      frontier_(search.variant().cells() - proof_plies),
      table_(table),
      crew_(crew) {}

MisereProver::~MisereProver() = default;

std::uint64_t MisereProver::key_of(std::uint64_t key, int loser) {
  return key ^ (loser == 0 ? 0 : kLoserKey);
}

MisereProver::Numbers MisereProver::Moves::seen(Numbers numbers) const {
  return winner_moves ? Numbers{numbers.disproof, numbers.proof} : numbers;
}

// The numbers of the moves other than `searched`, as the table has them now that other
// threads may have searched them.
void MisereProver::refresh(Moves& moves, int searched) const {
  for (int index = 0; index < moves.count; ++index) {
    if (index != searched) {
      if (const std::optional<Numbers> known = table_->recall(moves.keys[index])) {
        moves.children[index] = moves.seen(*known);
      }
    }
  }
}

// Whether the loser is sure never to complete a line, whatever is played: it has none
// left that it could complete; or it follows the other side's moves in a mirror (or can
// start to with this move); or, the other side to move and an even number of cells
// empty, each of the loser's lines holds a pair of empty cells, the pairs apart: the
// loser answers each move in a pair (the other cells paired as they come) with the other
// cell of the pair, so that each of its lines gets a mark of the other side.
bool MisereProver::never_loses(bool loser_moves) const {
  const Search::Scan lines = search_.scan();
  if (!(loser_moves ? lines.own_live : lines.their_live)) {
    return true;
  }
  const Cells open = search_.empty();
  if (mirrors_.any() && (loser_moves ? mirrors_.can_mirror(search_.mover(), search_.other(), open)
                                     : mirrors_.mirrored(search_.other(), search_.mover()))) {
    return true;
  }
  return !loser_moves && popcount(open) % 2 == 0 && search_.paired(false);
}

// Whether a side follows the other's moves in a mirror, or can start to with this move when
// it is the side to move (`follower_moves`).
bool MisereProver::follows_mirror(bool follower_moves) const {
  if (!mirrors_.any()) {
    return false;
  }
  return follower_moves ? mirrors_.can_mirror(search_.mover(), search_.other(), search_.empty())
                        : mirrors_.mirrored(search_.other(), search_.mover());
}

// What a position settles before its moves are searched, and else the moves worth
// searching: those that do not complete a line of the side to move, one dead cell for
// all (a cell in no line either side can still complete).
MisereProver::Node MisereProver::expand(int loser) const {
  const Cells open = search_.empty();
  if (open == 0) {
    return {Status::disproved};  // a draw
  }
  const bool loser_moves = search_.turn() == loser;
  const Search::Scan lines = search_.scan();
  const Cells safe = open & ~lines.own_wins;
  if (safe == 0) {
    return {loser_moves ? Status::proved : Status::disproved};
  }
  if (never_loses(loser_moves)) {
    return {Status::disproved};
  }
  if (never_drawn_ && follows_mirror(!loser_moves)) {
    return {Status::proved};  // the other side never completes a line, and one must be
  }
  return {Status::open, Search::one_dead_cell(safe, lines.live_cells)};
}

// Whether the loser loses, by alpha-beta to the end in a window of one point around the
// value that decides it: below a draw for the loser to move, above for its opponent.
// Worth nothing when the search was stopped.
MisereProver::Status MisereProver::searched_through(int loser) {
  const bool loser_moves = search_.turn() == loser;
  const int alpha = loser_moves ? -1 : 0;
  const int score = search_.position_score(Scoring::value, alpha, alpha + 1, kToTheEnd);
  const bool loses = loser_moves ? score <= alpha : score > alpha;
  return loses ? Status::proved : Status::disproved;
}

// The moves in the order tried: the cells in the fewest and emptiest lines first, since
// in misère each mark a side adds to a line that either side can still complete helps
// the other side.
int MisereProver::ordered(Cells cells, std::array<int, kMaxCells>& list) const {
  const int count = search_.order(cells, kNoCell, list);
  // std::reverse(list.begin(), list.begin() + count);
  return count;
}

// A move's numbers before its position is searched, as its side to move sees them: one
// move to find where one serves, and as many as that side has cells that do not complete
// its own line where all must be searched.
MisereProver::Numbers MisereProver::first_numbers(int cell) {
  search_.play(cell);
  const Cells open = search_.empty();
  const auto safe = static_cast<std::uint32_t>(popcount(open & ~search_.own_lines()));
  search_.undo(cell);
  return {1, std::max<std::uint32_t>(safe, 1)};
}

// The search below the position, until its numbers (phi, delta: the proof and disproof
// numbers as the side to move sees them) reach either limit. Returns them as stored.
MisereProver::Numbers MisereProver::search(int loser, std::uint32_t phi_limit,
                                           std::uint32_t delta_limit) {
  search_.count_position();
  const std::uint64_t key = key_of(search_.canonical_key(), loser);
  Moves moves;
  moves.winner_moves = search_.turn() != loser;
  const std::uint64_t before = search_.positions();
  const auto as_numbers = [&](std::uint32_t phi, std::uint32_t delta) {
    return moves.winner_moves ? Numbers{phi, delta} : Numbers{delta, phi};
  };
  // Marked from here on, so that other threads leave the alpha-beta below it to this one.
  const Crew::Busy busy(crew_, key);
  Node node = expand(loser);
  if (node.status == Status::open && popcount(search_.empty()) <= frontier_) {
    node.status = searched_through(loser);
    if (search_.stopped()) {
      return as_numbers(1, 1);
    }
  }
  if (node.status != Status::open) {
    const bool mover_wins = (node.status == Status::proved) == moves.winner_moves;
    const Numbers settled =
        mover_wins ? as_numbers(0, kInfiniteNumber) : as_numbers(kInfiniteNumber, 0);
    table_->store(key, settled, 1);
    return settled;
  }
  moves.count = ordered(node.moves, moves.list);
  for (int index = 0; index < moves.count; ++index) {
    moves.keys[index] = key_of(search_.child_key(moves.list[index]), loser);
    table_->prefetch(moves.keys[index]);
  }
  // A move not searched yet looks the less promising the later it comes in the order.
  for (int index = 0; index < moves.count; ++index) {
    const std::optional<Numbers> known = table_->recall(moves.keys[index]);
    moves.children[index] = known ? moves.seen(*known) : first_numbers(moves.list[index]);
  }
  while (true) {
    const ProofStep next = next_step(moves, phi_limit, crew_, virtual_delta);
    if (depth_ == 0) {
      const Numbers root = as_numbers(next.phi, next.delta);
      search_.report(question_, root.proof, root.disproof);
    }
    if (next.phi >= phi_limit || next.delta >= delta_limit || search_.stopped()) {
      const Numbers numbers = as_numbers(next.phi, next.delta);
      table_->store(key, numbers, search_.positions() - before);
      return numbers;
    }
    const int best = next.best;
    const std::uint32_t child_phi_limit =
        capped_sum(delta_limit - next.delta, moves.children[best].proof);  // delta < its limit
    search_.play(moves.list[best]);
    ++depth_;
    moves.children[best] =
        moves.seen(search(loser, child_phi_limit, child_delta_limit(next.second, phi_limit)));
    --depth_;
    search_.undo(moves.list[best]);
    if (crew_ != nullptr) {
      refresh(moves, best);
    }
  }
}

std::optional<bool> MisereProver::prove(int loser, const char* question) {
  if (table_ == nullptr) {
    own_table_ =
        std::make_unique<ProofTable>(table_bits_.value_or(table_bits(search_.variant().cells())));
    table_ = own_table_.get();
  }
  return threads_ > 1 ? proved_together(loser, question) : proved(loser, question);
}

// prove on this thread alone, or as one of a crew.
std::optional<bool> MisereProver::proved(int loser, const char* question) {
  const std::uint64_t key = key_of(search_.canonical_key(), loser);
  question_ = question;
  depth_ = 0;
  while (!search_.stopped()) {
    const Numbers root = table_->recall(key).value_or(Numbers{});
    search_.report(question, root.proof, root.disproof);
    if (root.proof == 0 || root.disproof == 0) {
      return root.proof == 0;
    }
    static_cast<void>(search(loser, kInfiniteNumber, kInfiniteNumber));
  }
  return std::nullopt;
}

// prove with the helpers searching the same position beside this thread, each within the
// same budget, until this thread has the answer or is stopped. Their positions count as
// this search's.
std::optional<bool> MisereProver::proved_together(int loser, const char* question) {
  if (!own_crew_) {
    own_crew_ = std::make_unique<Crew>();
    crew_ = own_crew_.get();
    for (int helper = 1; helper < threads_; ++helper) {
      helpers_.push_back(std::make_unique<Helper>(search_.variant(), proof_plies_, table_, crew_));
    }
  }
  return crew_->together(search_, *this, helpers_, [loser, question](MisereProver& prover) {
    return prover.proved(loser, question);
  });
}

int MisereProver::proved_move(int loser) {
  const bool loser_moves = search_.turn() == loser;
  const Cells open = search_.empty();
  const Cells safe = open & ~search_.own_lines();
  for (Cells rest = safe; rest != 0; rest &= rest - 1) {
    const int cell = lowest(rest);
    const Numbers child =
        table_->recall(key_of(search_.child_key(cell), loser)).value_or(Numbers{});
    if (loser_moves ? child.disproof == 0 : child.proof == 0) {
      return cell;
    }
  }
  // A value settled before any move was searched (a mirror), or moves the table has lost:
  // each move proved in turn.
  for (Cells rest = safe; rest != 0 && !search_.stopped(); rest &= rest - 1) {
    const int cell = lowest(rest);
    search_.play(cell);
    const std::optional<bool> loses = prove(loser, question_);
    search_.undo(cell);
    if (loses && *loses != loser_moves) {
      return cell;
    }
  }
  return kNoCell;
}

}  // namespace ttt::search
