/*
 * Turns short texts into boards, matches and bitmask positions, and runs the game as a child
 * process whose output the tests compare. A run of the game takes its command from command_for,
 * adds the options, goes through run_program, and has both output streams passed through
 * plain_lines before the caller sees them. Two environment variables, read anew at each call,
 * choose the command and the treatment of line ends. The position helpers build on one another:
 * random_position tries each move with with_mark and has_line.
 */
#include "support.hpp"

#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): mkdtemp is POSIX's

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace ttt::test {

TempFolder::TempFolder(const std::string& prefix) {
  std::string name = "/tmp/" + prefix + "-XXXXXX";
  // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer. On
  // failure path_ stays empty, which tells the destructor that there is nothing to remove.
  if (mkdtemp(name.data()) != nullptr) {
    path_ = name;
  }
}

TempFolder::~TempFolder() {
  if (!path_.empty()) {
    // The overload taking an error code reports a failed removal there instead of throwing, since
    // an exception leaving a destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
}

testing::AssertionResult in_order(const std::string& text, const std::vector<std::string>& parts) {
  std::size_t from = 0;
  for (const std::string& part : parts) {
    const std::size_t found = text.find(part, from);
    if (found == std::string::npos) {
      return testing::AssertionFailure()
             << "no " << testing::PrintToString(part) << " after byte " << from << " of:\n"
             << text;
    }
    // The search goes on behind the whole part, so matches cannot overlap: "ab" then "ba" is not
    // found in "aba".
    from = found + part.size();
  }
  return testing::AssertionSuccess();
}

std::string contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

Board board_from(std::string_view text) {
  Board board{};
  int cell = 0;
  for (const char c : text) {
    if (c == ' ' || c == '/') {
      continue;
    }
    // Checked before the write, so a surplus cell throws instead of indexing past the last row.
    if (cell == kSize * kSize) {
      throw std::invalid_argument("more than nine cells in board text");
    }
    board[cell / kSize][cell % kSize] = c;
    ++cell;
  }
  if (cell != kSize * kSize) {
    throw std::invalid_argument("fewer than nine cells in board text");
  }
  return board;
}

std::string text_of(const Board& board) {
  std::string text;
  for (int row = 0; row < kSize; ++row) {
    for (int column = 0; column < kSize; ++column) {
      text += board[row][column];
      text += column < kSize - 1 ? " " : "";
    }
    text += row < kSize - 1 ? " / " : "";
  }
  return text;
}

std::string text_of(const Match& match) {
  std::string text;
  for (int row = 0; row < match.variant().rows; ++row) {
    for (int column = 0; column < match.variant().columns; ++column) {
      text += column == 0 ? (row == 0 ? "" : " / ") : " ";
      text += match.at(row, column);
    }
  }
  return text;
}

// The asserts return from this function only, so a caller must check for a fatal failure itself.
// Words have to stand apart by blanks: "X/O" would count as a single empty cell.
void set_up(Match& match, std::string_view text) {
  const Variant& variant = match.variant();
  std::vector<int> x;
  std::vector<int> o;
  std::istringstream words{std::string(text)};
  int cell = 0;
  for (std::string word; words >> word;) {
    if (word == "/") {
      continue;
    }
    const int code = move_code(cell / variant.columns, cell % variant.columns);
    if (word == "X") {
      x.push_back(code);
    } else if (word == "O") {
      o.push_back(code);
    }
    ++cell;
  }
  ASSERT_EQ(cell, variant.cells()) << text;
  // This balance keeps the indexes below in range: even turns read x, odd turns read o, and an
  // extra X falls on the last, even turn. With three X's and two O's, turn 4 reads x[2].
  ASSERT_TRUE(x.size() == o.size() || x.size() == o.size() + 1) << text;
  for (std::size_t turn = 0; turn < x.size() + o.size(); ++turn) {
    const int move = turn % 2 == 0 ? x[turn / 2] : o[turn / 2];
    ASSERT_EQ(match.place(move_row(move), move_column(move)), Placed::placed) << text;
  }
}

Run run_program(const std::vector<std::string>& argv, const std::string& input,
                std::chrono::milliseconds limit) {
  Process program(argv);
  program.type(input);
  // Closing the input lets a program that reads to the end of it finish; the limit is counted from
  // after this.
  program.end_input();
  return program.finish(Clock::now() + limit);
}

const char* game_path() { return TICTACTOE_BINARY; }

std::vector<std::string> command_for(Build build) {
  const char* other = std::getenv("TICTACTOE_TEST_GAME");
  if (build == Build::own || other == nullptr || *other == '\0') {
    return {game_path()};
  }
  std::vector<std::string> words;
  std::istringstream text(other);
  for (std::string word; text >> word;) {
    words.push_back(word);
  }
  return words;
}

std::string plain_lines(const std::string& text) {
  const char* crlf = std::getenv("TICTACTOE_TEST_CRLF");
  if (crlf == nullptr || std::string(crlf) != "1") {
    return text;
  }
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      continue;
    }
    // Looks back in the source text, because the CR of a pair has already been left out of the
    // result. Thus "a\r\nb\n" keeps its first break plain and gets the marker before its second.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
      plain += "[line feed without a carriage return]";
    }
    plain += text[i];
  }
  return plain;
}

