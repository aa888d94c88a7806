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
      break;
  }
  return {"loses sooner", "would have held out longer"};
}

}  // namespace

std::string coach_line(const Verdict& verdict, const std::string& mover) {
  const CostWords words = words_for(verdict.cost);
  std::string line = "Coach: ";
  line += mover;
  line += ' ';
  line += words.did;
  line += ": row ";
  line += std::to_string(move_row(verdict.best) + 1);
  line += ", column ";
  line += std::to_string(move_column(verdict.best) + 1);
  line += ' ';
  line += words.instead;
  line += '.';
  return line;
}

std::string short_coach_text(const std::string& coach) {
  const std::size_t cell = coach.find(": row ");
  return cell == std::string::npos ? coach : "Coach: " + coach.substr(cell + 2);
}

}  // namespace ttt
