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
      search_.undo(cell);
      zone |= found | (Cells{1} << cell) | made;
      first_ = cell;  // the outermost move is set last
      return true;
    }
    search_.undo(cell);
  }
  remember_failure(key);
  return false;
}

}  // namespace ttt::search
