// A libFuzzer entry for the record reader: any bytes are read to the end without a crash, a
// hang or a bad memory access, and whatever is read as games holds only sound moves.
// Built by TICTACTOE_BUILD_FUZZERS with clang++; run as `record_read_fuzz -max_total_time=60`.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "game.hpp"
#include "record_read.hpp"

namespace {

// Every game read has each move legal where it was made (on an empty cell of its board or
// cube; on the ultimate board within the small boards the last move left open), none after
// the game's end. The seam's moves, not bit sets: the ultimate board's cells outnumber their
// bits.
bool sound(const ttt::RecordReading& reading) {
  if (reading.fault) {
    return reading.games.empty() && !reading.fault->what.empty();
  }
  for (const ttt::GameRecord& game : reading.games) {
    const std::unique_ptr<ttt::Game> rules = ttt::make_game(game.variant);
    ttt::GameRecord before = game;
    std::vector<int> played;
    for (std::size_t index = 0; index < game.moves.size(); ++index) {
      const int at = rules->cell_of_move(game.moves[index]);
      before.moves.resize(index);
      if (at == ttt::kNoCell || ttt::finished(before) ||
          !std::ranges::binary_search(rules->legal_moves(played), at)) {
        return false;
      }
      played.push_back(at);
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the fuzzer's bytes as text
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!sound(ttt::read_records(text))) {
    std::abort();
  }
  return 0;
}
