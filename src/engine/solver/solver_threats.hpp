// Wins by fours (a "four" is a line one mark short of complete, its last cell empty): the
// attacker plays only moves that make a four, so that the defender's one reply is forced,
// until a move makes two fours at once, which no single reply stops. Each step checks the
// defender's own lines: a reply that completes one, or a four of the defender's that the
// attacker cannot block with a four of its own, ends the sequence unproved. Normal play
// only (in misère a line loses).
#pragma once

#include <array>
#include <cstdint>

#include "solver_search.hpp"

namespace ttt::search {

class Threats {
 public:
  explicit Threats(Search& search) : search_(search) {}

  // Whether the side to move wins by fours from the search's position. On a win, `zone`
  // gains every cell the sequence depends on: the cells played, the lines they make and
  // every line through a defender's reply; a defender's move outside it that makes no
  // four of its own leaves the same sequence winning.
  bool wins(Cells& zone);
  // Whether the side not to move would win by fours if it moved now, and its zone.
  bool threatens(Cells& zone);
  // As threatens, with `zone` gaining only the cells that the zones of all the wins by
  // fours share, one win for each first move that has one: the defender must play in
  // every one of them (or make a four of its own) to stop them all. On a cube only: on a
  // flat board, as threatens.
  bool threatens_every_way(Cells& zone);
  // The first move of the last win found.
  [[nodiscard]] int first_move() const { return first_; }

 private:
  bool fours(Cells& zone);
  bool move_wins(int cell, Cells& zone);
  [[nodiscard]] bool failed_before(std::uint64_t key) const;
  void remember_failure(std::uint64_t key);

  static constexpr int kFailureBits = 16;
  static constexpr int kMaxNodes = 65536;  // a search that grows past this gives up

  Search& search_;
  int nodes_ = 0;
  int first_ = kNoCell;
  std::array<std::uint64_t, std::size_t{1} << kFailureBits> failures_{};
};

}  // namespace ttt::search
