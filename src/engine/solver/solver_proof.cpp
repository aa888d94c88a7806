#include "solver_proof.hpp"

#include <algorithm>
#include <bit>

#include "scores.hpp"

namespace ttt::search {

namespace {

constexpr std::uint64_t kAttackerKey = 0x2545f4914f6cdd1dULL;  // keeps the two questions apart
constexpr int kProbe = 4;                                      // entries looked at for a key

// Positions between two looks, by a thread of a crew, at whether another thread has
// settled a position on its way from the root (a power of two).
constexpr std::uint64_t kLookUpEvery = 64;

int lowest(Cells cells) { return std::countr_zero(cells); }

// Every cell of the board: the zone of a disproof that cuts no move.
Cells whole_board(const Search& search) {
  const Position position = search.position();
  return search.empty() | position.x | position.o;
}

// Entries of the table, as a power of two: more for the larger boards.
int table_bits(int cells) {
  return cells <= kMaxCountedCells ? 14 : cells <= kMaxSearchedCells ? 18 : 21;
}

// A move's delta as the move's choice sees it while `busy` threads search the move's
// position: grown by half again, and one, for each, so that another thread goes elsewhere
// unless that is much farther from a proof.
std::uint32_t virtual_delta(std::uint32_t delta, std::uint32_t busy) {
  const std::uint64_t grown = std::uint64_t{delta} + std::uint64_t{busy} * (delta / 2 + 1);
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(grown, kInfiniteNumber - 1));
}

}  // namespace

ProofTable::ProofTable(int bits)
    : pages_(sizeof(Slot) << bits),
      slots_(static_cast<Slot*>(pages_.data())),
      mask_((std::uint64_t{1} << bits) - 1) {}

std::optional<ProofNumbers> ProofTable::recall(std::uint64_t key, Cells& zone) const {
  for (int probe = 0; probe < kProbe; ++probe) {
    const Slot& slot = slots_[(key + probe) & mask_];
    const std::uint64_t numbers = slot.numbers.load(std::memory_order_relaxed);
    const std::uint64_t work = slot.work.load(std::memory_order_relaxed);
    const std::uint64_t cells = slot.zone.load(std::memory_order_relaxed);
    if ((slot.check.load(std::memory_order_relaxed) ^ numbers ^ work ^ cells) == key && work != 0) {
      zone = cells;
      return ProofNumbers{static_cast<std::uint32_t>(numbers),
                          static_cast<std::uint32_t>(numbers >> 32)};
    }
  }
  return std::nullopt;
}

void ProofTable::store(std::uint64_t key, ProofNumbers numbers, std::uint64_t work, Cells zone) {
  Slot* slot = nullptr;
  std::uint64_t least = 0;  // the work of `slot`
  for (int probe = 0; probe < kProbe; ++probe) {
    Slot& each = slots_[(key + probe) & mask_];
    const std::uint64_t each_work = each.work.load(std::memory_order_relaxed);
    const std::uint64_t each_key = each.check.load(std::memory_order_relaxed) ^
                                   each.numbers.load(std::memory_order_relaxed) ^ each_work ^
                                   each.zone.load(std::memory_order_relaxed);
    if (each_key == key || each_work == 0) {
      slot = &each;
      break;
    }
    if (slot == nullptr || each_work < least) {
      slot = &each;
      least = each_work;
    }
  }
  const std::uint64_t packed = numbers.proof | std::uint64_t{numbers.disproof} << 32;
  const std::uint64_t kept = std::max<std::uint64_t>(work, 1);
  slot->numbers.store(packed, std::memory_order_relaxed);
  slot->work.store(kept, std::memory_order_relaxed);
  slot->zone.store(zone, std::memory_order_relaxed);
  slot->check.store(key ^ packed ^ kept ^ zone, std::memory_order_relaxed);
}

// A helper thread's own board and proof search, on the main thread's table and crew.
struct Prover::Helper {
  Helper(const Variant& variant, ProofTable* table, Crew* crew)
      : search(variant, false), prover(search, table, crew) {}
  Search search;
  Prover prover;
};

