#include "solver_search.hpp"

#include <algorithm>
#include <bit>
#include <numeric>
#include <optional>

#include "scores.hpp"
#include "solver_pairing.hpp"

namespace ttt::search {

namespace {

constexpr std::uint64_t kDistanceKey = 0x9e3779b97f4a7c15ULL;  // keeps the two scorings apart
// Positions between looks at the clock and the flag, less one: few enough that a run of
// slow positions (a fresh table's first writes fault its pages in) stays well within the
// time a reply may overrun, many enough that the clock costs nothing to speak of.
constexpr std::uint64_t kCheckEvery = 63;
constexpr auto kReportEvery = std::chrono::seconds(1);

std::uint64_t split_mix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

int lowest(Cells cells) { return std::countr_zero(cells); }

// On a cube, positions of at most this many marks are keyed by their canonical image among
// all the cube's symmetries (192 on 4 x 4 x 4 with four), the deeper ones by themselves:
// symmetric images meet mostly near the root, and keeping every frame's hash deeper would
// cost each position far more than the images it finds save.
constexpr int kCubeKeyedMarks = 4;

// Buckets of the table, as a power of two: 2 MB for boards of at most 16 cells, 64 MB
// above (pages the search never writes cost nothing).
int table_bits(int cells) { return cells <= kMaxCountedCells ? 16 : 21; }

}  // namespace

Search::Search(const Variant& variant, bool use_table)
    : variant_(variant),
      lines_(lines_of(variant)),
      symmetries_(variant),
      frames_(symmetries_.count()),
      keyed_marks_(variant.cube() ? kCubeKeyedMarks : kMaxCells),
      mirrors_(variant, lines_) {
  const int cells = variant.cells();
  full_ = cells == kMaxCells ? ~Cells{0} : (Cells{1} << cells) - 1;
  for (int index = 0; index < static_cast<int>(lines_.size()); ++index) {
    for (Cells rest = lines_[index]; rest != 0; rest &= rest - 1) {
      lines_through_[lowest(rest)].push_back(index);
      reach_[lowest(rest)] |= lines_[index];
    }
  }
  lines_apart_ = std::ranges::all_of(lines_, [&](Cells line) {
    return std::ranges::all_of(
        lines_, [&](Cells other) { return other == line || popcount(other & line) <= 1; });
  });
  std::uint64_t seed = 0x7474742d736f6c76ULL;
  std::array<std::array<std::uint64_t, kMaxCells>, 2> base{};
  for (auto& side : base) {
    for (auto& value : side) {
      value = split_mix(seed);
    }
  }
  for (int frame = 0; frame < frames_; ++frame) {
    for (int cell = 0; cell < cells; ++cell) {
      const int to = symmetries_.cell_image(frame, cell);
      zobrist_[0][cell][frame] = base[0][to];
      zobrist_[1][cell][frame] = base[1][to];
    }
  }
  if (use_table) {
    table_.emplace_back(table_bits(cells));
  }
}

void Search::set(Position position) {
  x_ = 0;
  o_ = 0;
  marks_ = 0;
  hash_.fill(0);
  history_ = {};
  count_ = {};
  for (int cell = 0; cell < variant_.cells(); ++cell) {
    const Cells bit = Cells{1} << cell;
    if ((position.x & bit) != 0 || (position.o & bit) != 0) {
      // Marks are replayed in turn order only as far as the side is concerned.
      const bool is_x = (position.x & bit) != 0;
      const int side = is_x ? 0 : 1;
      (is_x ? x_ : o_) |= bit;
      ++marks_;
      for (const int line : lines_through_[cell]) {
        ++count_[side][line];
      }
      for (int frame = 0; frame < frames_; ++frame) {
        hash_[frame] ^= zobrist_[side][cell][frame];
      }
    }
  }
}

void Search::begin(const Limit& limit) {
  limit_ = limit;
  progress_ = {};
  positions_ = 0;
  flushed_ = 0;
  stopped_ = false;
  started_ = std::chrono::steady_clock::now();
  last_report_ = started_;
}

void Search::count_position() {
  ++positions_;
  if ((positions_ & kCheckEvery) != 0) {
    return;
  }
  if (limit_.budget.stop != nullptr && limit_.budget.stop->load(std::memory_order_relaxed)) {
    stopped_ = true;
  }
  if (limit_.helps != nullptr) {
    flush();
    stopped_ = stopped_ || limit_.helps->done.load(std::memory_order_relaxed);
  }
  if (!limit_.budget.deadline && limit_.progress == nullptr) {
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  if (limit_.budget.deadline && now >= *limit_.budget.deadline) {
    stopped_ = true;
  }
  if (limit_.progress != nullptr && now - last_report_ >= kReportEvery) {
    last_report_ = now;
    progress_.positions = positions_;
    if (team_ != nullptr) {
      progress_.positions += team_->positions.load(std::memory_order_relaxed);
    }
    limit_.progress(progress_, limit_.context);
  }
}

void Search::flush() {
  if (limit_.helps != nullptr) {
    limit_.helps->positions.fetch_add(positions_ - flushed_, std::memory_order_relaxed);
    flushed_ = positions_;
  }
}

void Search::play(int cell) {
  const int side = marks_ % 2;
  (side == 0 ? x_ : o_) |= Cells{1} << cell;
  ++marks_;
  for (const int line : lines_through_[cell]) {
    ++count_[side][line];
  }
  const int frames = keyed_frames(marks_);
  for (int frame = 0; frame < frames; ++frame) {
    hash_[frame] ^= zobrist_[side][cell][frame];
  }
}

void Search::undo(int cell) {
  const int frames = keyed_frames(marks_);
  --marks_;
  const int side = marks_ % 2;
  (side == 0 ? x_ : o_) &= ~(Cells{1} << cell);
  for (const int line : lines_through_[cell]) {
    --count_[side][line];
  }
  for (int frame = 0; frame < frames; ++frame) {
    hash_[frame] ^= zobrist_[side][cell][frame];
  }
}

// The key of the position's canonical image (the frame whose hash is least), so that
// every symmetric image of a position shares one entry of the table.
std::uint64_t Search::key(Scoring scoring, int& frame) const {
  frame = 0;
  const int frames = keyed_frames(marks_);
  for (int f = 1; f < frames; ++f) {
    if (hash_[f] < hash_[frame]) {
      frame = f;
    }
  }
  return hash_[frame] ^ (scoring == Scoring::distance ? kDistanceKey : 0);
}

void Search::report(const char* question, std::uint64_t proof, std::uint64_t disproof) {
  progress_.question = question;
  progress_.proof = proof;
  progress_.disproof = disproof;
}

std::uint64_t Search::canonical_key() const {
  int frame = 0;
  return key(Scoring::value, frame);
}

std::uint64_t Search::child_key(int cell) const {
  const int side = marks_ % 2;
  std::uint64_t least = ~std::uint64_t{0};
  const int frames = keyed_frames(marks_ + 1);
  for (int frame = 0; frame < frames; ++frame) {
    least = std::min(least, hash_[frame] ^ zobrist_[side][cell][frame]);
  }
  return least;
}

Cells Search::open_cells(int side, int marks) const {
  const auto& own = count_[side];
  const auto& their = count_[1 - side];
  const Cells taken = x_ | o_;
  Cells cells = 0;
  for (int index = 0; index < static_cast<int>(lines_.size()); ++index) {
    if (own[index] == marks && their[index] == 0) {
      cells |= lines_[index];
    }
  }
  return cells & ~taken;
}

Search::Fours Search::fours() const {
  const int need = variant_.line;
  const auto& own = count_[marks_ % 2];
  const auto& their = count_[1 - marks_ % 2];
  Fours found;
  for (int index = 0; index < static_cast<int>(lines_.size()); ++index) {
    const int mine = own[index];
    const int theirs = their[index];
    if (theirs == 0) {
      if (mine == need - 1) {
        found.own_wins |= lines_[index];
      } else if (mine == need - 2) {
        found.own_fours |= lines_[index];
      }
    } else if (mine == 0 && theirs == need - 1) {
      found.their_wins |= lines_[index];
    }
  }
  const Cells open = empty();
  found.own_wins &= open;
  found.their_wins &= open;
  found.own_fours &= open;
  return found;
}

Cells Search::wins_through(int cell, int side) const {
  const int need = variant_.line;
  const Cells found = std::accumulate(lines_through_[cell].begin(), lines_through_[cell].end(),
                                      Cells{0}, [&](Cells cells, int line) {
                                        const bool win = count_[side][line] == need - 1 &&
                                                         count_[1 - side][line] == 0;
                                        return win ? cells | lines_[line] : cells;
                                      });
  return found & empty();
}

Cells Search::lines_through(int cell, int side, int marks) const {
  return std::accumulate(lines_through_[cell].begin(), lines_through_[cell].end(), Cells{0},
                         [&](Cells cells, int line) {
                           const bool open =
                               count_[1 - side][line] == 0 && count_[side][line] >= marks;
                           return open ? cells | lines_[line] : cells;
                         });
}

int Search::win_score(Scoring scoring, int marks) {
  return scoring == Scoring::distance ? kDistanceBase - marks : kValueWin;
}

Search::Scan Search::scan() const {
  Scan scan;
  const Cells own = mover();
  const Cells their = other();
  const int empties = popcount(empty());
  const int own_moves = (empties + 1) / 2;  // marks each side can still place
  const int their_moves = empties / 2;
  const int need = variant_.line;
  const auto& mine_in = count_[marks_ % 2];
  const auto& theirs_in = count_[1 - marks_ % 2];
  for (int index = 0; index < static_cast<int>(lines_.size()); ++index) {
    const Cells line = lines_[index];
    const int mine = mine_in[index];
    const int theirs = theirs_in[index];
    if (theirs == 0) {
      if (need - mine <= own_moves) {
        scan.own_live = true;
        scan.live_cells |= line;
      }
      if (mine == need - 1) {
        scan.own_wins |= line & ~own;
      }
    }
    if (mine == 0) {
      if (need - theirs <= their_moves) {
        scan.their_live = true;
        scan.live_cells |= line;
      }
      if (theirs == need - 1) {
        scan.their_wins |= line & ~their;
      }
    }
  }
  return scan;
}

Cells Search::own_lines() const { return scan().own_wins; }
Cells Search::their_lines() const { return scan().their_wins; }

// A guess at a position the depth limit cut off: open lines weigh by the marks in them,
// for the side to move and against it; in misère the weights turn around.
int Search::guess() const {
  const auto& mine_in = count_[marks_ % 2];
  const auto& theirs_in = count_[1 - marks_ % 2];
  int total = 0;
  for (int index = 0; index < static_cast<int>(lines_.size()); ++index) {
    const int mine = mine_in[index];
    const int theirs = theirs_in[index];
    if (theirs == 0 && mine > 0) {
      total += 1 << (2 * mine);
    } else if (mine == 0 && theirs > 0) {
      total -= 1 << (2 * theirs);
    }
  }
  if (variant_.misere) {
    total = -total;
  }
  return std::clamp(total / 4, -(kGuessLimit - 1), kGuessLimit - 1);
}

int Search::order(Cells cells, int first, std::array<int, kMaxCells>& out) const {
  // A line weighs by the marks in it, for whichever side alone can still complete it.
  const int side = marks_ % 2;
  std::array<int, kMaxLines> line_weight{};
  for (int index = 0; index < static_cast<int>(lines_.size()); ++index) {
    const int mine = count_[side][index];
    const int theirs = count_[1 - side][index];
    line_weight[index] = (theirs == 0 ? 1 << (3 * mine) : 0) + (mine == 0 ? 1 << (3 * theirs) : 0);
  }
  std::array<int, kMaxCells> weight{};
  int count = 0;
  for (Cells rest = cells; rest != 0; rest &= rest - 1) {
    const int cell = lowest(rest);
    const int w = std::accumulate(lines_through_[cell].begin(), lines_through_[cell].end(),
                                  history_[side][cell],
                                  [&](int sum, int line) { return sum + line_weight[line]; });
    weight[cell] = cell == first ? (1 << 30) : w;
    // Sorted as they come, heaviest first, equals in the order of the cells.
    int at = count++;
    for (; at > 0 && weight[out[at - 1]] < weight[cell]; --at) {
      out[at] = out[at - 1];
    }
    out[at] = cell;
  }
  return count;
}

// A cell in no line that either side can still complete is as good as any other such
// cell: trying one of them saves trying the rest.
Cells Search::one_dead_cell(Cells moves, Cells live_cells) {
  const Cells dead = moves & ~live_cells;
  return dead == 0 ? moves : (moves & live_cells) | (dead & (~dead + 1));
}

// Whether the defender can answer every move of the attacker in a pair of empty cells
// so that each line the attacker could still complete holds a pair: then the attacker
// never completes one, and the search of a drawn position can stop. The pairs are
// looked for by a short search: a pairing missed only costs a search of the moves.
bool Search::paired(bool attacker_moves, Cells* pairs) const {
  const Cells attacker = attacker_moves ? mover() : other();
  const int empties = popcount(empty());
  const int moves = attacker_moves ? (empties + 1) / 2 : empties / 2;
  const int attacker_side = attacker_moves ? marks_ % 2 : 1 - marks_ % 2;
  std::array<Cells, kMaxLines> open{};
  int count = 0;
  Cells cells = 0;
  for (int index = 0; index < static_cast<int>(lines_.size()); ++index) {
    if (count_[1 - attacker_side][index] == 0 &&
        variant_.line - count_[attacker_side][index] <= moves) {
      open[count++] = lines_[index] & ~attacker;
      cells |= lines_[index] & ~attacker;
    }
  }
  // Where no two lines share two cells, a pair covers one line alone: too few cells for a
  // pair each settle it at once.
  if (lines_apart_ && 2 * count > popcount(cells)) {
    return false;
  }
  return pairing_found(open, count, pairs);
}

Cells Search::winning_line(int cell, int side) const {
  const int need = variant_.line;
  const auto& through = lines_through_[cell];
  const auto found = std::find_if(through.begin(), through.end(), [&](int line) {
    return count_[side][line] == need - 1 && count_[1 - side][line] == 0;
  });
  return found == through.end() ? 0 : lines_[*found];
}

Cells Search::blocking_cells(int attacker, bool attacker_moves, Cells pairs) const {
  const Cells defender = attacker == 0 ? o_ : x_;
  const Cells open = empty();
  const int empties = popcount(open);
  const int moves = attacker_moves ? (empties + 1) / 2 : empties / 2;
  Cells cells = pairs;
  for (int index = 0; index < static_cast<int>(lines_.size()); ++index) {
    const Cells blockers = lines_[index] & defender;
    if (blockers != 0) {
      cells |= blockers & (~blockers + 1);
    } else if (variant_.line - count_[attacker][index] > moves) {
      cells |= lines_[index] & open;
    }
  }
  return cells;
}

Cells Search::closed_zone(Cells zone, int attacker) const {
  const Cells open = empty();
  for (int index = 0; index < static_cast<int>(lines_.size()); ++index) {
    if (count_[1 - attacker][index] != 0) {
      continue;
    }
    const Cells cells = lines_[index] & open;
    if ((cells & ~zone) == 0) {
      continue;
    }
    for (Cells rest = cells & ~zone; popcount(cells & zone) < 2 && rest != 0; rest &= rest - 1) {
      zone |= rest & (~rest + 1);
    }
  }
  return zone;
}

int Search::canonical_frame() const {
  int frame = 0;
  static_cast<void>(key(Scoring::value, frame));
  return frame;
}

int Search::child_frame(int cell) const {
  const int side = marks_ % 2;
  int least = 0;
  const int frames = keyed_frames(marks_ + 1);
  for (int frame = 1; frame < frames; ++frame) {
    if ((hash_[frame] ^ zobrist_[side][cell][frame]) <
        (hash_[least] ^ zobrist_[side][cell][least])) {
      least = frame;
    }
  }
  return least;
}

Cells Search::image(int frame, Cells cells) const {
  return frame == 0 ? cells : symmetries_.image(frame, cells);
}

Cells Search::preimage(int frame, Cells cells) const {
  if (frame == 0) {
    return cells;
  }
  Cells seen = 0;
  for (; cells != 0; cells &= cells - 1) {
    seen |= Cells{1} << symmetries_.cell_preimage(frame, lowest(cells));
  }
  return seen;
}

int Search::move_score(Scoring scoring, int cell, int alpha, int beta, int depth) {
  const Cells bit = Cells{1} << cell;
  const bool completes = (own_lines() & bit) != 0;
  if (completes) {
    const int win = win_score(scoring, marks_ + 1);
    return variant_.misere ? -win : win;
  }
  play(cell);
  const int score = -negamax(scoring, -beta, -alpha, depth - 1);
  undo(cell);
  return score;
}

int Search::position_score(Scoring scoring, int alpha, int beta, int depth) {
  return negamax(scoring, alpha, beta, depth);
}

// Immediate lines: a line made at once wins as soon as any can; two lines the other side
// can make at once cannot both be blocked; one must be blocked. In misère a cell that
// completes one's own line loses at once: played only when all do. Returns the score
// when that settles the position, else narrows `moves` to the cells worth trying.
std::optional<int> Search::forced(Scoring scoring, const Scan& lines, Cells& moves) const {
  const Cells open = moves;
  if (variant_.misere) {
    moves = open & ~lines.own_wins;
    if (moves == 0) {
      return -win_score(scoring, marks_ + 1);
    }
    return std::nullopt;
  }
  if ((lines.own_wins & open) != 0) {
    return win_score(scoring, marks_ + 1);
  }
  const Cells threats = lines.their_wins & open;
  if (popcount(threats) >= 2) {
    return -win_score(scoring, marks_ + 2);
  }
  if (threats != 0) {
    moves = threats;
  }
  return std::nullopt;
}

// Alpha-beta negamax over a position that holds no line. The refinements before the
// moves each settle a position without searching its moves.
int Search::negamax(Scoring scoring, int alpha, int beta, int depth) {
  count_position();
  if (stopped_) {
    return 0;
  }
  const Cells open = empty();
  if (open == 0) {
    return 0;
  }
  // The table is looked in only after the checks below: its bucket loads meanwhile.
  int frame = 0;
  const std::uint64_t hash = table_.empty() ? 0 : key(scoring, frame);
  if (!table_.empty()) {
    table_.front().prefetch(hash);
  }
  const Scan lines = scan();
  Cells moves = open;
  if (const std::optional<int> settled = forced(scoring, lines, moves)) {
    return *settled;
  }
  depth = std::min(depth, popcount(open));
  if (drawn_enough(lines, alpha, beta, depth == popcount(open))) {
    return 0;
  }
  moves = one_dead_cell(moves, lines.live_cells);
  if (depth == 0) {
    return guess();
  }
  return searched(scoring, {hash, frame}, alpha, beta, depth, moves);
}

// Whether the position is settled within the window (alpha, beta) by a bound of a draw:
// the side to move needs more than a draw (alpha >= 0) and cannot gain one, or needs less
// (beta <= 0) and cannot lose. `to_the_end`: the search goes to the end of the game from
// here, where looking for pairs pays (a guess costs less).
bool Search::drawn_enough(const Scan& lines, int alpha, int beta, bool to_the_end) const {
  // Lines no one can complete any more make a draw; if only one side can complete one,
  // the other cannot be the one to make it.
  if (!lines.own_live && !lines.their_live) {
    return true;
  }
  const bool own_cannot_gain = variant_.misere ? !lines.their_live : !lines.own_live;
  const bool own_cannot_lose = variant_.misere ? !lines.own_live : !lines.their_live;
  const bool pairs = !variant_.misere && to_the_end;
  // In misère a side that can follow the other's moves in a mirror never loses.
  const bool mirrors = variant_.misere && mirrors_.any();
  if (alpha >= 0 && (own_cannot_gain || (pairs && paired(true)) ||
                     (mirrors && mirrors_.mirrored(other(), mover())))) {
    return true;
  }
  return beta <= 0 && (own_cannot_lose || (pairs && paired(false)) ||
                       (mirrors && mirrors_.can_mirror(mover(), other(), empty())));
}

// The table's word on a position searched before (or a symmetric image of it, seen in
// `frame`): its score when that settles the window, and its best move in `first`.
std::optional<int> Search::recall(std::uint64_t hash, int frame, int alpha, int beta, int depth,
                                  int& first) const {
  const std::optional<Table::Entry> entry =
      table_.empty() ? std::nullopt : table_.front().find(hash);
  if (!entry) {
    return std::nullopt;
  }
  if (entry->move != kNoCell) {
    first = symmetries_.cell_preimage(frame, entry->move);
  }
  if (entry->depth < depth) {
    return std::nullopt;
  }
  const int stored = entry->score;
  if (entry->bound == Table::Bound::exact ||
      (entry->bound == Table::Bound::lower && stored >= beta) ||
      (entry->bound == Table::Bound::upper && stored <= alpha)) {
    return stored;
  }
  return std::nullopt;
}

// The moves of a position, tried in order after a look in the table; the result goes
// back into the table. The table saves searching a position, or one of its symmetric
// images, twice; its best move, tried first, saves most of the rest.
int Search::searched(Scoring scoring, Key key, int alpha, int beta, int depth, Cells moves) {
  const auto [hash, frame] = key;
  int first = kNoCell;
  if (const std::optional<int> known = recall(hash, frame, alpha, beta, depth, first)) {
    return *known;
  }
  std::array<int, kMaxCells> list{};
  if (first != kNoCell && ((moves >> first) & 1) == 0) {
    first = kNoCell;  // the table's move is not among the moves that need trying
  }
  const int count = order(moves, first, list);
  const int original_alpha = alpha;
  int best = -kInfinity;
  int best_move = list[0];
  for (int index = 0; index < count; ++index) {
    const int cell = list[index];
    play(cell);
    const int score = -negamax(scoring, -beta, -alpha, depth - 1);
    undo(cell);
    if (stopped_) {
      return 0;
    }
    if (score > best) {
      best = score;
      best_move = cell;
    }
    if (best > alpha) {
      alpha = best;
    }
    if (alpha >= beta) {
      history_[marks_ % 2][cell] += depth * depth;
      break;
    }
  }
  if (!table_.empty()) {
    Table::Entry entry;
    entry.key = hash;
    entry.score = static_cast<std::int16_t>(best);
    entry.depth = static_cast<std::uint8_t>(depth);
    entry.bound = best <= original_alpha ? Table::Bound::upper
                  : best >= beta         ? Table::Bound::lower
                                         : Table::Bound::exact;
    entry.move = static_cast<std::int8_t>(symmetries_.cell_image(frame, best_move));
    table_.front().store(entry);
  }
  return best;
}

}  // namespace ttt::search
