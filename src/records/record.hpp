// Game records: what one game of a record holds, whichever way it was written or read.
// Records are kept in SGF (FF[4], GM[4]: m,n,k games), one game tree a game. A cube's
// game is one board of its layers side by side, left to right (SZ[(LAYERS*COLUMNS):ROWS],
// its points those of Game::sgf_point), and LY, a property of this game's own, gives the
// number of layers. The ultimate board's game is a 9x9 board (SZ[9]) with UT[1], another
// property of this game's own, saying that its rules are ultimate tic-tac-toe's; it comes
// before SZ, so that a record cut between them is never a 9x9 board, which is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "variant.hpp"

namespace ttt {

// A game's result as a record keeps it (RE): X won (black), O won (white), a draw, the
// game abandoned (void), or none recorded.
enum class GameResult { unknown, black, white, draw, void_ };

// The property that gives a cube's layers, 3 or 4: "LY[3]". No standard property has this
// name; a flat board's record leaves it out.
constexpr std::string_view kLayersProperty = "LY";

// The property that makes a 9x9 record one of the ultimate board, and its one value:
// "UT[1]". No standard property has this name; every other board's record leaves it out.
constexpr std::string_view kUltimateProperty = "UT";
constexpr std::string_view kUltimateValue = "1";

// RE's value for `result`: "B+", "W+", "0" or "Void"; empty when unknown, which leaves
// RE out.
std::string_view sgf_result(GameResult result);

// One game as a record keeps it.
struct GameRecord {
  Variant variant;                          // SZ, LY, UT and RU: the board, the line, misère
  std::string black;                        // PB: who plays X, the side that moves first
  std::string white;                        // PW: who plays O
  std::string date;                         // DT, as YYYY-MM-DD; empty when the record has none
  std::optional<std::string> name;          // GN, "Game 2 of 5" in a match
  GameResult result = GameResult::unknown;  // RE
  std::vector<int> moves;                   // the moves in order, X first, as move codes
};

// `text` as an SGF property value holds it: each ']' and '\' escaped with a '\'.
std::string sgf_text(std::string_view text);

// The SGF point of a move code: the column's letter, then the row's, from 'a' at the top
// left ("ca" is row 1, column 3).
std::string sgf_point(int move);

// `game` as one SGF game tree, on two lines: the root node, whose properties come in the
// order FF GM CA AP UT SZ LY RU GN PB PW DT RE (those without a value left out, UT but on
// the ultimate board, whose RU is its rule_text, LY but on a cube), then the moves as
// ";B[cr];W[cr]...". An empty date or result leaves its property out; no moves, the second line.
std::string sgf_game(const GameRecord& game);

}  // namespace ttt