Prover::Prover(Search& search, int threads)
    : search_(search), threats_(search), threads_(std::max(threads, 1)) {}

Prover::Prover(Search& search, ProofTable* table, Crew* crew)
    : search_(search), threats_(search), table_(table), crew_(crew) {}

Prover::~Prover() = default;

std::uint64_t Prover::key_of(std::uint64_t key, int attacker) {
  return key ^ (attacker == 0 ? 0 : kAttackerKey);
}

// What a position settles before its moves are searched, with the zone of a disproof, and
// else the moves worth searching. A zone holds what the disproof read: the defender's
// line it completes, its two lines the attacker cannot both block, or what blocks each of
// the attacker's lines.
Prover::Node Prover::expand(int attacker) {
  const Search::Scan lines = search_.scan();
  const Cells open = search_.empty();
  const bool attacker_moves = search_.turn() == attacker;
  const int defender = 1 - attacker;
  const Cells wins = lines.own_wins & open;
  if (wins != 0) {
    return attacker_moves
               ? Node{Status::proved}
               : Node{Status::disproved, 0, search_.winning_line(lowest(wins), defender)};
  }
  const Cells threats = lines.their_wins & open;
  if (several(threats)) {
    const Cells two = search_.winning_line(lowest(threats), defender) |
                      search_.winning_line(lowest(threats & (threats - 1)), defender);
    return attacker_moves ? Node{Status::disproved, 0, two} : Node{Status::proved};
  }
  const bool attacker_live = attacker_moves ? lines.own_live : lines.their_live;
  Cells pairs = 0;
  if (open == 0 || !attacker_live || search_.paired(attacker_moves, &pairs)) {
    return {Status::disproved, 0, search_.blocking_cells(attacker, attacker_moves, pairs)};
  }
  Cells moves = threats != 0 ? threats : open;
  Cells zone = 0;
  if (attacker_moves) {
    if (threats_.wins(zone)) {
      return {Status::proved};
    }
    // The attacker's other moves lose to the defender's line.
    Cells needs = threats != 0 ? search_.winning_line(lowest(threats), defender) : 0;
    if (threats == 0) {
      cut_to_defence(moves, needs);
      if (moves == 0) {
        return {Status::disproved, 0, whole_board(search_)};
      }
    }
    // Zones cut the dead cells among the others, and more.
    return {Status::open, zones_ ? moves : Search::one_dead_cell(moves, lines.live_cells), needs};
  }
  if (threats_.threatens_every_way(zone)) {
    // Only a move in the fours' zone, or one making a four of the defender's own, can
    // stop them.
    moves &= zone | search_.open_cells(search_.turn(), search_.variant().line - 2);
    if (moves == 0) {
      return {Status::proved};
    }
  }
  return {Status::open, Search::one_dead_cell(moves, lines.live_cells)};
}

// On a cube, where the defender would win by fours if it moved now, only the attacker's
// moves in their zone, or ones making a four of its own, can stop them: `moves` cut to
// those, the others losing. Where that cuts any, `needs` is the whole board: the
// disproof relies on more than the zones of the moves searched.
void Prover::cut_to_defence(Cells& moves, Cells& needs) {
  Cells against = 0;
  if (!search_.variant().cube() || !threats_.threatens(against)) {
    return;
  }
  const Cells kept =
      moves & (against | search_.open_cells(search_.turn(), search_.variant().line - 2));
  if (kept != moves) {
    moves = kept;
    needs = whole_board(search_);
  }
}

// The moves' numbers as their side to move (the other side) sees them: phi and delta.
Prover::Numbers Prover::Moves::seen(Numbers numbers) const {
  return attacker_moves ? Numbers{numbers.disproof, numbers.proof} : numbers;
}

// The numbers of the moves other than `searched`, as the table has them now that other
// threads may have searched them.
void Prover::refresh(Moves& moves, int searched) const {
  for (int index = 0; index < moves.count; ++index) {
    if (index != searched && ((moves.skipped >> index) & 1) == 0) {
      Cells zone = 0;
      if (const std::optional<Numbers> known = recall_child(moves, index, zone)) {
        moves.children[index] = moves.seen(*known);
        if (known->disproof == 0) {
          settle(moves, index, zone);
        }
      }
    }
  }
}

