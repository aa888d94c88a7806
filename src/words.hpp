// What the front ends say of a match: the coach's words on a move. Both front ends say
// them alike, so they are worded here once.
#pragma once

#include <string>

#include "match.hpp"

namespace ttt {

// The coach's words for `verdict`, said of `mover` ("Your move", "Player X's move"): one
// line that starts "Coach: " and names the better cell as "row R, column C".
std::string coach_line(const Verdict& verdict, const std::string& mover);

// The coach's line `coach` with the cell first: "Coach: row R, column C would have drawn.".
std::string short_coach_text(const std::string& coach);

}  // namespace ttt
