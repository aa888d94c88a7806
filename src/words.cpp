/*
 * Builds the coach's sentences from a verdict: the cost picks a pair of phrases, and the best move
 * becomes a cell name placed between them. The long form uses both phrases, the short one only the
 * second.
 */
#include "words.hpp"

#include <string>

#include "opponent.hpp"

namespace ttt {

namespace {

// The words for each cost: what the move did, and what the better cell would have done.
struct CostWords {
  const char* did;
  const char* instead;
};

CostWords words_for(Cost cost) {
  switch (cost) {
    case Cost::win:
      return {"misses a win", "would have won"};
    case Cost::quicker_win:
      return {"wins more slowly", "would have won sooner"};
    case Cost::draw:
      return {"lets the opponent win", "would have drawn"};
    case Cost::slower_loss:
      // Leaves the switch for the return below it, so that the function ends in a return whatever
      // value comes in.
      break;
  }
  return {"loses sooner", "would have held out longer"};
}

}  // namespace

std::string cell_name(int row, int column) {
  // Players count from 1, so (0, 2) reads "row 1, column 3".
  return "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1);
}

std::string coach_line(const Verdict& verdict, const std::string& mover) {
  const CostWords words = words_for(verdict.cost);
  return std::string("Coach: ") + mover + ' ' + words.did + ": " +
         cell_name(move_row(verdict.best), move_column(verdict.best)) + ' ' + words.instead + '.';
}

std::string short_coach_line(const Verdict& verdict) {
  return "Coach: " + cell_name(move_row(verdict.best), move_column(verdict.best)) + ' ' +
         words_for(verdict.cost).instead + '.';
}

}  // namespace ttt
