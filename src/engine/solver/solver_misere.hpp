// Proof-number search for misère, in its depth-first form: whether one side (the loser)
// is forced to complete a line of its own. Proof and disproof numbers as in normal play's
// proof search, with misère's own leaves: a side all of whose empty cells complete its own
// lines loses; a side that has no line it could still complete never loses, nor one that
// follows the other's moves in a mirror, nor one that answers every move in a pair of
// cells that blocks each of its lines. The numbers live in a table of positions shared by
// a board's symmetric images. Proof numbers choose among the first few marks of a game;
// each position after them is settled by the search's alpha-beta in a window of one point
// around the question's value. With more than one thread, every thread searches from the
// root with one shared table, each with a board and an alpha-beta of its own; a position
// another thread is in looks the less promising the more threads are in it (its numbers
// grow virtually), so that the threads spread out, and each thread reads its moves'
// numbers afresh after each move searched, so that what the others proved serves it at once.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "solver_crew.hpp"
#include "solver_mirror.hpp"
#include "solver_proof.hpp"
#include "solver_search.hpp"

namespace ttt::search {

// The first marks of a game that the proof numbers choose among, by default; the
// positions after them go to alpha-beta in a window of one point, which proves each
// question sooner there than proof numbers do (a draw needs nearly all of a position's
// moves searched either way), while proof numbers near the empty board pick the moves
// whose proof is nearest.
constexpr int kMisereProofPlies = 4;

class MisereProver {
 public:
  // A proof search over `search`'s position, whose variant is misère, by proof numbers
  // down to positions with `proof_plies` marks on the board, with `threads` threads in all.
  explicit MisereProver(Search& search, int proof_plies = kMisereProofPlies, int threads = 1);
  MisereProver(const MisereProver&) = delete;
  MisereProver& operator=(const MisereProver&) = delete;
  MisereProver(MisereProver&&) = delete;
  MisereProver& operator=(MisereProver&&) = delete;
  ~MisereProver();

  // Whether `loser` (0: X, 1: O) is forced to complete a line from the search's position;
  // none when the search was stopped. `question` names it in the progress report.
  std::optional<bool> prove(int loser, const char* question);
  // After a proof with the loser's opponent to move: a move that keeps the loser forced.
  // After a disproof with the loser to move: a move after which it still is not forced.
  // kNoCell when there is none, or the table no longer holds it.
  int proved_move(int loser);
  // Makes the table, when the first proof makes it, one of 2^bits entries rather than the
  // board's own size.
  void size_table(int bits) { table_bits_ = bits; }

 private:
  using Numbers = ProofNumbers;
  struct Helper;  // a thread's own search and proof search
  enum class Status { open, proved, disproved };
  struct Node {
    Status status = Status::open;
    Cells moves = 0;
  };
  // A position's moves in order, their keys, and their numbers as the side to move after
  // each (the other side) sees them.
  struct Moves {
    bool winner_moves = false;  // the loser's opponent is to move
    int count = 0;
    std::array<int, kMaxCells> list{};
    std::array<std::uint64_t, kMaxCells> keys{};
    std::array<Numbers, kMaxCells> children{};
    [[nodiscard]] Numbers seen(Numbers numbers) const;
  };

  MisereProver(Search& search, int proof_plies, ProofTable* table, Crew* crew);
  std::optional<bool> proved(int loser, const char* question);
  std::optional<bool> proved_together(int loser, const char* question);
  void refresh(Moves& moves, int searched) const;
  [[nodiscard]] Node expand(int loser) const;
  [[nodiscard]] bool never_loses(bool loser_moves) const;
  [[nodiscard]] bool follows_mirror(bool follower_moves) const;
  int ordered(Cells cells, std::array<int, kMaxCells>& list) const;
  Numbers first_numbers(int cell);
  Status searched_through(int loser);
  Numbers search(int loser, std::uint32_t phi_limit, std::uint32_t delta_limit);
  [[nodiscard]] static std::uint64_t key_of(std::uint64_t key, int loser);

  Search& search_;
  Mirrors mirrors_;
  bool never_drawn_;  // every full board holds a line (on the cubes that have none without)
  int proof_plies_;
  int frontier_;  // positions with at most this many empty cells go to alpha-beta
  int threads_ = 1;
  std::unique_ptr<ProofTable> own_table_;  // the main thread's, made at the first proof
  ProofTable* table_ = nullptr;            // own_table_, or the main thread's
  std::optional<int> table_bits_;          // the size asked for own_table_, if any
  std::unique_ptr<Crew> own_crew_;         // with more than one thread
  Crew* crew_ = nullptr;                   // own_crew_, or the main thread's
  std::vector<std::unique_ptr<Helper>> helpers_;
  const char* question_ = nullptr;  // for the progress report, with the root's numbers
  int depth_ = 0;                   // of the position searched, below the root
};

}  // namespace ttt::search
