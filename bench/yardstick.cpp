#include "yardstick.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "symmetry.hpp"

namespace ttt::yardstick {

namespace {

// Values for the side to move.
constexpr int kLoss = -1;
constexpr int kDraw = 0;
constexpr int kWin = 1;
constexpr int kBelowAll = kLoss - 1;

// An entry of the table is two words, X's and O's marks of a canonical position in their
// low bits, and what the search learnt of it in their top byte: the best move and the
// lower bound in X's word, the empty cells and the upper bound in O's. Boards of more
// cells than the low bits hold are searched without the table.
constexpr int kDataShift = 56;
constexpr int kMaxTableCells = kDataShift;
constexpr Cells kMarks = (Cells{1} << kDataShift) - 1;
constexpr int kCountBits = 6;  // a cell (the move) or a count of cells (the empty ones)
constexpr Cells kCountMask = (Cells{1} << kCountBits) - 1;
constexpr int kBoundShift = kDataShift + kCountBits;  // a bound's two bits, as value - kLoss
// Entries per bucket: one kept for the position with the most empty cells met there (the
// largest search to save), one for the latest.
constexpr int kBucket = 2;
// The table has 2^(cells + kTableBitsOverCells) entries, within these bounds: 2^24 entries
// of 16 bytes, 256 MB, from 20 cells up (4 x 5); 16 MB for 4 x 4. A smaller table costs
// far more positions: 5 x 5 takes twice as many in 2^19 entries, misère 4 x 4 with three
// in a row ten times as many in 2^10 as in 2^15.
constexpr int kTableBitsOverCells = 4;
constexpr int kMinTableBits = 10;
constexpr int kMaxTableBits = 24;

constexpr std::uint64_t kSeed = 0x9e3779b97f4a7c15ULL;

int lowest(Cells cells) { return std::countr_zero(cells); }
bool more_than_one(Cells cells) { return (cells & (cells - 1)) != 0; }

// A 64-bit finaliser that spreads every bit of `z` over the whole word.
std::uint64_t mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// What the table knows of a position's value: it lies within [lower, upper].
struct Bounds {
  int lower = kLoss;
  int upper = kWin;
};

struct Entry {
  Cells x = 0;
  Cells o = 0;
};

int empties_of(const Entry& entry) {
  return static_cast<int>((entry.o >> kDataShift) & kCountMask);
}
int move_of(const Entry& entry) { return static_cast<int>((entry.x >> kDataShift) & kCountMask); }
Bounds bounds_of(const Entry& entry) {
  return {static_cast<int>(entry.x >> kBoundShift) + kLoss,
          static_cast<int>(entry.o >> kBoundShift) + kLoss};
}
// Whether `entry` is the position `key`'s; an entry never written has no empty cells.
bool holds(const Entry& entry, Position key) {
  return (entry.x & kMarks) == key.x && (entry.o & kMarks) == key.o && empties_of(entry) != 0;
}

// Writes into `bucket` the bounds and the best move (in the key's frame) of the position
// `key` with `empties` empty cells: over its own entry if it has one, else over the
// latest, or over the one kept for the most empty cells when it has as many or more,
// which then becomes the latest.
void remember(Entry* bucket, Position key, Bounds bounds, int move, int empties) {
  Entry* slot = &bucket[1];
  if (holds(bucket[0], key)) {
    slot = &bucket[0];
  } else if (!holds(bucket[1], key) && empties >= empties_of(bucket[0])) {
    bucket[1] = bucket[0];
    slot = &bucket[0];
  }
  if (holds(*slot, key)) {
    const Bounds known = bounds_of(*slot);
    bounds = {std::max(bounds.lower, known.lower), std::min(bounds.upper, known.upper)};
  }
  slot->x = key.x | static_cast<Cells>(move) << kDataShift |
            static_cast<Cells>(bounds.lower - kLoss) << kBoundShift;
  slot->o = key.o | static_cast<Cells>(empties) << kDataShift |
            static_cast<Cells>(bounds.upper - kLoss) << kBoundShift;
}

class Search {
 public:
  explicit Search(const Variant& variant);

  // The value of the position for the side to move, exact when it lies strictly between
  // alpha and beta, else a bound on the side of the window it fell.
  int negamax(int alpha, int beta);
  [[nodiscard]] std::uint64_t positions() const { return positions_; }

 private:
  // The cells where one move makes a line: the side to move's, and the other side's.
  struct Threats {
    Cells own = 0;
    Cells their = 0;
  };

  [[nodiscard]] int along(int cell) const;
  void rank_cells();
  [[nodiscard]] Threats threats(Cells empty) const;
  void play(int cell);
  void undo(int cell);
  [[nodiscard]] Position canonical(int& frame) const;
  [[nodiscard]] Entry* bucket(Position key);
  int ordered(Cells moves, int first, std::array<int, kMaxCells>& list) const;

