// What the front ends say of a match: the coach's words on a move. Both front ends say
// them alike, so they are worded here once.
#pragma once

#include <string>

#include "match.hpp"

namespace ttt {

// The coach's words for `verdict`, said of `mover` ("Your move", "Player X's move"): one
// line that starts "Coach: " and names the better cell as "row R, column C".
std::string coach_line(const Verdict& verdict, const std::string& mover);

// The same said shorter, the cell first and no mover: "Coach: row R, column C would have
// drawn.", for where the whole line does not fit.
std::string short_coach_line(const Verdict& verdict);

// A cell as the players name it, (row, column) counted from 0: "row R, column C".
std::string cell_name(int row, int column);

}  // namespace ttt
