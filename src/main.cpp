// One game of tic-tac-toe at the console: the human plays 'X' and moves first, the
// computer answers as 'O' and never loses.
#include <iostream>

#include "board.hpp"
#include "console.hpp"
#include "opponent.hpp"

namespace {

using ttt::Board;

constexpr const char* kBanner = "This is TIC TAC TOE game.";
constexpr const char* kHeading = "Please enter position of your move.";
constexpr const char* kRowPrompt = "Enter row:   ";
constexpr const char* kColumnPrompt = "Enter column:   ";
constexpr const char* kWrongNumber = "Wrong number. Please enter a number 1, 2 or 3.";
constexpr const char* kTaken = "This place was already taken.";
constexpr const char* kInputEnded = "Input ended. Game abandoned.";
constexpr const char* kSeparator = "---+---+---";

// Every line break goes out at once, so that whatever reads the other end of a pipe
// sees each line as soon as it is complete.
void line_break() { std::cout << '\n' << std::flush; }

void write_board(const Board& board) {
  for (int row = 0; row < ttt::kSize; ++row) {
    line_break();
    for (int column = 0; column < ttt::kSize; ++column) {
      std::cout << ' ' << board[row][column] << ' ';
      if (column < ttt::kSize - 1) {
        std::cout << '|';
      }
    }
    if (row < ttt::kSize - 1) {
      line_break();
      std::cout << kSeparator;
    }
  }
  line_break();
}

// Reads a row or a column, typed as 1, 2 or 3, into a zero-based index. Anything
// else that can be typed is an invalid entry.
ttt::ReadStatus read_index(int& index) {
  const ttt::NumberRead typed = ttt::read_number(std::cin);
  if (typed.status != ttt::ReadStatus::number) {
    return typed.status;
  }
  index = typed.value - 1;
  return index >= 0 && index < ttt::kSize ? ttt::ReadStatus::number : ttt::ReadStatus::invalid;
}

void reject() {
  line_break();
  std::cout << kWrongNumber;
}

// Asks for a row and a column until they name an empty cell, and puts `mark` there.
// False when the input ends first; the board is then unchanged.
bool get_user_move(Board& board, char mark) {
  for (;;) {
    line_break();
    std::cout << kHeading;
    line_break();
    std::cout << kRowPrompt;
    int row = 0;
    ttt::ReadStatus status = read_index(row);
    if (status == ttt::ReadStatus::ended) {
      return false;
    }
    if (status == ttt::ReadStatus::invalid) {
      reject();
      continue;
    }

    int column = 0;
    for (;;) {
      // No line break first: at a terminal the echoed Enter key has already made one.
      std::cout << kColumnPrompt;
      status = read_index(column);
      if (status == ttt::ReadStatus::ended) {
        return false;
      }
      if (status == ttt::ReadStatus::number) {
        break;
      }
      reject();
    }

    char& cell = board[row][column];
    if (cell == ttt::kEmpty) {
      cell = mark;
      return true;
    }
    line_break();
    std::cout << kTaken;
  }
}

void announce(const char* text) {
  line_break();
  std::cout << text;
  line_break();
}

}  // namespace

int main() {
  std::cout << kBanner;
  line_break();

  Board board;
  ttt::initialize_board(board);
  write_board(board);

  for (int turn = 1; !ttt::draw(board, ttt::kComputer, ttt::kPlayer); ++turn) {
    if (turn % 2 == 1) {
      if (!get_user_move(board, ttt::kPlayer)) {
        announce(kInputEnded);
        return 1;
      }
    } else {
      const int move = ttt::find_best_move(board, ttt::kComputer, ttt::kPlayer);
      board[ttt::move_row(move)][ttt::move_column(move)] = ttt::kComputer;
    }
    ttt::clear_screen();
    write_board(board);

    const char winner = ttt::check_win(board);
    if (winner != ttt::kNoMark) {
      announce(winner == ttt::kPlayer ? "Player won." : "Computer won.");
      return 0;
    }
  }
  announce("DRAW");
  return 0;
}