  Variant variant_;
  std::vector<Cells> lines_;
  int frames_ = 1;
  Cells full_;
  // Each cell's image under each symmetry, numbered along the board (`along`) so that a
  // board and its transpose key the table alike, as a number and as a bit, and the cell
  // whose image a number is; and the marks' images, kept as the search plays so that the
  // canonical image costs a few comparisons.
  std::array<std::array<int, kMaxCells>, kMaxFrames> image_{};
  std::array<std::array<Cells, kMaxCells>, kMaxFrames> image_bit_{};
  std::array<std::array<int, kMaxCells>, kMaxFrames> preimage_{};
  std::array<Cells, kMaxFrames> x_images_{};
  std::array<Cells, kMaxFrames> o_images_{};
  Cells x_ = 0;
  Cells o_ = 0;
  int marks_ = 0;
  // Cells in their static order, and each cell's group of equals in it.
  std::array<int, kMaxCells> order_{};
  std::array<int, kMaxCells> group_{};
  std::array<std::uint64_t, kMaxCells> history_{};
  std::vector<Entry> table_;
  std::uint64_t bucket_mask_ = 0;
  std::uint64_t positions_ = 0;
};

Search::Search(const Variant& variant)
    : variant_(variant),
      lines_(lines_of(variant)),
      full_(variant.cells() == kMaxCells ? ~Cells{0} : (Cells{1} << variant.cells()) - 1) {
  const int cells = variant.cells();
  const Symmetries symmetries(variant);
  frames_ = symmetries.count();
  for (int frame = 0; frame < frames_; ++frame) {
    for (int cell = 0; cell < cells; ++cell) {
      const int image = along(symmetries.cell_image(frame, cell));
      image_[frame][cell] = image;
      image_bit_[frame][cell] = Cells{1} << image;
      preimage_[frame][image] = cell;
    }
  }
  rank_cells();
  if (cells <= kMaxTableCells) {
    const int bits = std::clamp(cells + kTableBitsOverCells, kMinTableBits, kMaxTableBits);
    table_.resize(std::size_t{1} << bits);
    bucket_mask_ = (std::uint64_t{1} << bits) / kBucket - 1;
  }
}

// The cell's number when the board is read row by row, or column by column when it has
// more rows than columns: the same number for a cell and its image in the transpose.
int Search::along(int cell) const {
  const int row = cell / variant_.columns;
  const int column = cell % variant_.columns;
  return variant_.rows <= variant_.columns ? cell : column * variant_.rows + row;
}

// Orders the cells by the lines through them, most first, then nearest the centre first;
// among cells equal in both, by `along`, so that a board and its transpose search alike.
void Search::rank_cells() {
  const int rows = variant_.rows;
  const int columns = variant_.columns;
  struct Rank {
    int lines;
    int distance;  // squared, in half cells
    int along;
    int cell;
  };
  std::vector<Rank> ranks;
  for (int cell = 0; cell < variant_.cells(); ++cell) {
    const int row = cell / columns;
    const int column = cell % columns;
    const Cells bit = Cells{1} << cell;
    const auto lines = std::count_if(lines_.begin(), lines_.end(),
                                     [bit](Cells line) { return (line & bit) != 0; });
    const int down = 2 * row - (rows - 1);
    const int across = 2 * column - (columns - 1);
    ranks.push_back({static_cast<int>(lines), down * down + across * across, along(cell), cell});
  }
  std::sort(ranks.begin(), ranks.end(), [](const Rank& a, const Rank& b) {
    if (a.lines != b.lines) {
      return a.lines > b.lines;
    }
    return a.distance != b.distance ? a.distance < b.distance : a.along < b.along;
  });
  int group = 0;
  for (std::size_t index = 0; index < ranks.size(); ++index) {
    if (index > 0 && (ranks[index].lines != ranks[index - 1].lines ||
                      ranks[index].distance != ranks[index - 1].distance)) {
      ++group;
    }
    order_[index] = ranks[index].cell;
    group_[ranks[index].cell] = group;
  }
}

Search::Threats Search::threats(Cells empty) const {
  const bool x_moves = marks_ % 2 == 0;
  const Cells own = x_moves ? x_ : o_;
  const Cells their = x_moves ? o_ : x_;
  Threats threats;
  for (const Cells line : lines_) {
    const Cells open = line & empty;
    if (open == 0 || more_than_one(open)) {
      continue;
    }
    if ((line & their) == 0) {
      threats.own |= open;
    } else if ((line & own) == 0) {
      threats.their |= open;
    }
  }
  return threats;
}

void Search::play(int cell) {
  const bool x_moves = marks_ % 2 == 0;
  (x_moves ? x_ : o_) |= Cells{1} << cell;
  auto& images = x_moves ? x_images_ : o_images_;
  for (int frame = 0; frame < frames_; ++frame) {
    images[frame] |= image_bit_[frame][cell];
  }
  ++marks_;
}

void Search::undo(int cell) {
  --marks_;
  const bool x_moved = marks_ % 2 == 0;
  (x_moved ? x_ : o_) ^= Cells{1} << cell;
  auto& images = x_moved ? x_images_ : o_images_;
  for (int frame = 0; frame < frames_; ++frame) {
    images[frame] ^= image_bit_[frame][cell];
  }
}

// The least image of the position (by X's marks, then O's), and in `frame` the symmetry
// that makes it.
Position Search::canonical(int& frame) const {
  frame = 0;
  Position least{x_images_[0], o_images_[0]};
  for (int each = 1; each < frames_; ++each) {
    const Cells x = x_images_[each];
    const Cells o = o_images_[each];
    if (x < least.x || (x == least.x && o < least.o)) {
      least = {x, o};
      frame = each;
    }
  }
  return least;
}

Entry* Search::bucket(Position key) {
  return &table_[(mix(key.x ^ mix(key.o + kSeed)) & bucket_mask_) * kBucket];
}

// The moves in the order they are tried: `first` (the table's move) if it is one of them,
// then the static order, more history first among cells of one group. Returns how many.
int Search::ordered(Cells moves, int first, std::array<int, kMaxCells>& list) const {
  int count = 0;
  if (first != kNoCell && (moves & (Cells{1} << first)) != 0) {
    list[count++] = first;
    moves &= ~(Cells{1} << first);
  }
  const int start = count;
  for (int rank = 0; moves != 0; ++rank) {
    const int cell = order_[rank];
    if ((moves & (Cells{1} << cell)) == 0) {
      continue;
    }
    moves &= ~(Cells{1} << cell);
    int at = count++;
    while (at > start && group_[list[at - 1]] == group_[cell] &&
           history_[list[at - 1]] < history_[cell]) {
      list[at] = list[at - 1];
      --at;
    }
    list[at] = cell;
  }
  return count;
}

int Search::negamax(int alpha, int beta) {
  ++positions_;
  const Cells empty = full_ & ~(x_ | o_);
  if (empty == 0) {
    return kDraw;
  }
  const Threats threats = this->threats(empty);
  Cells moves = empty;
  if (variant_.misere) {
    moves &= ~threats.own;
    if (moves == 0) {
      return kLoss;
    }
  } else if (threats.own != 0) {
    return kWin;
  } else if (threats.their != 0) {
    if (more_than_one(threats.their)) {
      return kLoss;
    }
    moves = threats.their;
  }
  if (!more_than_one(moves)) {
    const int cell = lowest(moves);
    play(cell);
    const int value = -negamax(-beta, -alpha);
    undo(cell);
    return value;
  }

  int frame = 0;
  const Position key = canonical(frame);
  Entry* slots = table_.empty() ? nullptr : bucket(key);
  int lower = kLoss;
  int upper = kWin;
  int first = kNoCell;
  for (int slot = 0; slots != nullptr && slot < kBucket; ++slot) {
    if (holds(slots[slot], key)) {
      const Bounds known = bounds_of(slots[slot]);
      if (known.lower == known.upper || known.lower >= beta) {
        return known.lower;
      }
      if (known.upper <= alpha) {
        return known.upper;
      }
      lower = known.lower;
      upper = known.upper;
      alpha = std::max(alpha, lower);
      beta = std::min(beta, upper);
      first = preimage_[frame][move_of(slots[slot])];
      break;
    }
  }

  // Only the first `count` are read: clearing the rest at every position would cost time.
  std::array<int, kMaxCells> list;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  const int count = ordered(moves, first, list);
  const int empties = variant_.cells() - marks_;
  int best = kBelowAll;
  int best_cell = kNoCell;
  for (int index = 0; index < count; ++index) {
    const int cell = list[index];
    play(cell);
    const int value = -negamax(-beta, -std::max(alpha, best));
    undo(cell);
    if (value > best) {
      best = value;
      best_cell = cell;
      if (best >= beta) {
        history_[cell] += static_cast<std::uint64_t>(empties) * empties;
        break;
      }
    }
  }

  if (slots != nullptr) {
    remember(slots, key,
             Bounds{std::max(lower, best > alpha ? best : kLoss),
                    std::min(upper, best < beta ? best : kWin)},
             image_[frame][best_cell], empties);
  }
  return best;
}

}  // namespace

Outcome solve(const Variant& variant, std::uint64_t* positions) {
  Search search(variant);
  const int value = search.negamax(kLoss, kWin);
  if (positions != nullptr) {
    *positions = search.positions();
  }
  if (value == kDraw) {
    return Outcome::draw;
  }
  return value == kWin ? Outcome::x_wins : Outcome::o_wins;
}

}  // namespace ttt::yardstick
