// A libFuzzer entry for the record reader: any bytes are read to the end without a crash, a
// hang or a bad memory access, and whatever is read as games holds only sound moves.
// Built by TICTACTOE_BUILD_FUZZERS with clang++; run as `record_read_fuzz -max_total_time=60`.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "record_read.hpp"
#include "scores.hpp"

namespace {

// Every game read has its moves on empty cells of its board, none after the game's end.
bool sound(const ttt::RecordReading& reading) {
  if (reading.fault) {
    return reading.games.empty() && !reading.fault->what.empty();
  }
  for (const ttt::GameRecord& game : reading.games) {
    ttt::GameRecord before = game;
    ttt::Cells taken = 0;
    for (std::size_t index = 0; index < game.moves.size(); ++index) {
      const int move = game.moves[index];
      const int row = ttt::move_row(move);
      const int column = ttt::move_column(move);
      if (row < 0 || row >= game.variant.rows || column < 0 || column >= game.variant.columns) {
        return false;
      }
      const ttt::Cells cell = ttt::cell_of(game.variant, row, column);
      before.moves.resize(index);
      if ((taken & cell) != 0 || ttt::finished(before)) {
        return false;
      }
      taken |= cell;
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
