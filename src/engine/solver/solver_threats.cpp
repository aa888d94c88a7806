#include "solver_threats.hpp"

#include <bit>

namespace ttt::search {

namespace {

constexpr std::uint64_t kSideKey = 0x5bd1e9955bd1e995ULL;  // keeps the two sides apart

int lowest(Cells cells) { return std::countr_zero(cells); }

}  // namespace

bool Threats::wins(Cells& zone) {
  if (search_.variant().misere) {
    return false;
  }
  nodes_ = 0;
  Cells found = 0;
  if (!fours(found)) {
    return false;
  }
  zone |= found;
  return true;
}

bool Threats::threatens(Cells& zone) {
  search_.pass();
  const bool found = wins(zone);
  search_.unpass();
  return found;
}

bool Threats::failed_before(std::uint64_t key) const {
  return failures_[key & (failures_.size() - 1)] == key;
}

void Threats::remember_failure(std::uint64_t key) { failures_[key & (failures_.size() - 1)] = key; }

// Whether the attacker's four on `cell` wins, by two fours at once or by fours after the
// defender's forced reply; its zone added to `zone` if so.
bool Threats::move_wins(int cell, Cells& zone) {
  const int attacker = search_.turn();
  search_.play(cell);
  const Cells made = search_.wins_through(cell, attacker);
  bool won = several(made);
  Cells found = 0;
  if (!won) {
    const int reply = lowest(made);
    search_.play(reply);
    won = fours(found);
    search_.undo(reply);
    if (won) {
      // Every line through the reply; on a cube only those that a defender's mark more
      // could turn into a four of its own with the reply, or later with the replies after it.
      found |= search_.variant().cube()
                   ? search_.lines_through(reply, 1 - attacker, search_.variant().line - 3)
                   : search_.reach(reply);
    }
  }
  if (won) {
    // The lines that the move turned into fours hold every cell the win relies on.
    for (Cells rest = made; rest != 0; rest &= rest - 1) {
      found |= search_.reach(lowest(rest)) & search_.reach(cell);
    }
    zone |= found | (Cells{1} << cell) | made;
  }
  search_.undo(cell);
  return won;
}

bool Threats::threatens_every_way(Cells& zone) {
  const Search::Fours lines = [&] {
    search_.pass();
    const Search::Fours found = search_.fours();
    search_.unpass();
    return found;
  }();
  if (!search_.variant().cube() || search_.variant().misere || lines.own_wins != 0 ||
      lines.their_wins != 0) {
    return threatens(zone);
  }
  search_.pass();
  Cells shared = ~Cells{0};
  bool found = false;
  for (Cells moves = lines.own_fours; moves != 0 && !search_.stopped(); moves &= moves - 1) {
    nodes_ = 0;
    Cells each = 0;
    if (move_wins(lowest(moves), each)) {
      found = true;
      shared &= each;
    }
  }
  search_.unpass();
  if (found) {
    zone |= shared;
  }
  return found;
}

// The attacker, to move, looks for a move that makes a four; the defender's reply is the
// four's last cell; and so on until two fours at once, or a line made at once.
bool Threats::fours(Cells& zone) {
  search_.count_position();
  const int attacker = search_.turn();
  const Search::Fours lines = search_.fours();
  if (lines.own_wins != 0) {
    const int cell = lowest(lines.own_wins);
    zone |= Cells{1} << cell;
    first_ = cell;
    return true;
  }
  if (several(lines.their_wins) || ++nodes_ > kMaxNodes || search_.stopped()) {
    return false;
  }
  const std::uint64_t key = search_.canonical_key() ^ (attacker == 0 ? 0 : kSideKey);
  if (failed_before(key)) {
    return false;
  }
  Cells moves = lines.own_fours;
  if (lines.their_wins != 0) {
    moves &= lines.their_wins;  // the defender's four must be blocked, by a four of the attacker's
  }
  // Once the move is played the defender has no four left: it had at most one cell that
  // completes a line, and the move took it.
  for (; moves != 0; moves &= moves - 1) {
    const int cell = lowest(moves);
    if (move_wins(cell, zone)) {
      first_ = cell;  // the outermost move is set last
      return true;
    }
  }
  if (nodes_ <= kMaxNodes) {
    remember_failure(key);  // not when the search gave up below
  }
  return false;
}

}  // namespace ttt::search
