// Helpers shared by the tests: boards written as text, and running the built game.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "board.hpp"
#include "match.hpp"
#include "process.hpp"
#include "variant.hpp"

namespace ttt::test {

// Names each case of a parameterised test after the case's `name`.
struct CaseName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& param) const {
    return param.param.name;
  }
};

// "X X O / ~ O ~ / O ~ X": rows from the top, cells from the left.
Board board_from(std::string_view text);
std::string text_of(const Board& board);
// The board of `match` as text, in the same form, on every shape.
std::string text_of(const Match& match);
// Puts the marks of `text` (as text_of writes it) on the board of `match`, X's and O's in
// turn, X first; a board with as many X's as O's leaves X to move.
void set_up(Match& match, std::string_view text);

// Runs the command `argv` (found on PATH) with `input` on its standard input,
// collecting both output streams. A run that outlives `limit` is killed and reported
// as timed out.
Run run_program(const std::vector<std::string>& argv, const std::string& input,
                std::chrono::milliseconds limit = kPatience);

// The path of the game as built alongside the tests.
const char* game_path();

// Which build of the game to run: the one under test (another build of the game, such as
// "wine64 build/windows/tictactoe.exe", when TICTACTOE_TEST_GAME names one), or the one
// built alongside the tests, as the opponent of another build.
enum class Build { tested, own };

// The words of the command that runs `build`.
std::vector<std::string> command_for(Build build);

// What the game under test wrote, as a test reads it: when TICTACTOE_TEST_CRLF=1 says that
// its lines end in CR LF, each CR LF is made a plain line break and a line break without its
// CR is marked, so that no transcript can match it.
std::string plain_lines(const std::string& text);

// Runs the game with `input` on its standard input. TICTACTOE_TEST_GAME in the
// environment names another command to run as the game (words split at blanks), and
// TICTACTOE_TEST_CRLF=1 says that its lines end in CR LF: each is then read as a plain
// line break, and a line break without its CR spoils the transcript.
Run run_game(const std::string& input, std::chrono::milliseconds limit = kPatience);

// Runs the game with the command-line arguments `args` and `input` on its standard input.
Run run_game(const std::vector<std::string>& args, const std::string& input,
             std::chrono::milliseconds limit = kPatience);

// True when `text` reads as `pattern`, in which each '#' stands for a whole number (one or
// more decimal digits) and every other character for itself.
bool matches(const std::string& text, const std::string& pattern);

// Passes when each of `parts` is found in `text`, each after the one before.
testing::AssertionResult in_order(const std::string& text, const std::vector<std::string>& parts);

// A folder of its own under /tmp, named from `prefix`, for the files a test writes; removed
// with what it holds. Its path is empty when it could not be made.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix);
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  TempFolder(TempFolder&&) = delete;
  TempFolder& operator=(TempFolder&&) = delete;
  ~TempFolder();

  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The contents of the file at `path`; empty when there is none.
std::string contents(const std::string& path);

// Positions of the larger boards, for the solver's tests.
Cells all_cells(const Variant& variant);
bool x_to_move(Position position);
Position with_mark(Position position, int cell);  // the side to move's mark on `cell`
bool has_line(const Variant& variant, Position position);
// A position reached by `marks` random moves from the empty board, none of them making a
// line (fewer when no such move is left); the same for the same generator.
Position random_position(const Variant& variant, int marks, std::mt19937& random);
// A position from "X.O/..." rows, '.' for an empty cell.
Position position_from(const Variant& variant, const std::string& rows);

}  // namespace ttt::test
