// Proof-number search, in its depth-first form: whether one side (the attacker) can force
// a line of its own, normal play. Every position carries a proof number (how many
// positions at least must still be proved to prove the attacker wins) and a disproof
// number (likewise to prove it does not); the search always goes on where a proof, or a
// disproof, is nearest, within thresholds, and keeps the numbers in a table of positions
// shared by a board's symmetric images. At its leaves: lines made, double threats, wins by
// fours (solver_threats) and pairings; the defender's moves are cut to those that can stop
// the attacker's fours.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "solver_search.hpp"
#include "solver_table.hpp"
#include "solver_threats.hpp"

namespace ttt::search {

class Prover {
 public:
  explicit Prover(Search& search);

  // Whether `attacker` (0: X, 1: O) can force a line from the search's position; none when
  // the search was stopped. `question` names it in the progress report.
  std::optional<bool> prove(int attacker, const char* question);
  // After a proof that the side to move wins: a move that keeps the win, else kNoCell.
  // After a disproof with the attacker's opponent to move: a move after which the attacker
  // still cannot win, else kNoCell.
  int proved_move(int attacker);

 private:
  struct Numbers {
    std::uint32_t proof = 1;
    std::uint32_t disproof = 1;
  };
  struct Entry {
    std::uint64_t key = 0;
    std::uint32_t proof = 0;
    std::uint32_t disproof = 0;
    std::uint64_t work = 0;  // positions searched below it: what the table keeps longest
  };
  enum class Status { open, proved, disproved };
  struct Node {
    Status status = Status::open;
    Cells moves = 0;
  };

  Node expand(int attacker);
  Numbers search(int attacker, std::uint32_t phi_limit, std::uint32_t delta_limit);
  void prefetch(std::uint64_t key) const;
  [[nodiscard]] std::optional<Numbers> recall(std::uint64_t key) const;
  void store(std::uint64_t key, Numbers numbers, std::uint64_t work);
  [[nodiscard]] static std::uint64_t key_of(std::uint64_t key, int attacker);

  Search& search_;
  Threats threats_;
  std::optional<ZeroedPages> pages_;  // made at the first proof
  Entry* table_ = nullptr;            // in pages_
  std::uint64_t mask_ = 0;
  const char* question_ = nullptr;  // for the progress report, with the root's numbers
  int depth_ = 0;                   // of the position searched, below the root
};

}  // namespace ttt::search
