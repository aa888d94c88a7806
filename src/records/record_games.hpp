// The games of a record as the front ends show them: read from a file, named, and each
// position of a game as a match that two players at the board could go on from.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "match.hpp"
#include "record.hpp"

namespace ttt {

// The games of the record `path`; nothing when it cannot be read or is not a sound record,
// which is then said on standard error in one line.
std::optional<std::vector<GameRecord>> load_games(const std::string& path);

// The line above game `number` of `count`: "Game 1 of 2 (Game 2 of 5), 2026-12-15: X Player,
// O Computer (perfect)." The names are escaped: a record may hold anything.
std::string game_title(const GameRecord& game, int number, int count);

// Move `move` of a game on `variant` as the replay names it, counted from 1: "Move 5: X,
// row 2, column 3", and on a cube "Move 5: X, layer 1, row 2, column 3".
std::string move_text(const Variant& variant, int number, int move);

// The recorded result: "X won.", "O won.", "Draw.", "Abandoned." or "No result recorded.".
std::string recorded_result(const GameRecord& game);

// The match that shows `game` with its first `moves` moves made, two players at the board.
Match replayed(const GameRecord& game, std::size_t moves);

}  // namespace ttt
