#include "screen_text.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "board.hpp"
#include "screen_keys.hpp"
#include "screen_layout.hpp"
#include "words.hpp"

namespace ttt::screen {

namespace {

// The legends while a game goes on, each from the longest form to the shortest, for the
// width there is. On the 3 x 3 boards a digit places a mark; on the others it takes the
// cursor to its column, "1-N column" with N the last. The undo key's part goes where
// "{U}" is, and is left out where undo is refused.
constexpr std::array<const char*, 3> kPlacingLegends{
    "arrows/hjkl move  Enter/Space/1-9/click place{U}  ? hint  q quit", "hjkl Enter 1-9{U} ? q",
    "hjkl 1-9{U} ? q"};
constexpr std::array<const char*, 3> kColumnsLegends{
    "arrows/hjkl move  1-{N} column  Enter/Space/click place{U}  ? hint  q quit",
    "hjkl 1-{N} Enter{U} ? q", "hjkl Enter{U} ? q"};
constexpr const char* kUndoMark = "{U}";
constexpr const char* kUndo = "  u undo";  // in the longest form; the others name the key alone
constexpr const char* kUndoKey = " u";
constexpr const char* kColumnsMark = "{N}";

// `text` with its first `mark`, if any, replaced by `by`.
std::string filled(std::string text, const std::string& mark, const std::string& by) {
  const std::size_t at = text.find(mark);
  if (at != std::string::npos) {
    text.replace(at, mark.size(), by);
  }
  return text;
}

// The status's first part: the result, or who is to move and with which mark.
std::string turn_text(const Match& match) {
  if (match.game_over()) {
    return result_text(match);
  }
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
  const char* other = two ? ", O " : (network ? ", opponent " : ", computer ");
  const Score& score = match.score();
  return "Game " + std::to_string(match.game()) + " of " + std::to_string(match.games()) + ": " +
         (two ? "X " : "you ") + std::to_string(score.first) + other +
         std::to_string(score.second) + ", draws " + std::to_string(score.draws);
}

// The legend while a game goes on: the longest form that fits in `room`, or the shortest;
// `undo` when undo works in this game.
std::string playing_legend(const Variant& variant, bool undo, int room) {
  const auto& forms = digits_place(variant) ? kPlacingLegends : kColumnsLegends;
  std::string legend;
  for (std::size_t form = 0; form < forms.size(); ++form) {
    legend = filled(filled(forms[form], kColumnsMark, std::to_string(variant.columns)), kUndoMark,
                    undo ? (form == 0 ? kUndo : kUndoKey) : "");
    if (static_cast<int>(legend.size()) <= room) {
      break;
    }
  }
  return legend;
}

}  // namespace

std::string status_text(const Match& match) {
  const bool network = over_network(match);
  std::string text = turn_text(match);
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

std::string coach_text(const Match& match) {
  if (!match.advice() || match.history().empty()) {
    return "";
  }
  char mark = kPlayer;
  if (two_players(match)) {
    mark = match.history().size() % 2 == 1 ? kPlayer : kComputer;
  } else if (match.seat(kPlayer) != Seat::human) {
    mark = kComputer;
  }
  return coach_line(*match.advice(), mover_name(match, mark));
}

std::vector<std::vector<std::string>> text_blocks(const Match& match, const std::string& message,
                                                  int width, int room) {
  const std::string status = status_text(match);
  const std::string shown = message.empty() ? " " : message;  // a blank line keeps its place
  const std::string coach = coach_text(match);
  std::vector<std::vector<std::string>> text = fit_text({status, shown, coach}, width, room);
  if (match.advice() && text[2].size() < wrap(coach, width).size()) {  // cut: the cell first
    text = fit_text({status, shown, short_coach_line(*match.advice())}, width, room);
  }
  return text;
}

std::string legend_text(const Match& match, int room) {
  if (!match.game_over()) {
    return playing_legend(match.variant(), !over_network(match), room);
  }
  std::string legend = match.match_over() ? "any key: leave" : "any key: next game";
  if (can_take_back(match)) {
    legend += "  u: undo";
  }
  if (!match.match_over()) {
    legend += "  q: quit";
  }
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
