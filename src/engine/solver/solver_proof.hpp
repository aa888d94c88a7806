// Proof-number search, in its depth-first form: whether one side (the attacker) can force
// a line of its own, normal play. Every position carries a proof number (how many
// positions at least must still be proved to prove the attacker wins) and a disproof
// number (likewise to prove it does not); the search always goes on where a proof, or a
// disproof, is nearest, within thresholds, and keeps the numbers in a table of positions
// shared by a board's symmetric images. At its leaves: lines made, double threats, wins by
// fours (solver_threats) and pairings; the defender's moves are cut to those that can stop
// the attacker's fours. With more than one thread, every thread searches from the root
// with one shared table; a position another thread is searching looks the less promising
// the more threads are in it (its numbers grow virtually), so that the threads spread out,
// and each thread reads its moves' numbers afresh after each move searched, so that what
// the others proved serves it at once. Now and then a thread looks at the positions on its
// way from the root: one that another thread has proved or disproved meanwhile, it goes
// back to at once, rather than finish a search below it that no longer matters.
//
// Disproofs carry relevance zones: the cells a disproof depends on. Where the attacker is
// to move and one of its moves is disproved with zone Z, every other move outside Z is
// refuted by the same defender answers and is not searched; the position's own zone is
// then the zones of the moves searched, with what the position itself relied on.
// Why the same answers hold: against a position that differs from a disproved one only by
// fewer attacker marks inside its zone, any attacker marks outside it, more defender marks
// and no more empty cells, the defender answers as before. A zone holds what the leaves
// read (the defender's lines that win, the pairs, the empty cells of each line the
// attacker has too few moves left for), each answer of the defender's, and where the
// attacker moves, two empty cells of each line free of defender marks that reaches
// outside it: so marks outside it never complete a line, nor bring one within reach.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "solver_crew.hpp"
#include "solver_search.hpp"
#include "solver_table.hpp"
#include "solver_threats.hpp"

namespace ttt::search {

// A position's proof and disproof numbers.
struct ProofNumbers {
  std::uint32_t proof = 1;
  std::uint32_t disproof = 1;
};

// The proof search's table: a fixed array of entries, each looked for in a few slots from
// its key's own, the one that took the least work giving way to a new position. Threads
// share it without a lock: an entry is four words, the numbers, the work, the zone of a
// disproof (in the frame of the position's canonical image) and the key XORed with all
// three, so that one torn by two writers at once matches no key.
class ProofTable {
 public:
  explicit ProofTable(int bits);
  [[nodiscard]] std::optional<ProofNumbers> recall(std::uint64_t key) const {
    Cells ignored = 0;
    return recall(key, ignored);
  }
  // As above, and the entry's zone in `zone`.
  [[nodiscard]] std::optional<ProofNumbers> recall(std::uint64_t key, Cells& zone) const;
  void store(std::uint64_t key, ProofNumbers numbers, std::uint64_t work, Cells zone = 0);
  void prefetch(std::uint64_t key) const { __builtin_prefetch(&slots_[key & mask_]); }

  // A slot's four words as a saved table keeps them; work 0 for an empty slot.
  struct Words {
    std::uint64_t check = 0;
    std::uint64_t numbers = 0;
    std::uint64_t work = 0;
    std::uint64_t zone = 0;
  };
  // The table's slots, as a power of two, and each slot's words, to save the table and take
  // it up again in a table of the same size. Only while no thread searches it.
  [[nodiscard]] int bits() const;
  [[nodiscard]] Words words(std::uint64_t slot) const;
  void set_words(std::uint64_t slot, const Words& words);

 private:
  struct Slot {
    std::atomic<std::uint64_t> check;    // the key XORed with the numbers, the work and the zone
    std::atomic<std::uint64_t> numbers;  // the proof number, then the disproof number
    std::atomic<std::uint64_t> work;     // positions searched below it; 0 for none
    std::atomic<std::uint64_t> zone;     // a disproof's zone, canonical; 0 otherwise
  };
  ZeroedPages pages_;
  Slot* slots_;  // in pages_
  std::uint64_t mask_;
};

class Prover {
 public:
  // A proof search over `search`'s position, with `threads` threads in all.
  explicit Prover(Search& search, int threads = 1);
  Prover(const Prover&) = delete;
  Prover& operator=(const Prover&) = delete;
  Prover(Prover&&) = delete;
  Prover& operator=(Prover&&) = delete;
  ~Prover();

