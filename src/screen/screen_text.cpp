/*
 * Words a match as plain strings and, through fit_text, as wrapped lines, reading the match
 * without changing it. The status is a chain of optional parts joined by two spaces, and
 * text_blocks fits it together with the message and the coach's word. The legend shares
 * can_take_back with its callers, so the offer of undo rests on one test. Nothing is kept between
 * calls, so each text follows the match as it stands.
 */
#include "screen_text.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "board.hpp"
#include "screen_key_map.hpp"
#include "screen_layout.hpp"
#include "ultimate.hpp"
#include "variant.hpp"
#include "words.hpp"

namespace ttt::screen {

namespace {

// The status's first part: the result, or who is to move and with which mark.
std::string turn_text(const Match& match) {
  if (match.game_over()) {
    return result_text(match);
  }
  // Asked before the seats, so that two players at one keyboard are named by mover and do not
  // reach "Your move as".
  if (two_players(match)) {
    return mover_name(match, match.to_move());
  }
  if (match.seat(match.to_move()) == Seat::remote) {
    return "Waiting for the opponent's move";
  }
  if (match.seat(match.to_move()) == Seat::computer) {
    return "Waiting for the computer's move";
  }
  return std::string("Your move as ") + match.to_move();
}

// The status's part on a match of several games: which game, and the score so far.
std::string match_text(const Match& match, bool network) {
  const bool two = two_players(match);
  // With two players the score reads "X 2, O 1, draws 0"; over a network the same numbers read
  // "you 2, opponent 1, draws 0".
  const char* other = two ? ", O " : (network ? ", opponent " : ", computer ");
  const Score& score = match.score();
  return game_number_text(match.game(), match.games()) + ": " + (two ? "X " : "you ") +
         std::to_string(score.first) + other + std::to_string(score.second) + ", draws " +
         std::to_string(score.draws);
}

}  // namespace

std::string status_text(const Match& match) {
  const bool network = over_network(match);
  std::string text = turn_text(match);
  if (match.variant().ultimate && !match.game_over()) {
    text += "  " + play_in_text(match.ultimate_board());
  }
  if (!two_players(match) && !network) {
    text += std::string("  Level: ") + level_name(match.level());
  }
  const Variant& variant = match.variant();
  if (!variant.is_default()) {  // the rule, where it is not the usual one
    text += "  " + rule_text(variant);
  }
  if (match.games() > 1) {
    text += "  " + match_text(match, network);
  }
  return text;
}

std::optional<std::string> refusal_text(const Match& match, int cell) {
  const UltimateBoard board = match.ultimate_board();
  if (board.legal(cell)) {
    return std::nullopt;
  }
  // Tested before the small board's state, so a filled cell in a closed board is still answered
  // with "Taken."
  if (board.at(cell) != kEmpty) {
    return "Taken.";
  }
  const int small = board_of(cell);
  const std::string name = small_board_name(small);
  // Bit n of closed() stands for small board n: for board 4 the bits are shifted right by 4 and
  // the lowest one is kept.
  const bool closed = (board.closed() >> static_cast<unsigned>(small) & 1U) != 0;
  return (closed ? "The " + name + " board is closed.  "
                 : "No move in the " + name + " board now.  ") +
         play_in_text(board);
}

std::string coach_text(const Match& match) {
  // The history must hold a move before 1 is taken from its unsigned size below, which would wrap
  // round at zero.
  if (!match.advice() || match.history().empty()) {
    return "";
  }
  char mark = kMarkX;
  if (two_players(match)) {
    // The last mover is whoever was to move one move earlier: after 3 moves, the mark due with 2
    // played.
    mark = mark_to_move(match.history().size() - 1);
  } else if (match.seat(kMarkX) != Seat::human) {
    mark = kMarkO;
  }
  return coach_line(match.rules(), *match.advice(), mover_name(match, mark));
}

std::vector<std::vector<std::string>> text_blocks(const Match& match, const std::string& message,
                                                  int width, int room) {
  const std::string status = status_text(match);
  const std::string shown = message.empty() ? " " : message;  // a blank line keeps its place
  const std::string coach = coach_text(match);
  std::vector<std::vector<std::string>> text = fit_text({status, shown, coach}, width, room);
  // Block 2 is the coach's, by the order given to fit_text. If its full wording wraps to 3 lines
  // and only 2 were kept, all three blocks are fitted again with the short line.
  if (match.advice() && text[2].size() < wrap(coach, width).size()) {  // cut: the cell first
    text = fit_text({status, shown, short_coach_line(match.rules(), *match.advice())}, width, room);
  }
  return text;
}

std::string legend_text(const Match& match, int room) {
  if (!match.game_over()) {
    return game_legend(match.variant(), !over_network(match), room);
  }
  std::string legend = match.match_over() ? "any key: leave" : "any key: next game";
  if (can_take_back(match)) {
    legend += "  u: undo";
  }
  if (!match.match_over()) {
    legend += "  q: quit";
  }
  // "any key: next game  u: undo  q: quit" takes 36 columns, so a room of 35 gets "any key  u  q",
  // which takes 13.
  if (static_cast<int>(legend.size()) > room) {  // the keys alone
    legend = std::string("any key") + (can_take_back(match) ? "  u" : "") +
             (match.match_over() ? "" : "  q");
  }
  return legend;
}

std::string after_game_text(const Match& match) {
  return match.match_over() ? "Press any key to leave."
                            : "Press any key for the next game, q to leave.";
}

bool can_take_back(const Match& match) {
  return match.game_over() && !over_network(match) && !two_players(match) &&
         !match.history().empty();
}

}  // namespace ttt::screen
