#include "solver_search.hpp"

#include <algorithm>
#include <bit>

namespace ttt::search {

namespace {

constexpr std::uint64_t kDistanceKey = 0x9e3779b97f4a7c15ULL;  // keeps the two scorings apart
constexpr std::uint64_t kCheckEvery = 1023;  // positions between looks at the clock and flag
constexpr auto kReportEvery = std::chrono::seconds(1);

std::uint64_t split_mix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

int popcount(Cells cells) { return std::popcount(cells); }
int lowest(Cells cells) { return std::countr_zero(cells); }

// The images of a cell under the board's symmetries: the four that keep any rectangle,
// and on a square board their transposes too.
int symmetry_count(const Variant& v) { return v.rows == v.columns ? 8 : 4; }

int image(const Variant& v, int frame, int cell) {
  int row = cell / v.columns;
  int column = cell % v.columns;
  if ((frame & 1) != 0) {
    row = v.rows - 1 - row;
  }
  if ((frame & 2) != 0) {
    column = v.columns - 1 - column;
  }
  if ((frame & 4) != 0) {
    std::swap(row, column);
  }
  return row * v.columns + column;
}

// Buckets of the table, as a power of two: 2 MB for boards of at most 16 cells, 32 MB up
// to 25, 64 MB above.
int table_bits(int cells) {
  if (cells <= 16) {
    return 16;
  }
  return cells <= 25 ? 20 : 21;
}

}  // namespace

Table::Table(int bits) : buckets_(std::size_t{1} << bits), mask_((std::uint64_t{1} << bits) - 1) {}

const Table::Entry* Table::find(std::uint64_t key) const {
  for (const Entry& entry : buckets_[key & mask_]) {
    if (entry.key == key && entry.bound != Bound::none) {
      return &entry;
    }
  }
  return nullptr;
}

void Table::store(const Entry& entry) {
  auto& bucket = buckets_[entry.key & mask_];
  if (bucket[0].key == entry.key || entry.depth >= bucket[0].depth ||
      bucket[0].bound == Bound::none) {
    if (bucket[0].key != entry.key) {
      bucket[1] = bucket[0];  // the deeper result it replaces stays a while longer
    }
    bucket[0] = entry;
    return;
  }
  bucket[1] = entry;
}

void Table::clear() { std::ranges::fill(buckets_, std::array<Entry, 2>{}); }

Search::Search(const Variant& variant, bool use_table)
    : variant_(variant), lines_(lines_of(variant)), frames_(symmetry_count(variant)) {
  const int cells = variant.cells();
  full_ = cells == kMaxCells ? ~Cells{0} : (Cells{1} << cells) - 1;
  for (const Cells line : lines_) {
    for (Cells rest = line; rest != 0; rest &= rest - 1) {
      lines_through_[lowest(rest)].push_back(line);
    }
  }
  std::uint64_t seed = 0x7474742d736f6c76ULL;
  std::array<std::array<std::uint64_t, kMaxCells>, 2> base{};
  for (auto& side : base) {
    for (auto& value : side) {
      value = split_mix(seed);
    }
  }
  for (int frame = 0; frame < frames_; ++frame) {
    for (int cell = 0; cell < cells; ++cell) {
      const int to = image(variant, frame, cell);
      map_[frame][cell] = to;
      back_[frame][to] = cell;
      zobrist_[frame][0][cell] = base[0][to];
      zobrist_[frame][1][cell] = base[1][to];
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
  for (int cell = 0; cell < variant_.cells(); ++cell) {
    const Cells bit = Cells{1} << cell;
    if ((position.x & bit) != 0 || (position.o & bit) != 0) {
      // Marks are replayed in turn order only as far as the side is concerned.
      const bool is_x = (position.x & bit) != 0;
      const int side = is_x ? 0 : 1;
      (is_x ? x_ : o_) |= bit;
      ++marks_;
      for (int frame = 0; frame < frames_; ++frame) {
        hash_[frame] ^= zobrist_[frame][side][cell];
      }
    }
  }
}

void Search::begin(const Limit& limit) {
  limit_ = limit;
  positions_ = 0;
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
  if (!limit_.budget.deadline && limit_.progress == nullptr) {
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  if (limit_.budget.deadline && now >= *limit_.budget.deadline) {
    stopped_ = true;
  }
  if (limit_.progress != nullptr && now - last_report_ >= kReportEvery) {
    last_report_ = now;
    limit_.progress(positions_, limit_.context);
  }
}

void Search::play(int cell) {
  const int side = marks_ % 2;
  (side == 0 ? x_ : o_) |= Cells{1} << cell;
  ++marks_;
  for (int frame = 0; frame < frames_; ++frame) {
    hash_[frame] ^= zobrist_[frame][side][cell];
  }
}

void Search::undo(int cell) {
  --marks_;
  const int side = marks_ % 2;
  (side == 0 ? x_ : o_) &= ~(Cells{1} << cell);
  for (int frame = 0; frame < frames_; ++frame) {
    hash_[frame] ^= zobrist_[frame][side][cell];
  }
}

// The key of the position's canonical image (the frame whose hash is least), so that
// every symmetric image of a position shares one entry of the table.
std::uint64_t Search::key(Scoring scoring, int& frame) const {
  frame = 0;
  for (int f = 1; f < frames_; ++f) {
    if (hash_[f] < hash_[frame]) {
      frame = f;
    }
  }
  return hash_[frame] ^ (scoring == Scoring::distance ? kDistanceKey : 0);
}

int Search::win_score(Scoring scoring, int marks) const {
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
  for (const Cells line : lines_) {
    const int mine = popcount(line & own);
    const int theirs = popcount(line & their);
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
  const Cells own = mover();
  const Cells their = other();
  int total = 0;
  for (const Cells line : lines_) {
    const int mine = popcount(line & own);
    const int theirs = popcount(line & their);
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
  const Cells own = mover();
  const Cells their = other();
  std::array<int, kMaxCells> weight{};
  const int side = marks_ % 2;
  int count = 0;
  for (Cells rest = cells; rest != 0; rest &= rest - 1) {
    const int cell = lowest(rest);
    int w = history_[side][cell];
    for (const Cells line : lines_through_[cell]) {
      const int mine = popcount(line & own);
      const int theirs = popcount(line & their);
      if (theirs == 0) {
        w += 1 << (3 * mine);
      }
      if (mine == 0) {
        w += 1 << (3 * theirs);
      }
    }
    weight[cell] = cell == first ? (1 << 30) : w;
    out[count++] = cell;
  }
  std::stable_sort(out.begin(), out.begin() + count,
                   [&](int a, int b) { return weight[a] > weight[b]; });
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
// chosen greedily, each covering as many lines as it can: a pairing missed only costs
// a search.
bool Search::paired(bool attacker_moves) const {
  const Cells attacker = attacker_moves ? mover() : other();
  const Cells defender = attacker_moves ? other() : mover();
  const int empties = std::popcount(empty());
  const int moves = attacker_moves ? (empties + 1) / 2 : empties / 2;
  std::array<Cells, kMaxLines> open{};
  int count = 0;
  for (const Cells line : lines_) {
    if ((line & defender) == 0 && variant_.line - popcount(line & attacker) <= moves) {
      open[count++] = line & ~attacker;
    }
  }
  // The lines with fewest empty cells have fewest pairs to choose from: they go first.
  std::sort(open.begin(), open.begin() + count,
            [](Cells a, Cells b) { return std::popcount(a) < std::popcount(b); });
  Cells used = 0;
  for (int index = 0; index < count; ++index) {
    if (open[index] == 0) {
      continue;  // covered by an earlier pair
    }
    const Cells pair = best_pair(open[index] & ~used, open, count);
    if (pair == 0) {
      return false;
    }
    used |= pair;
    for (int other = index; other < count; ++other) {
      if ((open[other] & pair) == pair) {
        open[other] = 0;
      }
    }
  }
  return true;
}

// Of the cells `free`, the pair that lies in most of the lines still uncovered; 0 when
// there are fewer than two.
Cells Search::best_pair(Cells free, const std::array<Cells, kMaxLines>& open, int count) {
  Cells best = 0;
  int most = 0;
  for (Cells first = free; first != 0; first &= first - 1) {
    const Cells a = first & (~first + 1);
    for (Cells second = first & (first - 1); second != 0; second &= second - 1) {
      const Cells pair = a | (second & (~second + 1));
      int covered = 0;
      for (int index = 0; index < count; ++index) {
        covered += (open[index] & pair) == pair ? 1 : 0;
      }
      if (covered > most) {
        most = covered;
        best = pair;
      }
    }
  }
  return best;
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

int Search::score(Scoring scoring, int alpha, int beta, int depth) {
  return negamax(scoring, alpha, beta, depth);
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
  const Scan lines = scan();
  Cells moves = open;
  if (!variant_.misere) {
    // A line made at once wins as soon as any can; two lines the other side can make
    // at once cannot both be blocked; one must be blocked.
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
  } else {
    // A cell that completes one's own line loses at once: played only when all do.
    moves = open & ~lines.own_wins;
    if (moves == 0) {
      return -win_score(scoring, marks_ + 1);
    }
  }
  // Lines no one can complete any more make a draw; if only one side can complete one,
  // the other cannot be the one to make it.
  if (!lines.own_live && !lines.their_live) {
    return 0;
  }
  const bool own_cannot_gain = variant_.misere ? !lines.their_live : !lines.own_live;
  const bool own_cannot_lose = variant_.misere ? !lines.own_live : !lines.their_live;
  if (alpha >= 0 && (own_cannot_gain || (!variant_.misere && paired(true)))) {
    return 0;
  }
  if (beta <= 0 && (own_cannot_lose || (!variant_.misere && paired(false)))) {
    return 0;
  }
  moves = one_dead_cell(moves, lines.live_cells);
  depth = std::min(depth, popcount(open));
  if (depth == 0) {
    return guess();
  }
  return searched(scoring, alpha, beta, depth, moves);
}

// The moves of a position, tried in order after a look in the table; the result goes
// back into the table. The table saves searching a position, or one of its symmetric
// images, twice; its best move, tried first, saves most of the rest.
int Search::searched(Scoring scoring, int alpha, int beta, int depth, Cells moves) {
  int frame = 0;
  std::uint64_t hash = 0;
  int first = kNone;
  Table* table = table_.empty() ? nullptr : &table_.front();
  if (table != nullptr) {
    hash = key(scoring, frame);
    if (const Table::Entry* entry = table->find(hash)) {
      if (entry->move != kNone) {
        first = back_[frame][entry->move];
      }
      if (entry->depth >= depth) {
        const int stored = entry->score;
        if (entry->bound == Table::Bound::exact ||
            (entry->bound == Table::Bound::lower && stored >= beta) ||
            (entry->bound == Table::Bound::upper && stored <= alpha)) {
          return stored;
        }
      }
    }
  }
  std::array<int, kMaxCells> list{};
  if (first != kNone && ((moves >> first) & 1) == 0) {
    first = kNone;  // the table's move is not among the moves that need trying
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
  if (table != nullptr) {
    Table::Entry entry;
    entry.key = hash;
    entry.score = static_cast<std::int16_t>(best);
    entry.depth = static_cast<std::uint8_t>(depth);
    entry.bound = best <= original_alpha ? Table::Bound::upper
                  : best >= beta         ? Table::Bound::lower
                                         : Table::Bound::exact;
    entry.move = static_cast<std::int8_t>(map_[frame][best_move]);
    table->store(entry);
  }
  return best;
}

}  // namespace ttt::search