  // Whether `attacker` (0: X, 1: O) can force a line from the search's position; none when
  // the search was stopped. `question` names it in the progress report.
  std::optional<bool> prove(int attacker, const char* question);
  // After a proof that the side to move wins: a move that keeps the win, else kNoCell.
  // After a disproof with the attacker's opponent to move: a move after which the attacker
  // still cannot win, else kNoCell.
  int proved_move(int attacker);
  // Whether disproofs cut the attacker's moves by their zones (the default), for the
  // proofs from now on.
  void use_zones(bool on) { zones_ = on; }
  // After a disproof of the search's position: the zone the table keeps for it, none if it
  // keeps none. Where the attacker then plays one mark outside the zone instead of
  // another mark inside it, the same defender answers still disprove.
  [[nodiscard]] std::optional<Cells> disproof_zone(int attacker) const;

  // The table that the proofs of this search and its helpers share, made now if no proof
  // has made it yet: to save it and take it up again between proofs.
  ProofTable& table();
  // Makes the table, when made, one of 2^bits entries rather than the board's own size.
  void size_table(int bits) { table_bits_ = bits; }

 private:
  using Numbers = ProofNumbers;
  struct Helper;  // a thread's own search and proof search
  enum class Status { open, proved, disproved };
  // A position settled before its moves are searched, with its zone when disproved; else
  // its moves, and the cells its disproof will need besides its moves' zones.
  struct Node {
    Status status = Status::open;
    Cells moves = 0;
    Cells zone = 0;
  };

  // A position's moves: the cells in order, their keys, and their numbers as their side
  // to move (the other side) sees them.
  struct Moves {
    bool attacker_moves = false;
    int count = 0;
    std::array<int, kMaxCells> list{};
    std::array<std::uint64_t, kMaxCells> keys{};
    std::array<Numbers, kMaxCells> children{};
    std::array<Cells, kMaxCells> zones{};  // of the moves disproved
    std::uint64_t disproved = 0;           // moves whose zone counts, by index
    std::uint64_t skipped = 0;             // moves outside such a zone, by index
    Cells open = 0;                        // the moves neither disproved nor skipped
    bool merged = false;                   // moves left out as symmetric to one kept
    [[nodiscard]] Numbers seen(Numbers numbers) const;
  };

  Prover(Search& search, ProofTable* table, Crew* crew);
  void refresh(Moves& moves, int searched) const;
  std::optional<bool> proved(int attacker, const char* question);
  std::optional<bool> proved_together(int attacker, const char* question);
  Node expand(int attacker);
  void cut_to_defence(Cells& moves, Cells& needs);
  Numbers search(int attacker, std::uint32_t phi_limit, std::uint32_t delta_limit, Cells& zone);
  void recall_moves(Moves& moves, int attacker) const;
  static void merge_symmetric(Moves& moves);
  static void settle(Moves& moves, int index, Cells zone);
  [[nodiscard]] Cells settled_zone(const Node& node, bool attacker_moves, int attacker) const;
  [[nodiscard]] Cells zone_of(const Moves& moves, const Node& node, int attacker) const;
  void store(std::uint64_t key, Numbers numbers, std::uint64_t work, Cells zone);
  [[nodiscard]] std::optional<Numbers> recall_child(const Moves& moves, int index,
                                                    Cells& zone) const;
  [[nodiscard]] std::optional<Numbers> recall(std::uint64_t key) const {
    return table_->recall(key);
  }
  [[nodiscard]] int solved_ancestor() const;
  [[nodiscard]] static std::uint64_t key_of(std::uint64_t key, int attacker);

  Search& search_;
  Threats threats_;
  int threads_ = 1;
  bool zones_ = true;
  std::unique_ptr<ProofTable> own_table_;  // the main thread's, made at the first proof
  ProofTable* table_ = nullptr;            // own_table_, or the main thread's
  std::optional<int> table_bits_;          // the size asked for own_table_, if any
  std::unique_ptr<Crew> own_crew_;         // with more than one thread
  Crew* crew_ = nullptr;                   // own_crew_, or the main thread's
  std::vector<std::unique_ptr<Helper>> helpers_;
  const char* question_ = nullptr;  // for the progress report, with the root's numbers
  int depth_ = 0;                   // of the position searched, below the root
  // The keys of the positions from the root to the one searched, by depth.
  std::array<std::uint64_t, kMaxCells + 1> path_{};
  static constexpr int kNoDepth = kMaxCells + 1;
  int abandon_ = kNoDepth;  // a position settled on the way, below which the search returns
};

}  // namespace ttt::search
