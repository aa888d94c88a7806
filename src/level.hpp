// How well the computer plays.
#pragma once

namespace ttt {

enum class Level {
  easy,     // takes a win when it sees one, otherwise any cell
  medium,   // also blocks a line that the opponent could complete at once
  perfect,  // searches to the end and never loses
};

}  // namespace ttt