Run run_game(const std::string& input, std::chrono::milliseconds limit) {
  return run_game({}, input, limit);
}

Run run_game(const std::vector<std::string>& args, const std::string& input,
             std::chrono::milliseconds limit) {
  std::vector<std::string> argv = command_for(Build::tested);
  argv.insert(argv.end(), args.begin(), args.end());
  Run run = run_program(argv, input, limit);
  run.out = plain_lines(run.out);
  run.err = plain_lines(run.err);
  return run;
}

bool matches(const std::string& text, const std::string& pattern) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t at = 0;
  for (const char wanted : pattern) {
    if (wanted != '#') {
      if (at >= text.size() || text[at] != wanted) {
        return false;
      }
      ++at;
      continue;
    }
    const std::size_t start = at;
    // Takes all the digits there are and gives none back, so a '#' followed by a digit or another
    // '#' in the pattern cannot match.
    while (at < text.size() && digit(text[at])) {
      ++at;
    }
    if (at == start) {
      return false;
    }
  }
  return at == text.size();
}

Cells all_cells(const Variant& variant) {
  // Shifting by the full width of a 64-bit mask is undefined, so a board of 64 cells takes all
  // bits directly. Nine cells give (1 << 9) - 1 = 511.
  return variant.cells() >= 64 ? ~Cells{0} : (Cells{1} << variant.cells()) - 1;
}

bool x_to_move(Position position) { return std::popcount(position.x) == std::popcount(position.o); }

// The position is a copy, so the caller's stays as it was. The cell must be empty; this is not
// checked.
Position with_mark(Position position, int cell) {
  (x_to_move(position) ? position.x : position.o) |= Cells{1} << cell;
  return position;
}

bool has_line(const Variant& variant, Position position) {
  return lines_filled(variant, position.x) != 0 || lines_filled(variant, position.o) != 0;
}

Position random_position(const Variant& variant, int marks, std::mt19937& random) {
  Position position;
  for (int move = 0; move < marks; ++move) {
    std::vector<int> cells;
    for (int cell = 0; cell < variant.cells(); ++cell) {
      const bool open = ((position.x | position.o) >> cell & 1) == 0;
      if (open && !has_line(variant, with_mark(position, cell))) {
        cells.push_back(cell);
      }
    }
    if (cells.empty()) {
      break;
    }
    // One number is drawn for each move, from candidates listed in ascending order, which makes
    // the result repeatable for a given generator state.
    position = with_mark(position, cells[random() % cells.size()]);
  }
  return position;
}

Position position_from(const Variant& variant, const std::string& rows) {
  Position position;
  int cell = 0;
  for (const char c : rows) {
    if (c == '/') {
      continue;
    }
    if (c == 'X') {
      position.x |= Cells{1} << cell;
    } else if (c == 'O') {
      position.o |= Cells{1} << cell;
    }
    ++cell;
  }
  // A wrong cell count is reported without stopping, and the position is still returned. The
  // numbers of X's and O's are not compared.
  EXPECT_EQ(cell, variant.cells()) << rows;
  return position;
}

}  // namespace ttt::test
