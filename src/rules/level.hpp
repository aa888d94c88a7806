// How well the computer plays: a setting of the command line and a rule of the search,
// named apart so that reading the settings does not pull in the search.
#pragma once

namespace ttt {

enum class Level {
  easy,     // takes a win when it sees one, otherwise any cell
  medium,   // also blocks a line that the opponent could complete at once
  perfect,  // searches to the end and never loses
};

}  // namespace ttt