// The moves' keys, and their numbers as the table has them. A move not searched yet looks
// the less promising the later it comes in the order.
void Prover::recall_moves(Moves& moves, int attacker) const {
  for (int index = 0; index < moves.count; ++index) {
    moves.keys[index] = key_of(search_.child_key(moves.list[index]), attacker);
    table_->prefetch(moves.keys[index]);
  }
  if (search_.variant().cube() && search_.children_canonical()) {
    merge_symmetric(moves);
  }
  for (int index = 0; index < moves.count; ++index) {
    Cells zone = 0;
    const std::optional<Numbers> known = recall_child(moves, index, zone);
    if (((moves.skipped >> index) & 1) == 0) {
      moves.children[index] =
          known ? moves.seen(*known) : Numbers{1, 1 + static_cast<std::uint32_t>(index)};
      if (known && known->disproof == 0) {
        settle(moves, index, zone);
      }
    }
  }
}

// The moves left after those whose positions are symmetric to an earlier move's (one key)
// are left out: they have the same value, and counting them would make the proof look
// farther than it is.
void Prover::merge_symmetric(Moves& moves) {
  int kept = 0;
  for (int index = 0; index < moves.count; ++index) {
    const std::uint64_t key = moves.keys[index];
    if (std::any_of(moves.keys.begin(), moves.keys.begin() + kept,
                    [key](std::uint64_t each) { return each == key; })) {
      moves.open &= ~(Cells{1} << moves.list[index]);
      moves.merged = true;
      continue;
    }
    moves.list[kept] = moves.list[index];
    moves.keys[kept] = moves.keys[index];
    ++kept;
  }
  moves.count = kept;
}

// The table's numbers of a move's position, and the zone it keeps for a disproof, seen
// from this position.
std::optional<Prover::Numbers> Prover::recall_child(const Moves& moves, int index,
                                                    Cells& zone) const {
  Cells stored = 0;
  const std::optional<Numbers> known = table_->recall(moves.keys[index], stored);
  if (known && known->disproof == 0) {
    zone = search_.preimage(search_.child_frame(moves.list[index]), stored);
  }
  return known;
}

// A move disproved with `zone`. Where the attacker moves, every move not yet disproved
// outside the zone is refuted by the same answers: it counts as disproved, unsearched.
void Prover::settle(Moves& moves, int index, Cells zone) {
  const std::uint64_t bit = std::uint64_t{1} << index;
  if (((moves.disproved | moves.skipped) & bit) != 0) {
    return;
  }
  moves.disproved |= bit;
  moves.zones[index] = zone;
  moves.open &= ~(Cells{1} << moves.list[index]);
  if (!moves.attacker_moves || (moves.open & ~zone) == 0) {
    return;
  }
  moves.open &= zone;
  for (int other = 0; other < moves.count; ++other) {
    const std::uint64_t each = std::uint64_t{1} << other;
    if (((moves.disproved | moves.skipped) & each) == 0 && ((zone >> moves.list[other]) & 1) == 0) {
      moves.skipped |= each;
      moves.children[other] = moves.seen(Numbers{kInfiniteNumber, 0});
    }
  }
}

// The zone of a position disproved: a defender's move that disproves it with that move's
// zone, the least of them; or, where the attacker moves, the zones of the moves searched
// and what the position itself needed, grown so that no line the attacker might still
// take depends on cells outside it alone.
Cells Prover::zone_of(const Moves& moves, const Node& node, int attacker) const {
  // A move left out for a symmetry is refuted by the images of the answers to its
  // counterpart: the zone would have to hold those too.
  if (!zones_ || (!moves.attacker_moves && moves.disproved == 0) ||
      (moves.attacker_moves && moves.merged)) {
    return whole_board(search_);
  }
  if (!moves.attacker_moves) {
    Cells least = whole_board(search_);
    for (std::uint64_t rest = moves.disproved; rest != 0; rest &= rest - 1) {
      const int index = lowest(rest);
      const Cells zone = moves.zones[index] | Cells{1} << moves.list[index];
      least = popcount(zone) < popcount(least) ? zone : least;
    }
    return least;
  }
  Cells zone = node.zone;
  for (std::uint64_t rest = moves.disproved; rest != 0; rest &= rest - 1) {
    zone |= moves.zones[lowest(rest)];
  }
  return search_.closed_zone(zone, attacker);
}

