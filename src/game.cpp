#include "game.hpp"

#include <iostream>
#include <optional>
#include <string>

#include "board.hpp"
#include "console.hpp"
#include "match.hpp"
#include "opponent.hpp"

namespace ttt {

namespace {

constexpr const char* kBanner = "This is TIC TAC TOE game.";
constexpr const char* kHeading = "Please enter position of your move.";
constexpr const char* kRowPrompt = "Enter row:   ";
constexpr const char* kColumnPrompt = "Enter column:   ";
constexpr const char* kWrongNumber = "Wrong number. Please enter a number 1, 2 or 3.";
constexpr const char* kTaken = "This place was already taken.";
constexpr const char* kInputEndedText = "Input ended. Game abandoned.";
constexpr const char* kSeparator = "---+---+---";
constexpr const char* kNextGamePrompt = "Press Enter for the next game.";

// Every line break goes out at once, so that whatever reads the other end of a pipe
// sees each line as soon as it is complete.
void line_break() {
  std::cout << '\n';
  flush_output();
}

// A prompt goes out at once too: the game then waits behind it for the answer.
void prompt(const char* text) {
  std::cout << text;
  flush_output();
}

// Reads a row or a column, typed as 1, 2 or 3, into a zero-based index. Anything
// else that can be typed is an invalid entry.
ReadStatus read_index(int& index) {
  const NumberRead typed = read_standard_input();
  if (typed.status != ReadStatus::number) {
    return typed.status;
  }
  index = typed.value - 1;
  return index >= 0 && index < kSize ? ReadStatus::number : ReadStatus::invalid;
}

bool two_players(const Match& match) {
  return match.seat(kPlayer) == Seat::human && match.seat(kComputer) == Seat::human;
}

void reject() {
  line_break();
  std::cout << kWrongNumber;
}

// Asks for a row and a column until they name an empty cell, and puts the mark of the
// side to move there; the heading names the player when two take turns. False when the input ends
// first; the board is then unchanged.
bool get_user_move(Match& match) {
  const char mark = match.to_move();
  for (;;) {
    line_break();
    if (two_players(match)) {
      std::cout << "Player " << mark << ", please enter position of your move.";
    } else {
      std::cout << kHeading;
    }
    line_break();
    prompt(kRowPrompt);
    int row = 0;
    ReadStatus status = read_index(row);
    if (status == ReadStatus::ended) {
      return false;
    }
    if (status == ReadStatus::invalid) {
      reject();
      continue;
    }

    int column = 0;
    for (;;) {
      // No line break first: at a terminal the echoed Enter key has already made one.
      prompt(kColumnPrompt);
      status = read_index(column);
      if (status == ReadStatus::ended) {
        return false;
      }
      if (status == ReadStatus::number) {
        break;
      }
      reject();
    }

    if (match.place(row, column) == Placed::placed) {
      return true;
    }
    line_break();
    std::cout << kTaken;
  }
}

// A text on a line of its own below an empty one.
void announce(const std::string& text) {
  line_break();
  std::cout << text;
  line_break();
}

// Plays the game under way to its end. False when the input ended first.
bool play_game(Match& match) {
  write_board(match.board());
  std::optional<std::string> advice;  // the coach's word on the last human move
  while (!match.game_over()) {
    const char mark = match.to_move();
    if (match.seat(mark) == Seat::human) {
      if (!get_user_move(match)) {
        return false;
      }
      if (match.advice()) {
        advice = coach_line(*match.advice(), mover_name(match, mark));
      }
    } else {
      match.computer_move();
    }
    clear_screen();
    write_board(match.board());
    // The coach speaks below the last drawing before the next heading or the end, so
    // that it stays on screen with the board it talks about.
    if (advice && (match.game_over() || match.seat(match.to_move()) == Seat::human)) {
      line_break();
      std::cout << *advice;
      advice.reset();
    }
  }
  announce(result_text(match));
  return true;
}

}  // namespace

void write_board(const Board& board) {
  for (int row = 0; row < kSize; ++row) {
    line_break();
    for (int column = 0; column < kSize; ++column) {
      std::cout << ' ' << board[row][column] << ' ';
      if (column < kSize - 1) {
        std::cout << '|';
      }
    }
    if (row < kSize - 1) {
      line_break();
      std::cout << kSeparator;
    }
  }
  line_break();
}

std::string mover_name(const Match& match, char mark) {
  if (!two_players(match)) {
    return "Your move";
  }
  std::string name = "Player ";
  name += mark;
  name += "'s move";
  return name;
}

std::string result_text(const Match& match) {
  const char winner = match.winner();
  if (winner == kNoMark) {
    return "DRAW";
  }
  if (two_players(match)) {
    std::string text = "Player ";
    text += winner;
    text += " won.";
    return text;
  }
  return match.seat(winner) == Seat::human ? "Player won." : "Computer won.";
}

std::string score_line(const Match& match) {
  const bool both_human = two_players(match);
  const char* first = both_human ? "Player X" : "Player";
  const char* second = both_human ? "Player O" : "Computer";
  const Score& score = match.score();
  const int played = score.first + score.second + score.draws;
  return "Score after " + std::to_string(played) + " of " + std::to_string(match.games()) +
         " games: " + first + " " + std::to_string(score.first) + ", " + second + " " +
         std::to_string(score.second) + ", draws " + std::to_string(score.draws) + ".";
}

int play(const Settings& settings) {
  std::cout << kBanner;
  line_break();

  Match match(settings, match_seed(settings));
  for (;;) {
    if (!play_game(match)) {
      announce(kInputEndedText);
      return kInputEnded;
    }
    if (match.games() > 1) {
      std::cout << score_line(match);
      line_break();
    }
    if (match.match_over()) {
      return kPlayedToTheEnd;
    }
    // At a terminal the result and the score stay in view until the player is ready.
    if (output_is_terminal()) {
      prompt(kNextGamePrompt);
      if (!wait_for_line()) {
        announce(kInputEndedText);
        return kInputEnded;
      }
    }
    match.next_game();
  }
}

}  // namespace ttt
