// A proof file: the proof search's table and how far a proof of one position has got, so
// that a proof of many hours can stop and be taken up again in a later run. The file is
// binary, little-endian, with a checksum over all of it; nothing read from it is used
// before all of it has been checked.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "solver.hpp"
#include "variant.hpp"

namespace ttt {

namespace search {
class ProofTable;
}  // namespace search

// What a proof file says besides the table.
struct ProofState {
  Variant variant;
  Position position;  // the position proved: the empty board for --solve
  // The question the proof was on: 0, whether the side to move wins; 1, whether the other
  // side does, the first answered no.
  int question = 0;
  std::optional<Outcome> outcome;  // once the proof has ended
  std::uint64_t positions = 0;     // searched over all the runs saved
  std::uint64_t milliseconds = 0;  // that those runs took
};

// Why a proof file was refused or could not be written: one line that names the file.
class ProofFileError : public std::runtime_error {
 public:
  enum class Kind { unreadable, unwritable };
  ProofFileError(Kind kind, const std::string& line) : std::runtime_error(line), kind_(kind) {}
  [[nodiscard]] Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// The state kept in the proof file at `path`, its table read into `table`; none when there
// is no such file. Throws ProofFileError (unreadable), `table` untouched, when the file
// cannot be read, is no proof file, is damaged or cut off, or was not saved for the
// variant and position of `expected` with a table of `table`'s size (the refusal then
// names the --table that takes it up).
std::optional<ProofState> load_proof(const std::string& path, const ProofState& expected,
                                     search::ProofTable& table);

// Writes `state` and `table` to `path` by way of a temporary file beside it, renamed over
// `path` once it is whole and on the disk, so that a failure at any point leaves the last
// save. Throws ProofFileError (unwritable) when it cannot.
void save_proof(const std::string& path, const ProofState& state, const search::ProofTable& table);

// The temporary file that save_proof writes before it takes the place of `path`.
std::string proof_part_path(const std::string& path);

}  // namespace ttt
