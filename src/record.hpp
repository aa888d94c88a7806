// Game records: what one game of a record holds, whichever way it was written or read.
// Records are kept in SGF (FF[4], GM[4]: m,n,k games), one game tree a game.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "variant.hpp"

namespace ttt {

// One game as a record keeps it.
struct GameRecord {
  Variant variant;                  // SZ and RU: the board, the line length, misère
  std::string black;                // PB: who plays X, the side that moves first
  std::string white;                // PW: who plays O
  std::string date;                 // DT, as YYYY-MM-DD; empty when the record has none
  std::optional<std::string> name;  // GN, "Game 2 of 5" in a match
  std::string result;               // RE: "B+" (X won), "W+" (O won), "0" (a draw), "Void"
                                    // (abandoned), or empty when the record has none
  std::vector<int> moves;           // the moves in order, X first, as move codes
};

}  // namespace ttt
