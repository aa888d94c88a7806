#include "game.hpp"

#include <iostream>
#include <optional>
#include <random>
#include <string>

#include "board.hpp"
#include "console.hpp"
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

// Reads a row or a column, typed as 1, 2 or 3, into a zero-based index. Anything
// else that can be typed is an invalid entry.
ReadStatus read_index(int& index) {
  const NumberRead typed = read_number(std::cin);
  if (typed.status != ReadStatus::number) {
    return typed.status;
  }
  index = typed.value - 1;
  return index >= 0 && index < kSize ? ReadStatus::number : ReadStatus::invalid;
}

void reject() {
  line_break();
  std::cout << kWrongNumber;
}

// Asks for a row and a column until they name an empty cell, and puts `mark` there.
// Returns the cell's move code; nothing when the input ends first, and the board is
// then unchanged.
std::optional<int> get_user_move(Board& board, char mark, const std::string& heading) {
  for (;;) {
    line_break();
    std::cout << heading;
    line_break();
    prompt(kRowPrompt);
    int row = 0;
    ReadStatus status = read_index(row);
    if (status == ReadStatus::ended) {
      return std::nullopt;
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
        return std::nullopt;
      }
      if (status == ReadStatus::number) {
        break;
      }
      reject();
    }

    char& cell = board[row][column];
    if (cell == kEmpty) {
      cell = mark;
      return move_code(row, column);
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

char other_mark(char mark) { return mark == kPlayer ? kComputer : kPlayer; }

// Who plays each mark in one game. X always moves first.
struct Seats {
  bool x_human;
  bool o_human;
};

bool human(const Seats& seats, char mark) {
  return mark == kPlayer ? seats.x_human : seats.o_human;
}
bool two_players(const Seats& seats) { return seats.x_human && seats.o_human; }

std::string heading_for(const Seats& seats, char mark) {
  if (!two_players(seats)) {
    return kHeading;
  }
  return std::string("Player ") + mark + ", please enter position of your move.";
}

std::string win_text(const Seats& seats, char winner) {
  if (two_players(seats)) {
    return std::string("Player ") + winner + " won.";
  }
  return human(seats, winner) ? "Player won." : "Computer won.";
}

// The winner's mark, kNoMark for a draw, nothing when the input ended first.
using Result = std::optional<char>;

Result play_game(const Settings& settings, const Seats& seats, std::mt19937_64& random) {
  Board board;
  initialize_board(board);
  write_board(board);

  std::optional<std::string> advice;  // the coach's word on the last human move
  for (int turn = 1; !draw(board, kComputer, kPlayer); ++turn) {
    const char mark = turn % 2 == 1 ? kPlayer : kComputer;
    if (human(seats, mark)) {
      CellScores scores{};
      if (settings.coach) {
        scores = score_cells(board, mark, other_mark(mark));
      }
      const std::optional<int> move = get_user_move(board, mark, heading_for(seats, mark));
      if (!move) {
        return std::nullopt;
      }
      if (settings.coach) {
        advice = coach_line(scores, *move,
                            two_players(seats) ? std::string("Player ") + mark + "'s move"
                                               : std::string("Your move"));
      }
    } else {
      const int move = choose_move(board, mark, other_mark(mark), settings.level, random);
      board[move_row(move)][move_column(move)] = mark;
    }
    clear_screen();
    write_board(board);

    const char winner = check_win(board);
    // The coach speaks below the last drawing before the next heading or the end, so
    // that it stays on screen with the board it talks about.
    if (advice &&
        (winner != kNoMark || draw(board, kComputer, kPlayer) || human(seats, other_mark(mark)))) {
      line_break();
      std::cout << *advice;
      advice.reset();
    }
    if (winner != kNoMark) {
      announce(win_text(seats, winner));
      return winner;
    }
  }
  announce("DRAW");
  return kNoMark;
}

// Wins of each mark's player and draws, over the games played so far.
struct Score {
  int first = 0;   // the human against the computer, or X
  int second = 0;  // the computer, or O
  int draws = 0;
};

std::string score_line(const Score& score, int played, const Settings& settings) {
  const char* first = settings.two_players ? "Player X" : "Player";
  const char* second = settings.two_players ? "Player O" : "Computer";
  return "Score after " + std::to_string(played) + " of " + std::to_string(settings.games) +
         " games: " + first + " " + std::to_string(score.first) + ", " + second + " " +
         std::to_string(score.second) + ", draws " + std::to_string(score.draws) + ".";
}

std::uint64_t fresh_seed() {
  std::random_device device;
  return (std::uint64_t{device()} << 32U) ^ device();
}

}  // namespace

std::optional<std::string> coach_line(const CellScores& scores, int move,
                                      const std::string& mover) {
  const int best = best_cell(scores);
  const int best_score = scores[move_row(best) * kSize + move_column(best)];
  const int played = scores[move_row(move) * kSize + move_column(move)];
  if (played >= best_score) {
    return std::nullopt;
  }
  const char* given_away = "a slower loss";
  const char* instead = "would have lost more slowly";
  if (best_score > 0) {
    given_away = played > 0 ? "a quicker win" : "a win";
    instead = played > 0 ? "would have won sooner" : "would have won";
  } else if (best_score == 0) {
    given_away = "a draw";
    instead = "would have held the draw";
  }
  return "Coach: " + mover + " gave away " + given_away + ": row " +
         std::to_string(move_row(best) + 1) + ", column " + std::to_string(move_column(best) + 1) +
         " " + instead + ".";
}

int play(const Settings& settings) {
  std::cout << kBanner;
  line_break();

  // Only the easier levels draw from the generator; the perfect game takes no seed.
  const bool randomised = settings.level != Level::perfect;
  std::mt19937_64 random(settings.seed ? *settings.seed : randomised ? fresh_seed() : 0);

  Score score;
  for (int game = 1; game <= settings.games; ++game) {
    // Against the computer the first move alternates from game to game.
    const bool computer_first = (settings.first == First::computer) == (game % 2 == 1);
    const Seats seats{settings.two_players || !computer_first,
                      settings.two_players || computer_first};
    const Result result = play_game(settings, seats, random);
    if (!result) {
      announce(kInputEndedText);
      return kInputEnded;
    }
    if (*result == kNoMark) {
      ++score.draws;
    } else if (settings.two_players ? *result == kPlayer : human(seats, *result)) {
      ++score.first;
    } else {
      ++score.second;
    }
    if (settings.games > 1) {
      std::cout << score_line(score, game, settings);
      line_break();
    }
  }
  return kPlayedToTheEnd;
}

}  // namespace ttt