// The zone of a position that expand disproved, where the attacker moves or not.
Cells Prover::settled_zone(const Node& node, bool attacker_moves, int attacker) const {
  if (!zones_) {
    return whole_board(search_);
  }
  return attacker_moves ? search_.closed_zone(node.zone, attacker) : node.zone;
}

// Stores a position's numbers, and its zone when disproved, in its canonical frame.
void Prover::store(std::uint64_t key, Numbers numbers, std::uint64_t work, Cells zone) {
  const Cells stored = numbers.disproof == 0 ? search_.image(search_.canonical_frame(), zone) : 0;
  table_->store(key, numbers, work, stored);
}

// The search below the position, until its numbers (phi, delta: the proof and disproof
// numbers as the side to move sees them) reach either limit. Returns them as stored.
Prover::Numbers Prover::search(int attacker, std::uint32_t phi_limit, std::uint32_t delta_limit,
                               Cells& zone) {
  search_.count_position();
  const std::uint64_t key = key_of(search_.canonical_key(), attacker);
  path_[depth_] = key;
  if (crew_ != nullptr && (search_.positions() & (kLookUpEvery - 1)) == 0) {
    abandon_ = solved_ancestor();
  }
  Moves moves;
  moves.attacker_moves = search_.turn() == attacker;
  const std::uint64_t before = search_.positions();
  const auto as_numbers = [&](std::uint32_t phi, std::uint32_t delta) {
    return moves.attacker_moves ? Numbers{phi, delta} : Numbers{delta, phi};
  };
  const Node node = expand(attacker);
  if (node.status != Status::open) {
    const bool mover_wins = (node.status == Status::proved) == moves.attacker_moves;
    const Numbers settled =
        mover_wins ? as_numbers(0, kInfiniteNumber) : as_numbers(kInfiniteNumber, 0);
    if (settled.disproof == 0) {
      zone = settled_zone(node, moves.attacker_moves, attacker);
    }
    store(key, settled, 1, zone);
    return settled;
  }
  moves.count = search_.order(node.moves, kNoCell, moves.list);
  moves.open = node.moves;
  recall_moves(moves, attacker);
  const Crew::Busy busy(crew_, key);
  while (true) {
    const ProofStep next = next_step(moves, phi_limit, crew_, virtual_delta);
    if (depth_ == 0) {
      const Numbers root = as_numbers(next.phi, next.delta);
      search_.report(question_, root.proof, root.disproof);
    }
    if (next.phi >= phi_limit || next.delta >= delta_limit || search_.stopped() ||
        depth_ > abandon_) {
      const Numbers numbers = as_numbers(next.phi, next.delta);
      if (numbers.disproof == 0) {
        zone = zone_of(moves, node, attacker);
      }
      store(key, numbers, search_.positions() - before, zone);
      return numbers;
    }
    const int best = next.best;
    const std::uint32_t child_phi_limit =
        capped_sum(delta_limit - next.delta, moves.children[best].proof);  // delta < its limit
    search_.play(moves.list[best]);
    ++depth_;
    Cells child_zone = 0;
    const Numbers child =
        search(attacker, child_phi_limit, child_delta_limit(next.second, phi_limit), child_zone);
    --depth_;
    search_.undo(moves.list[best]);
    if (depth_ == abandon_) {
      abandon_ = kNoDepth;
    }
    moves.children[best] = moves.seen(child);
    if (child.disproof == 0) {
      settle(moves, best, child_zone);
    }
    if (crew_ != nullptr) {
      refresh(moves, best);
    }
  }
}

