#include "screen_text.hpp"

#include <string>
#include <vector>

#include "board.hpp"
#include "screen_keys.hpp"
#include "screen_layout.hpp"
#include "words.hpp"

namespace ttt::screen {

namespace {

constexpr const char* kLegend =
    "arrows/hjkl move  Enter/Space/1-9/click place  u undo  ? hint  q quit";
constexpr const char* kShortLegend = "hjkl Enter 1-9 u ? q";
// On the other boards a digit takes the cursor to its column: "1-N column", N the last.
constexpr const char* kColumnsLegend =
    "arrows/hjkl move  1-{N} column  Enter/Space/click place  u undo  ? hint  q quit";
constexpr const char* kShortColumnsLegend = "hjkl 1-{N} Enter u ? q";
constexpr const char* kColumnsMark = "{N}";

bool networked(const Settings& settings) { return settings.host || settings.connect; }

const char* level_name(Level level) {
  switch (level) {
    case Level::easy:
      return "easy";
    case Level::medium:
      return "medium";
    case Level::perfect:
      break;
  }
  return "perfect";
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

// The legend while a game goes on: the usual one on the 3 x 3 boards, elsewhere the one
// that says a digit goes to its column; the keys alone when that does not fit in `room`.
std::string playing_legend(const Variant& variant, int room) {
  if (digits_place(variant)) {
    return room >= static_cast<int>(std::string(kLegend).size()) ? kLegend : kShortLegend;
  }
  std::string legend = kColumnsLegend;
  if (room < static_cast<int>(legend.size()) - 2) {  // "{N}" becomes one digit
    legend = kShortColumnsLegend;
  }
  legend.replace(legend.find(kColumnsMark), std::string(kColumnsMark).size(),
                 std::to_string(variant.columns));
  return legend;
}

}  // namespace

std::string status_text(const Match& match, const Settings& settings) {
  const bool network = networked(settings);
  std::string text = turn_text(match);
  if (!two_players(match) && !network) {
    text += std::string("  Level: ") + level_name(settings.level);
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

std::vector<std::vector<std::string>> text_blocks(const Match& match, const Settings& settings,
                                                  const std::string& message, int width, int room) {
  const std::string status = status_text(match, settings);
  const std::string shown = message.empty() ? " " : message;  // a blank line keeps its place
  const std::string coach = coach_text(match);
  std::vector<std::vector<std::string>> text = fit_text({status, shown, coach}, width, room);
  if (match.advice() && text[2].size() < wrap(coach, width).size()) {  // cut: the cell first
    text = fit_text({status, shown, short_coach_line(*match.advice())}, width, room);
  }
  return text;
}

std::string legend_text(const Match& match, const Settings& settings, int room) {
  if (!match.game_over()) {
    return playing_legend(match.variant(), room);
  }
  std::string legend = match.match_over() ? "any key: leave" : "any key: next game";
  if (can_take_back(match, settings)) {
    legend += "  u: undo";
  }
  if (!match.match_over()) {
    legend += "  q: quit";
  }
  if (static_cast<int>(legend.size()) > room) {  // the keys alone
    legend = std::string("any key") + (can_take_back(match, settings) ? "  u" : "") +
             (match.match_over() ? "" : "  q");
  }
  return legend;
}

std::string after_game_text(const Match& match) {
  return match.match_over() ? "Press any key to leave."
                            : "Press any key for the next game, q to leave.";
}

bool can_take_back(const Match& match, const Settings& settings) {
  return match.game_over() && !networked(settings) && !two_players(match) &&
         !match.history().empty();
}

}  // namespace ttt::screen
