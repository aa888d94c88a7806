#include "solver_proof.hpp"

#include <algorithm>
#include <bit>
#include <limits>

namespace ttt::search {

namespace {

constexpr std::uint32_t kInfinite = std::numeric_limits<std::uint32_t>::max() / 2;
constexpr std::uint64_t kAttackerKey = 0x2545f4914f6cdd1dULL;  // keeps the two questions apart
constexpr int kProbe = 4;                                      // entries looked at for a key

int lowest(Cells cells) { return std::countr_zero(cells); }

std::uint32_t capped_sum(std::uint32_t a, std::uint32_t b) {
  if (a >= kInfinite || b >= kInfinite) {
    return kInfinite;
  }
  return std::min(a + b, kInfinite - 1);
}

// Entries of the table, as a power of two: more for the larger boards.
int table_bits(int cells) { return cells <= 16 ? 14 : cells <= 25 ? 18 : 21; }

}  // namespace

Prover::Prover(Search& search) : search_(search), threats_(search) {}

std::uint64_t Prover::key_of(std::uint64_t key, int attacker) {
  return key ^ (attacker == 0 ? 0 : kAttackerKey);
}

void Prover::prefetch(std::uint64_t key) const { __builtin_prefetch(&table_[key & mask_]); }

std::optional<Prover::Numbers> Prover::recall(std::uint64_t key) const {
  for (int probe = 0; probe < kProbe; ++probe) {
    const Entry& entry = table_[(key + probe) & mask_];
    if (entry.key == key && entry.work != 0) {
      return Numbers{entry.proof, entry.disproof};
    }
  }
  return std::nullopt;
}

void Prover::store(std::uint64_t key, Numbers numbers, std::uint64_t work) {
  Entry* slot = nullptr;
  for (int probe = 0; probe < kProbe; ++probe) {
    Entry& entry = table_[(key + probe) & mask_];
    if (entry.key == key || entry.work == 0) {
      slot = &entry;
      break;
    }
    if (slot == nullptr || entry.work < slot->work) {
      slot = &entry;
    }
  }
  *slot = {key, numbers.proof, numbers.disproof, std::max<std::uint64_t>(work, 1)};
}

// What a position settles before its moves are searched, and else the moves worth
// searching.
Prover::Node Prover::expand(int attacker) {
  const Search::Scan lines = search_.scan();
  const Cells open = search_.empty();
  const bool attacker_moves = search_.turn() == attacker;
  const Status mover_wins = attacker_moves ? Status::proved : Status::disproved;
  const Status other_wins = attacker_moves ? Status::disproved : Status::proved;
  if ((lines.own_wins & open) != 0) {
    return {mover_wins};
  }
  const Cells threats = lines.their_wins & open;
  if (several(threats)) {
    return {other_wins};
  }
  const bool attacker_live = attacker_moves ? lines.own_live : lines.their_live;
  if (open == 0 || !attacker_live || search_.paired(attacker_moves)) {
    return {Status::disproved};
  }
  Cells moves = threats != 0 ? threats : open;
  Cells zone = 0;
  if (attacker_moves) {
    if (threats_.wins(zone)) {
      return {Status::proved};
    }
  } else if (threats_.threatens(zone)) {
    // Only a move in the fours' zone, or one making a four of the defender's own, can
    // stop them.
    moves &= zone | search_.open_cells(search_.turn(), search_.variant().line - 2);
    if (moves == 0) {
      return {Status::proved};
    }
  }
  return {Status::open, Search::one_dead_cell(moves, lines.live_cells)};
}

// The search below the position, until its numbers (phi, delta: the proof and disproof
// numbers as the side to move sees them) reach either limit. Returns them as stored.
Prover::Numbers Prover::search(int attacker, std::uint32_t phi_limit, std::uint32_t delta_limit) {
  search_.count_position();
  const std::uint64_t key = key_of(search_.canonical_key(), attacker);
  const bool attacker_moves = search_.turn() == attacker;
  const std::uint64_t before = search_.positions();
  const auto as_numbers = [&](std::uint32_t phi, std::uint32_t delta) {
    return attacker_moves ? Numbers{phi, delta} : Numbers{delta, phi};
  };
  const Node node = expand(attacker);
  if (node.status != Status::open) {
    const bool mover_wins = (node.status == Status::proved) == attacker_moves;
    const Numbers settled = mover_wins ? as_numbers(0, kInfinite) : as_numbers(kInfinite, 0);
    store(key, settled, 1);
    return settled;
  }
  std::array<int, kMaxCells> list{};
  const int count = search_.order(node.moves, kNoCell, list);
  // The moves' numbers as their side to move (the other side) sees them: phi and delta.
  std::array<std::uint64_t, kMaxCells> keys{};
  std::array<Numbers, kMaxCells> children{};
  for (int index = 0; index < count; ++index) {
    keys[index] = key_of(search_.child_key(list[index]), attacker);
    prefetch(keys[index]);
  }
  const auto seen = [&](Numbers numbers) {
    return attacker_moves ? Numbers{numbers.disproof, numbers.proof} : numbers;
  };
  // A move not searched yet looks the less promising the later it comes in the order.
  for (int index = 0; index < count; ++index) {
    const std::optional<Numbers> known = recall(keys[index]);
    children[index] = known ? seen(*known) : Numbers{1, 1 + static_cast<std::uint32_t>(index)};
  }
  while (true) {
    std::uint32_t phi = kInfinite;
    std::uint32_t delta = 0;
    std::uint32_t second = kInfinite;  // the second least delta of a move
    int best = 0;
    for (int index = 0; index < count; ++index) {
      const auto [child_phi, child_delta] = children[index];
      delta = capped_sum(delta, child_phi);
      if (child_delta < phi) {
        second = phi;
        phi = child_delta;
        best = index;
      } else if (child_delta < second) {
        second = child_delta;
      }
    }
    if (depth_ == 0) {
      const Numbers root = as_numbers(phi, delta);
      search_.report(question_, root.proof, root.disproof);
    }
    if (phi >= phi_limit || delta >= delta_limit || search_.stopped()) {
      const Numbers numbers = as_numbers(phi, delta);
      store(key, numbers, search_.positions() - before);
      return numbers;
    }
    // The move goes on until it is no longer the best, by a margin that keeps the search
    // from switching back and forth between two moves (one and a quarter times).
    const std::uint32_t child_phi_limit =
        capped_sum(delta_limit - delta, children[best].proof);  // delta < delta_limit here
    const std::uint32_t child_delta_limit =
        std::min(phi_limit, std::max(capped_sum(second, 1), capped_sum(second, second / 4)));
    search_.play(list[best]);
    ++depth_;
    children[best] = seen(search(attacker, child_phi_limit, child_delta_limit));
    --depth_;
    search_.undo(list[best]);
  }
}

std::optional<bool> Prover::prove(int attacker, const char* question) {
  if (!pages_) {
    const int bits = table_bits(search_.variant().cells());
    pages_.emplace(sizeof(Entry) << bits);
    table_ = static_cast<Entry*>(pages_->data());
    mask_ = (std::uint64_t{1} << bits) - 1;
  }
  const std::uint64_t key = key_of(search_.canonical_key(), attacker);
  question_ = question;
  depth_ = 0;
  while (!search_.stopped()) {
    const Numbers root = recall(key).value_or(Numbers{});
    search_.report(question, root.proof, root.disproof);
    if (root.proof == 0 || root.disproof == 0) {
      return root.proof == 0;
    }
    static_cast<void>(search(attacker, kInfinite, kInfinite));
  }
  return std::nullopt;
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

}  // namespace ttt::search