// The depth of the highest position above this one, on the way from the root, that
// the table has settled (other threads proved or disproved it); kNoDepth for none.
int Prover::solved_ancestor() const {
  for (int depth = 0; depth < depth_; ++depth) {
    const Numbers known = recall(path_[depth]).value_or(Numbers{});
    if (known.proof == 0 || known.disproof == 0) {
      return depth;
    }
  }
  return kNoDepth;
}

std::optional<bool> Prover::prove(int attacker, const char* question) {
  static_cast<void>(table());
  return threads_ > 1 ? proved_together(attacker, question) : proved(attacker, question);
}

// prove on this thread alone, or as one of a crew.
std::optional<bool> Prover::proved(int attacker, const char* question) {
  const std::uint64_t key = key_of(search_.canonical_key(), attacker);
  question_ = question;
  depth_ = 0;
  abandon_ = kNoDepth;
  while (!search_.stopped()) {
    const Numbers root = recall(key).value_or(Numbers{});
    search_.report(question, root.proof, root.disproof);
    if (root.proof == 0 || root.disproof == 0) {
      return root.proof == 0;
    }
    Cells zone = 0;
    static_cast<void>(search(attacker, kInfiniteNumber, kInfiniteNumber, zone));
  }
  return std::nullopt;
}

// prove with the helpers searching the same position beside this thread, each within the
// same budget, until this thread has the answer or is stopped. Their positions count as
// this search's.
std::optional<bool> Prover::proved_together(int attacker, const char* question) {
  if (!own_crew_) {
    own_crew_ = std::make_unique<Crew>();
    crew_ = own_crew_.get();
    for (int helper = 1; helper < threads_; ++helper) {
      helpers_.push_back(std::make_unique<Helper>(search_.variant(), table_, crew_));
    }
  }
  for (const auto& helper : helpers_) {
    helper->prover.use_zones(zones_);
  }
  return crew_->together(search_, *this, helpers_, [attacker, question](Prover& prover) {
    return prover.proved(attacker, question);
  });
}

// cppcheck-suppress unusedFunction ; the tests use it
std::optional<Cells> Prover::disproof_zone(int attacker) const {
  Cells stored = 0;
  const std::optional<Numbers> known =
      table_ == nullptr ? std::nullopt
                        : table_->recall(key_of(search_.canonical_key(), attacker), stored);
  if (!known || known->disproof != 0) {
    return std::nullopt;
  }
  return search_.preimage(search_.canonical_frame(), stored);
}

int Prover::proved_move(int attacker) {
  const bool attacker_moves = search_.turn() == attacker;
  for (Cells rest = search_.empty(); rest != 0; rest &= rest - 1) {
    const int cell = lowest(rest);
    const Numbers child = recall(key_of(search_.child_key(cell), attacker)).value_or(Numbers{});
    if (attacker_moves ? child.proof == 0 : child.disproof == 0) {
      return cell;
    }
  }
  // A win settled before any move was searched: by fours.
  Cells zone = 0;
  if (attacker_moves && threats_.wins(zone)) {
    return threats_.first_move();
  }
  return kNoCell;
}

int ProofTable::bits() const { return std::popcount(mask_); }

ProofTable::Words ProofTable::words(std::uint64_t slot) const {
  const Slot& each = slots_[slot & mask_];
  return {each.check.load(std::memory_order_relaxed), each.numbers.load(std::memory_order_relaxed),
          each.work.load(std::memory_order_relaxed), each.zone.load(std::memory_order_relaxed)};
}

void ProofTable::set_words(std::uint64_t slot, const Words& words) {
  Slot& each = slots_[slot & mask_];
  each.check.store(words.check, std::memory_order_relaxed);
  each.numbers.store(words.numbers, std::memory_order_relaxed);
  each.work.store(words.work, std::memory_order_relaxed);
  each.zone.store(words.zone, std::memory_order_relaxed);
}

ProofTable& Prover::table() {
  if (table_ == nullptr) {
    own_table_ =
        std::make_unique<ProofTable>(table_bits_.value_or(table_bits(search_.variant().cells())));
    table_ = own_table_.get();
  }
  return *table_;
}

}  // namespace ttt::search
