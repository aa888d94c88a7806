// The full screen played in a real terminal: a private tmux server, keys and mouse
// clicks sent as a person would send them, the screen and the terminal's modes read back.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console.hpp"
#include "exit_status.hpp"
#include "game.hpp"
#include "game_process.hpp"
#include "match.hpp"
#include "match_settings.hpp"
#include "options.hpp"
#include "screen_layout.hpp"
#include "support.hpp"
#include "tmux_server.hpp"
#include "usage.hpp"
#include "words.hpp"

namespace ttt {
namespace {

using test::kExitReport;
using test::Lines;
constexpr const char* kEmptyBoard = "~ ~ ~ / ~ ~ ~ / ~ ~ ~";
// The root node of a record on the usual board, up to the players.
constexpr const char* kRecordHead =
    "(;FF[4]GM[4]CA[UTF-8]AP[tictactoe:" TICTACTOE_VERSION "]SZ[3]RU[3 in a row]";

// How a cell is drawn: reversed (the cursor), the colour of its mark, and the attributes of
// the mark's character.
struct CellLook {
  bool reversed = false;
  int colour = -1;      // the SGR foreground number of its mark; -1 for none
  int background = -1;  // the SGR background number behind its mark; -1 for none
  bool bold = false;
  bool underlined = false;
};

// The attributes in force at a point of a captured line.
struct Attributes {
  bool reversed = false;
  bool bold = false;
  bool underlined = false;
  int colour = -1;
  int background = -1;
};

// The most cells on a line of the screen: a cube's four layers of four side by side.
constexpr int kMostColumns = 16;

// The board's cells as drawn, read from the escape sequences of one captured line per
// board row: the text between the frame's bars, with the attributes in force on it. Boards
// of any shape up to 8 x 8, and a cube's layers side by side read as one board (the gaps
// between their frames taken out first).
class BoardLooks {
 public:
  void read_row(const std::string& line, int row) {
    rows_ = std::max(rows_, row + 1);
    int column = -1;
    Attributes now;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        const std::size_t end = line.find('m', i);
        apply(line.substr(i + 2, end - i - 2), now);
        i = end;
      } else if (line[i] == '|') {
        ++column;
        columns_ = std::max(columns_, column);
      } else if (column >= 0 && column < kMostColumns) {
        CellLook& look = looks_[row][column];
        look.reversed = look.reversed || now.reversed;
        if (line[i] != ' ') {
          look.colour = now.colour;
          look.background = now.background;
          look.bold = now.bold;
          look.underlined = now.underlined;
        }
      }
    }
  }
  [[nodiscard]] const CellLook& at(int row, int column) const { return looks_[row][column]; }

  // The cells drawn reversed, as "row,column" pairs from 1.
  [[nodiscard]] std::vector<std::string> reversed() const {
    return cells_where([](const CellLook& look) { return look.reversed; });
  }

  // The cells whose look `holds`, as "row,column" pairs from 1.
  [[nodiscard]] std::vector<std::string> cells_where(
      const std::function<bool(const CellLook&)>& holds) const {
    std::vector<std::string> cells;
    for (int row = 0; row < rows_; ++row) {
      for (int column = 0; column < columns_; ++column) {
        if (holds(looks_[row][column])) {
          cells.push_back(std::to_string(row + 1) + "," + std::to_string(column + 1));
        }
      }
    }
    return cells;
  }

 private:
  // Applies the parameters of one SGR sequence.
  static void apply(const std::string& parameters, Attributes& now) {
    std::istringstream text(parameters.empty() ? "0" : parameters);
    for (std::string part; std::getline(text, part, ';');) {
      const int code = part.empty() ? 0 : std::stoi(part);
      if (code == 0) {
        now = Attributes{};
      } else if (code == 1) {
        now.bold = true;
      } else if (code == 4) {
        now.underlined = true;
      } else if (code == 7) {
        now.reversed = true;
      } else if (code == 22) {
        now.bold = false;
      } else if (code == 24) {
        now.underlined = false;
      } else if (code == 27) {
        now.reversed = false;
      } else if (code == 39) {
        now.colour = -1;
      } else if (code == 49) {
        now.background = -1;
      } else if ((code >= 30 && code <= 38) || (code >= 90 && code <= 97)) {
        now.colour = code;
      } else if ((code >= 40 && code <= 48) || (code >= 100 && code <= 107)) {
        now.background = code;
      }
    }
  }

  std::array<std::array<CellLook, kMostColumns>, kMaxSide> looks_{};
  int rows_ = 0;  // the rows and columns read
  int columns_ = 0;
};

// A private tmux server with one 80x24 window in which the game is started.
std::string board_after(const std::vector<std::string>& options, const std::vector<int>& cells);

class FullScreen : public test::TmuxTest {
 protected:
  FullScreen() : TmuxTest("tictactoe-screen") {}

  // Starts the game with `options` in a shell that then reports its exit status and the
  // terminal's modes and waits, as a shell at its prompt would. `environment` is put before the
  // command ("NO_COLOR=1 "); `wrapper` is a shell script around it, with {game} where the command
  // goes.
  void start(const std::string& options, const std::string& environment = "",
             const std::string& wrapper = "trap : INT; {game}; echo \"" + std::string(kExitReport) +
                                          "$?\"; stty -a; read line") {
    const std::string game = environment + test::game_command(" --full-screen " + options);
    std::string script = wrapper;
    script.replace(script.find("{game}"), 6, game);
    start_script(script);
  }

  // The visible screen, lines without trailing blanks; with `escapes`, the attributes
  // and colours as escape sequences.
  [[nodiscard]] Lines screen(bool escapes = false) const {
    return capture(escapes ? test::Capture::visible_with_escapes : test::Capture::visible);
  }

  // Waits until the board on screen reads `board` and the status line says `status`.
  [[nodiscard]] testing::AssertionResult wait_for_board(const std::string& board,
                                                        const std::string& status = "Your move") {
    return wait_until("the board " + board + " with " + testing::PrintToString(status),
                      [&](const Lines& lines) {
                        return board_of(lines) == board && find_line(lines, status) >= 0;
                      });
  }

  // The row number that a line of the board starts with ("   2 |"), or 0 for any other
  // line.
  static int row_label(const std::string& line) {
    const std::size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos || line.compare(at + 1, 2, " |") != 0 || line[at] < '1' ||
        line[at] > '0' + kMaxSide) {
      return 0;
    }
    return line[at] - '0';
  }

  // The board on screen as "X ~ ~ / ~ O ~ / ~ ~ ~", read from the lines that carry a row
  // number before the frame, however many cells they have; empty when no board is shown.
  static std::string board_of(const Lines& lines) {
    std::string board;
    for (const std::string& line : lines) {
      std::vector<std::string> parts;
      std::istringstream text(line);
      for (std::string part; std::getline(text, part, '|');) {
        part.erase(0, part.find_first_not_of(' '));
        part.erase(part.find_last_not_of(' ') + 1);
        parts.push_back(part);
      }
      if (row_label(line) == 0 || parts.size() < 2 || line.back() != '|') {
        continue;
      }
      board += board.empty() ? "" : " / ";
      for (std::size_t column = 1; column < parts.size(); ++column) {
        const std::string& cell = parts[column];
        board += (column > 1 ? " " : "") + (cell.empty() ? std::string(1, kEmpty) : cell);
      }
    }
    return board;
  }

  // How each cell is drawn, from a screen captured with escapes.
  static BoardLooks looks_of(const Lines& lines) {
    BoardLooks looks;
    for (const std::string& line : lines) {
      if (row_label(line) != 0) {
        looks.read_row(line, row_label(line) - 1);
      }
    }
    return looks;
  }

  // The cube on screen as "~ ~ ~ | ~ X ~ | ~ ~ ~ / ...": its rows from the top, each with
  // the cells of its layers side by side, the layers apart where a gap parts their frames.
  static std::string cube_of(const Lines& lines) {
    std::string cube;
    for (const std::string& line : lines) {
      if (row_label(line) == 0 || line.back() != '|') {
        continue;
      }
      std::string row;
      std::size_t bar = line.find('|');
      for (std::size_t next = line.find('|', bar + 1); next != std::string::npos;
           bar = next, next = line.find('|', bar + 1)) {
        std::string part = line.substr(bar + 1, next - bar - 1);
        if (part.size() == static_cast<std::size_t>(screen::kGapColumns)) {
          row += " |";
          continue;
        }
        part.erase(0, part.find_first_not_of(' '));
        part.erase(part.find_last_not_of(' ') + 1);
        row += (row.empty() ? "" : " ") + (part.empty() ? std::string(1, kEmpty) : part);
      }
      cube += (cube.empty() ? "" : " / ") + row;
    }
    return cube;
  }

  // How each cell of a cube's layers side by side is drawn, row by row across the layers
  // ("row,column" from 1, the columns of the layers counted on), from a screen captured
  // with escapes.
  static BoardLooks cube_looks_of(const Lines& lines) {
    Lines joined;
    for (std::string line : lines) {
      for (std::size_t gap = line.find("|  |"); gap != std::string::npos;
           gap = line.find("|  |", gap)) {
        line.replace(gap, 4, "|");
      }
      joined.push_back(line);
    }
    return looks_of(joined);
  }

  // Waits until the cube on screen reads `cube` and the status line says `status`.
  [[nodiscard]] testing::AssertionResult wait_for_cube(const std::string& cube,
                                                       const std::string& status) {
    return wait_until("the cube " + cube + " with " + testing::PrintToString(status),
                      [&](const Lines& lines) {
                        return cube_of(lines) == cube && find_line(lines, status) >= 0;
                      });
  }

  // Waits until the cursor is on the cube's cell `cell` alone ("row,column" from 1, the
  // columns of the layers side by side counted on).
  [[nodiscard]] testing::AssertionResult wait_for_cube_cursor(const std::string& cell) {
    return wait_until(
        "the cursor on " + cell + " alone",
        [&](const Lines& lines) { return cube_looks_of(lines).reversed() == Lines{cell}; },
        test::Capture::visible_with_escapes);
  }

  // Waits until the cursor is on `cell` alone ("row,column" from 1).
  [[nodiscard]] testing::AssertionResult wait_for_cursor(const std::string& cell) {
    return wait_until(
        "the cursor on " + cell + " alone",
        [&](const Lines& lines) { return looks_of(lines).reversed() == Lines{cell}; },
        test::Capture::visible_with_escapes);
  }

  // The screen position (column, line) of the middle of cell (row, column), both from 0.
  [[nodiscard]] std::pair<int, int> cell_position(int row, int column) const {
    const Lines lines = screen();
    for (std::size_t y = 0; y < lines.size(); ++y) {
      if (row_label(lines[y]) == row + 1) {
        std::size_t bar = lines[y].find('|');
        for (int i = 0; i < column; ++i) {
          bar = lines[y].find('|', bar + 1);
        }
        const std::size_t next = lines[y].find('|', bar + 1);
        return {static_cast<int>((bar + next) / 2), static_cast<int>(y)};
      }
    }
    ADD_FAILURE() << "no row " << row + 1 << " on screen";
    return {0, 0};
  }

  // Clicks the left button on cell (row, column), pressed and released, in the encoding
  // that the terminal's description names for the mouse (kmous).
  void click(int row, int column) const {
    const auto [x, y] = cell_position(row, column);
    click_at(x, y);
  }

  // The start of the mouse key's string in the terminfo entry of `term`, as infocmp
  // writes it.
  static std::string mouse_prefix(const std::string& term) {
    const test::Run described = test::run_program({"infocmp", "-1", term}, "");
    std::istringstream text(described.out);
    for (std::string line; std::getline(text, line);) {
      const std::size_t at = line.find("kmous=");
      if (at != std::string::npos) {
        std::string value = line.substr(at + 6);
        value.erase(value.find(','));
        return value;
      }
    }
    return "";
  }

  // A wrapper for start() that keeps the terminal's modes before the game and after it in
  // files, then reports the exit status; `after` is more of the shell's script.
  [[nodiscard]] std::string keeping_modes(const std::string& redirection = "",
                                          const std::string& after = "") const {
    return "trap : INT QUIT; stty -a >" + directory() + "/before; {game}" + redirection +
           "; status=$?; stty -a >" + directory() + "/after; echo \"" + kExitReport +
           "$status\"; " + after + "read line";
  }

  // The contents of the file `name` in the test's directory.
  [[nodiscard]] std::string file_text(const std::string& name) const {
    std::ifstream file(directory() + "/" + name);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  // Clicks the left button at the screen position (x, y), pressed and released, in the
  // encoding that the terminal's description names for the mouse (kmous).
  void click_at(int x, int y) const {
    std::string term = tmux({"show-options", "-gv", "default-terminal"}).out;
    term.erase(term.find_last_not_of('\n') + 1);
    const std::string kmous = mouse_prefix(term);
    if (kmous == "\\E[<") {
      for (const char end : {'M', 'm'}) {
        type_text("\x1b[<0;" + std::to_string(x + 1) + ";" + std::to_string(y + 1) + end);
      }
      return;
    }
    ASSERT_EQ(kmous, "\\E[M") << "a mouse encoding this test does not know";
    for (const int button : {0, 3}) {  // a press of the left button, then a release
      std::ostringstream hex;
      hex << std::hex << "1b 5b 4d " << 32 + button << ' ' << 33 + x << ' ' << 33 + y;
      std::vector<std::string> args{"send-keys", "-t", "game", "-H"};
      std::istringstream bytes(hex.str());
      for (std::string byte; bytes >> byte;) {
        args.push_back(byte);
      }
      tmux(args);
    }
  }

  // Loses the first game on the usual board: the computer answers 1 in the centre and 2 in
  // the corner, then 3, 5, 7.
  void lose_to_the_computer() {
    for (const std::vector<int>& moves : {std::vector<int>{0}, std::vector<int>{0, 1}}) {
      press({std::to_string(moves.back() + 1)});
      ASSERT_TRUE(wait_for_board(board_after({}, moves)));
    }
    press({"9"});
    ASSERT_TRUE(wait_for_text("Computer won."));
  }
};

// The board of `match` as board_of reads it from the screen.
std::string board_text(const Match& match) {
  std::string text;
  for (int row = 0; row < match.variant().rows; ++row) {
    text += row > 0 ? " / " : "";
    for (int column = 0; column < match.variant().columns; ++column) {
      text += column > 0 ? " " : "";
      text += match.at(row, column);
    }
  }
  return text;
}

// The board after the human plays `cells` (move codes) and the computer answers, as the
// match for `options` has it.
std::string board_after(const std::vector<std::string>& options, const std::vector<int>& cells) {
  std::vector<std::string> words{"tictactoe"};
  words.insert(words.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  const CommandLine line = parse_command_line(static_cast<int>(argv.size()), argv.data());
  Match match(match_setup(line.settings), match_seed(line.settings));
  for (const int cell : cells) {
    while (!match.game_over() && match.seat(match.to_move()) == Seat::computer) {
      match.computer_move();
    }
    match.place(move_row(cell), move_column(cell));
  }
  while (!match.game_over() && match.seat(match.to_move()) == Seat::computer) {
    match.computer_move();
  }
  return board_text(match);
}

TEST_F(FullScreen, StartsOnTheAlternateScreenWithTheCursorOnTheCentre) {
  start("");
  ASSERT_TRUE(wait_for_board(kEmptyBoard));
  const Lines lines = seen();
  EXPECT_EQ(board_of(lines), kEmptyBoard);
  EXPECT_GE(find_line(lines, "Your move as X  Level: perfect"), 0);
  EXPECT_GE(find_line(lines, "u undo  ? hint  q quit"), 0) << "the key legend";
  EXPECT_EQ(format("#{alternate_on} #{cursor_flag}"), "1 0");
  EXPECT_EQ(looks_of(screen(true)).reversed(), std::vector<std::string>{"2,2"});
}

struct KeysCase {
  const char* name;
  std::vector<std::string> keys;  // as tmux names them
  int cell;                       // the move code that they play
};

class FullScreenKeys : public FullScreen, public testing::WithParamInterface<KeysCase> {};

// Each way of placing a mark puts it where it says; the computer answers as the match does.
TEST_P(FullScreenKeys, PlaceTheMarkWhereTheyPoint) {
  start("");
  ASSERT_TRUE(wait_for_board(kEmptyBoard));
  press(GetParam().keys);
  const std::string expected = board_after({}, {GetParam().cell});
  ASSERT_TRUE(wait_for_board(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FullScreenKeys,
    testing::Values(KeysCase{"DigitOne", {"1"}, move_code(0, 0)},
                    KeysCase{"DigitThree", {"3"}, move_code(0, 2)},
                    KeysCase{"DigitSeven", {"7"}, move_code(2, 0)},
                    KeysCase{"DigitNine", {"9"}, move_code(2, 2)},
                    KeysCase{"EnterOnTheCentre", {"Enter"}, move_code(1, 1)},
                    KeysCase{"SpaceOnTheCentre", {"Space"}, move_code(1, 1)},
                    KeysCase{"ArrowsUpLeft", {"Up", "Left", "Enter"}, move_code(0, 0)},
                    KeysCase{"ArrowsDownRight", {"Down", "Right", "Enter"}, move_code(2, 2)},
                    KeysCase{"LettersUpRight", {"k", "l", "Enter"}, move_code(0, 2)},
                    KeysCase{"LettersDownLeft", {"j", "h", "Space"}, move_code(2, 0)},
                    KeysCase{"StopsAtTheEdges",
                             {"Left", "Left", "Left", "Up", "Up", "Enter"},
                             move_code(0, 0)}),
    test::CaseName());

TEST_F(FullScreen, AClickPlacesTheMarkOnTheCell) {
  start("");
  ASSERT_TRUE(wait_for_board(kEmptyBoard));
  click(2, 0);
  const std::string expected = board_after({}, {move_code(2, 0)});
  ASSERT_TRUE(wait_for_board(expected));
}

// A 4 x 4 board where three in a row loses: arrows and Enter, a click, and a digit that
// takes the cursor to its column place the marks; the computer answers as the match does;
// the player who completes a row has lost, and the row stands out.
TEST_F(FullScreen, PlaysAFourByFourMisereGame) {
  const std::vector<std::string> options{"--size=4", "--line=3", "--misere"};
  start("--size=4 --line=3 --misere");
  ASSERT_TRUE(wait_for_board("~ ~ ~ ~ / ~ ~ ~ ~ / ~ ~ ~ ~ / ~ ~ ~ ~",
                             "Your move as X  Level: perfect  3 in a row loses"));
  const Lines lines = seen();
  EXPECT_EQ(lines.back(),
            "  arrows/hjkl move  1-4 column  Enter/Space/click place  u undo  ? hint  q quit");
  ASSERT_TRUE(wait_for_cursor("2,2"));
  press({"Up", "Left", "Enter"});
  ASSERT_TRUE(wait_for_board(board_after(options, {move_code(0, 0)})));
  click(0, 1);
  const std::string before_last = board_after(options, {move_code(0, 0), move_code(0, 1)});
  ASSERT_TRUE(wait_for_board(before_last));
  ASSERT_EQ(before_last.substr(0, 8), "X X ~ ~ ") << "the computer left the row open";
  press({"3"});
  ASSERT_TRUE(wait_for_cursor("1,3"));
  press({"9"});
  ASSERT_TRUE(wait_for_text("No column 9."));
  EXPECT_EQ(board_of(seen()), before_last);
  press({"Enter"});
  ASSERT_TRUE(wait_for_text("Computer won."));
  const Lines lost = seen();
  EXPECT_EQ(board_of(lost),
            board_after(options, {move_code(0, 0), move_code(0, 1), move_code(0, 2)}));
  EXPECT_EQ(looks_of(screen(true)).cells_where([](const CellLook& look) {
    return look.bold && look.background != -1;
  }),
            (std::vector<std::string>{"1,1", "1,2", "1,3"}));
  press({"x"});
  EXPECT_EQ(exit_status(), 0);
  const Lines summary = screen();
  const int result = find_line(summary, "Computer won.");
  ASSERT_GE(result, 8);
  EXPECT_EQ(summary[result - 8], " X | X | X | ~");
  EXPECT_EQ(summary[result - 7], "---+---+---+---");
}

// An 8 x 8 board fits 80 by 24 with its small cells, its column numbers above it and its
// row numbers beside it; the digit 8 goes to the last column.
TEST_F(FullScreen, DrawsAnEightByEightBoardWithItsNumbers) {
  start("--size=8 --think=0.2");
  std::string empty;
  for (int row = 0; row < 8; ++row) {
    empty += row > 0 ? " / ~" : "~";
    empty += " ~ ~ ~ ~ ~ ~ ~";
  }
  ASSERT_TRUE(wait_for_board(empty, "Your move as X  Level: perfect  5 in a row wins"));
  const Lines lines = seen();
  ASSERT_GE(lines.size(), 18U);
  EXPECT_EQ(lines[0], "       1   2   3   4   5   6   7   8");
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(lines[1 + 2 * row], "     +---+---+---+---+---+---+---+---+");
    EXPECT_EQ(lines[2 + 2 * row].substr(0, 6), "   " + std::to_string(row + 1) + " |");
  }
  EXPECT_EQ(lines[17], lines[1]);
  EXPECT_EQ(lines.back(),
            "  arrows/hjkl move  1-8 column  Enter/Space/click place  u undo  ? hint  q quit");
  ASSERT_TRUE(wait_for_cursor("4,4"));
  press({"8", "Enter"});
  ASSERT_TRUE(wait_until("the computer's answer", [](const Lines& now) {
    const std::string board = board_of(now);
    return std::count(board.begin(), board.end(), kMarkO) == 1 &&
           find_line(now, "Your move as X") >= 0;
  }));
  const Lines answered = seen();
  const std::string board = board_of(answered);
  constexpr std::size_t kRowStride = 8 * 2 + 2;  // "~ ~ ~ ~ ~ ~ ~ ~ / "
  ASSERT_EQ(board.size(), 8 * kRowStride - 3);
  EXPECT_EQ(board[3 * kRowStride + 2 * 7], kMarkX) << board;
  EXPECT_EQ(std::count(board.begin(), board.end(), kMarkX), 1) << board;
}

TEST_F(FullScreen, ATakenCellOrAnUnknownKeyChangesNothingButAWord) {
  start("");
  ASSERT_TRUE(wait_for_board(kEmptyBoard));
  press({"1"});
  const std::string board = board_after({}, {move_code(0, 0)});
  ASSERT_TRUE(wait_for_board(board));
  press({"5"});  // the computer's cell
  ASSERT_TRUE(wait_for_text("Taken."));
  EXPECT_EQ(board_of(seen()), board);
  press({"x"});
  ASSERT_TRUE(wait_for_text("No such key."));
  EXPECT_EQ(board_of(seen()), board);
}

// Against the computer undo takes back its reply and the move before it, down to the
// start of the game.
TEST_F(FullScreen, UndoTakesBackToThePreviousTurn) {
  start("");
  ASSERT_TRUE(wait_for_board(kEmptyBoard));
  press({"1"});
  const std::string first = board_after({}, {move_code(0, 0)});
  ASSERT_TRUE(wait_for_board(first));
  press({"9"});
  ASSERT_TRUE(wait_for_board(board_after({}, {move_code(0, 0), move_code(2, 2)})));
  press({"u"});
  ASSERT_TRUE(wait_for_board(first));
  press({"u"});
  ASSERT_TRUE(wait_for_board(kEmptyBoard));
  press({"u"});
  ASSERT_TRUE(wait_for_text("Nothing to undo."));
  EXPECT_EQ(board_of(seen()), kEmptyBoard);
}

// The computer's opening move stays; the coach's word goes with the move it was about.
TEST_F(FullScreen, UndoLeavesTheOpeningAndTakesTheCoachsWord) {
  start("--first=computer --coach");
  const std::string opening = board_after({"--first=computer"}, {});
  ASSERT_TRUE(wait_for_board(opening));
  press({"2"});  // not the centre: the computer can now win
  ASSERT_TRUE(wait_for_text("Coach: Your move"));
  const Lines coached = seen();
  EXPECT_EQ(board_of(coached), board_after({"--first=computer"}, {move_code(0, 1)}));
  press({"u"});
  ASSERT_TRUE(wait_for_board(opening));
  const Lines undone = seen();
  EXPECT_EQ(board_of(undone), opening);
  EXPECT_LT(find_line(undone, "Coach:"), 0);
  press({"u"});
  ASSERT_TRUE(wait_for_text("Nothing to undo."));
  EXPECT_EQ(board_of(seen()), opening);
}

// The cells, as "row,column" pairs from 1, that hold a mark in `after` and not in `before`.
std::vector<std::string> cells_added(const std::string& before, const std::string& after) {
  const Board old_board = test::board_from(before);
  const Board new_board = test::board_from(after);
  std::vector<std::string> cells;
  for (int row = 0; row < kSize; ++row) {
    for (int column = 0; column < kSize; ++column) {
      if (old_board[row][column] != new_board[row][column]) {
        cells.push_back(std::to_string(row + 1) + "," + std::to_string(column + 1));
      }
    }
  }
  return cells;
}

bool underlined(const CellLook& look) { return look.underlined; }

// The computer's last move is underlined until the player moves; then its reply is.
TEST_F(FullScreen, MarksTheOtherSidesLastMove) {
  start("--first=computer");
  const std::string opening = board_after({"--first=computer"}, {});
  ASSERT_TRUE(wait_for_board(opening));
  EXPECT_EQ(looks_of(screen(true)).cells_where(underlined), cells_added(kEmptyBoard, opening));
  const std::string played = board_after({"--first=computer"}, {move_code(0, 0)});
  std::string before_reply = opening;
  before_reply[0] = kMarkO;  // the top left cell, where the player's O goes
  press({"1"});
  ASSERT_TRUE(wait_for_board(played));
  EXPECT_EQ(looks_of(screen(true)).cells_where(underlined), cells_added(before_reply, played))
      << "the reply, and neither the opening nor the player's own move";
}

// After a loss `u` takes the losing move back, its result off the score: a second chance.
// Escape and a click off the board do nothing meanwhile, not even start the next game.
TEST_F(FullScreen, UndoAfterALossGivesASecondChance) {
  start("--games=2");
  ASSERT_TRUE(wait_for_board(kEmptyBoard));
  lose_to_the_computer();
  const Lines lost = seen();
  EXPECT_GE(find_line(lost, "Game 1 of 2: you 0, computer 1, draws 0"), 0);
  EXPECT_EQ(lost.back(), "  any key: next game  u: undo  q: quit");
  press({"Escape"});
  click_at(70, 5);
  press({"u"});
  const std::string before_loss = board_after({}, {0, 1});
  ASSERT_TRUE(wait_for_board(before_loss,
                             "Your move as X  Level: perfect  Game 1 of 2: "
                             "you 0, computer 0, draws 0"));
  const Lines again = seen();
  EXPECT_EQ(board_of(again), before_loss);
  EXPECT_EQ(again.back(), std::string("  ") +
                              "arrows/hjkl move  Enter/Space/1-9/click place  u "
                              "undo  ? hint  q quit");
  EXPECT_LT(find_line(again, "No such key."), 0);
  press({"u"});  // and on back, as in any game
  ASSERT_TRUE(wait_for_board(board_after({}, {0})));
}

// A game taken back once it was lost is recorded once, as it is finally left: here with q,
// in the middle of the game played on, abandoned.
TEST_F(FullScreen, RecordsAGameTakenBackOnceAsItIsLeft) {
  const std::string record = directory() + "/games.sgf";
  start("--record=" + record);
  ASSERT_TRUE(wait_for_board(kEmptyBoard));
  // After the undo, X takes the corner that blocks the computer's diagonal, and the computer
  // blocks X's column.
  lose_to_the_computer();
  press({"u"});
  ASSERT_TRUE(wait_for_board(board_after({}, {0, 1})));
  press({"7"});
  ASSERT_TRUE(wait_for_board("X X O / O O ~ / X ~ ~"));
  EXPECT_EQ(file_text("games.sgf"), "") << "recorded before it was left";
  press({"q"});
  EXPECT_EQ(exit_status(), kInputEnded);
  const std::string written = file_text("games.sgf");
  EXPECT_TRUE(test::matches(
      written,
      kRecordHead + std::string("PB[Player]PW[Computer (perfect)]"
                                "DT[#-#-#]RE[Void]\n;B[aa];W[bb];B[ba];W[ca];B[ac];W[ab])\n")))
      << written;
}

// In a match each game is recorded as the next one starts, with its result and its number;
// the game left with q, abandoned.
TEST_F(FullScreen, RecordsEachGameOfAMatch) {
  start("--games=2 --record=" + directory() + "/games.sgf");
  ASSERT_TRUE(wait_for_board(kEmptyBoard));
  lose_to_the_computer();
  press({"Space"});
  ASSERT_TRUE(wait_for_text("Game 2 of 2"));
  const std::string first = file_text("games.sgf");
  EXPECT_TRUE(
      test::matches(first, kRecordHead + std::string("GN[Game 1 of 2]PB[Player]"
                                                     "PW[Computer (perfect)]DT[#-#-#]RE[W+]\n"
                                                     ";B[aa];W[bb];B[ba];W[ca];B[cc];W[ac])\n")))
      << first;
  press({"q"});
  EXPECT_EQ(exit_status(), kInputEnded);
  const std::string both = file_text("games.sgf");
  ASSERT_TRUE(both.starts_with(first)) << both;
  const std::string second = both.substr(first.size());
  EXPECT_TRUE(test::matches(second, kRecordHead +
                                        std::string("GN[Game 2 of 2]PB[Computer (perfect)]"
                                                    "PW[Player]DT[#-#-#]RE[Void]\n;B[") +
                                        second.substr(second.find(";B[") + 3, 2) + "])\n"))
      << second;
}

struct PlainTerminalCase {
  const char* name;
  const char* environment;
};

class FullScreenPlainTerminal : public FullScreen,
                                public testing::WithParamInterface<PlainTerminalCase> {};

// Where the terminal has no alternate screen, the full screen is cleared before the
// summary: one board remains, the line mode's.
TEST_P(FullScreenPlainTerminal, LeavesOnlyTheSummary) {
  start("", GetParam().environment,
        "{game}; echo \"" + std::string(kExitReport) + "$?\"; read line");
  ASSERT_TRUE(wait_for_board(kEmptyBoard));
  press({"1"});
  const std::string board = board_after({}, {0});
  ASSERT_TRUE(wait_for_board(board));
  press({"q"});
  EXPECT_EQ(exit_status(), kInputEnded);
  const Lines lines = screen();
  EXPECT_LT(find_line(lines, "+-----+"), 0) << testing::PrintToString(lines);
  EXPECT_LT(find_line(lines, "Your move"), 0);
  const int abandoned = find_line(lines, "Game abandoned.");
  ASSERT_GE(abandoned, 6);
  const Board drawn = test::board_from(board);
  EXPECT_EQ(lines[abandoned - 6],
            std::string(" ") + drawn[0][0] + " | " + drawn[0][1] + " | " + drawn[0][2]);
}

INSTANTIATE_TEST_SUITE_P(Terminals, FullScreenPlainTerminal,
                         testing::Values(PlainTerminalCase{"Vt100", "TERM=vt100 "},
                                         PlainTerminalCase{"Linux", "TERM=linux "}),
                         test::CaseName());

// In a narrow window the coach's line is wrapped, and the cell it names stays whole.
TEST_F(FullScreen, ANarrowWindowKeepsTheCoachsCell) {
  start("--first=computer --coach");
  const std::string opening = board_after({"--first=computer"}, {});
  ASSERT_TRUE(wait_for_board(opening));
  tmux({"resize-window", "-t", "game", "-x", "34", "-y", "24"});
  ASSERT_TRUE(wait_until("a window 34 columns wide",
                         [](const Lines& l) { return l.size() == 24 && l[0].size() <= 34; }));
  press({"2"});
  MatchSetup setup;
  setup.first = First::computer;
  setup.coach = true;
  Match match(setup, 0);
  match.computer_move();
  match.place(0, 1);
  ASSERT_TRUE(match.advice().has_value());
  const std::string cell = "row " + std::to_string(move_row(match.advice()->best) + 1) +
                           ", column " + std::to_string(move_column(match.advice()->best) + 1);
  ASSERT_TRUE(wait_for_text(cell));
  const Lines lines = seen();
  EXPECT_GE(find_line(lines, "Coach: Your move"), 0);
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 34U);
  }
}

TEST_F(FullScreen, TheHintNamesAndHighlightsACellAndPlaysNothing) {
  start("--first=computer");
  const std::string opening = board_after({"--first=computer"}, {});
  ASSERT_TRUE(wait_for_board(opening));
  press({"?"});
  MatchSetup setup;
  setup.first = First::computer;
  Match match(setup, 0);
  match.computer_move();
  const int hint = match.hint().move;
  const std::string row = std::to_string(move_row(hint) + 1);
  const std::string column = std::to_string(move_column(hint) + 1);
  ASSERT_TRUE(wait_for_text("Hint: row " + row + ", column " + column + "."));
  const Lines lines = seen();
  EXPECT_EQ(board_of(lines), opening);
  EXPECT_EQ(looks_of(screen(true)).reversed(), std::vector<std::string>{row + "," + column});
}

TEST_F(FullScreen, TwoPlayersTakeTurnsAndTheWinningLineStandsOut) {
  start("--two-players");
  ASSERT_TRUE(wait_for_board(kEmptyBoard, "Player X's move"));
  press({"1"});
  ASSERT_TRUE(wait_for_board("X ~ ~ / ~ ~ ~ / ~ ~ ~", "Player O's move"));
  press({"4"});
  ASSERT_TRUE(wait_for_board("X ~ ~ / O ~ ~ / ~ ~ ~", "Player X's move"));
  press({"u"});
  ASSERT_TRUE(wait_for_board("X ~ ~ / ~ ~ ~ / ~ ~ ~", "Player O's move"));
  press({"4"});
  ASSERT_TRUE(wait_for_board("X ~ ~ / O ~ ~ / ~ ~ ~", "Player X's move"));
  press({"2"});
  ASSERT_TRUE(wait_for_board("X X ~ / O ~ ~ / ~ ~ ~", "Player O's move"));
  press({"5"});
  ASSERT_TRUE(wait_for_board("X X ~ / O O ~ / ~ ~ ~", "Player X's move"));
  press({"3"});
  ASSERT_TRUE(wait_for_text("Player X won."));
  const Lines won = seen();
  EXPECT_EQ(board_of(won), "X X X / O O ~ / ~ ~ ~");
  EXPECT_GE(find_line(won, "Press any key to leave."), 0);
  // A finished game is taken back only against the computer: between two players the
  // result stands.
  EXPECT_EQ(find_line(won, "any key: leave"), static_cast<int>(won.size()) - 1);
  EXPECT_EQ(find_line(won, "u: undo"), -1);
  EXPECT_EQ(looks_of(screen(true)).reversed(), std::vector<std::string>{}) << "no cursor";
  press({"x"});
  EXPECT_EQ(exit_status(), 0);
}

// In a match any key starts the next game; the summary of a match left in the middle
// has the last board, "Game abandoned." and the score of the games finished.
TEST_F(FullScreen, AMatchGoesOnWithAnyKeyAndLeavesItsScore) {
  start("--games=2");
  ASSERT_TRUE(wait_for_board(kEmptyBoard));
  lose_to_the_computer();
  const Lines over = seen();
  EXPECT_GE(find_line(over, "Game 1 of 2: you 0, computer 1, draws 0"), 0);
  EXPECT_GE(find_line(over, "Press any key for the next game, q to leave."), 0);
  press({"Space"});
  const std::string opening = board_after({"--first=computer"}, {});
  ASSERT_TRUE(wait_for_board(opening, "Game 2 of 2"));
  const Lines second = seen();
  EXPECT_GE(find_line(second, "Your move as O"), 0);
  EXPECT_EQ(looks_of(screen(true)).reversed(), std::vector<std::string>{"2,2"})
      << "the cursor starts each game on the centre";
  press({"q"});
  EXPECT_EQ(exit_status(), 1);
  const Board board = test::board_from(opening);
  const Lines summary = screen();
  const Lines expected{"",
                       std::string(" ") + board[0][0] + " | " + board[0][1] + " | " + board[0][2],
                       "---+---+---",
                       std::string(" ") + board[1][0] + " | " + board[1][1] + " | " + board[1][2],
                       "---+---+---",
                       std::string(" ") + board[2][0] + " | " + board[2][1] + " | " + board[2][2],
                       "",
                       "Game abandoned.",
                       "Score after 1 of 2 games: Player 0, Computer 1, draws 0.",
                       std::string(kExitReport) + "1"};
  ASSERT_GE(summary.size(), expected.size());
  EXPECT_EQ(Lines(summary.begin(), summary.begin() + expected.size()), expected);
  EXPECT_EQ(format("#{alternate_on}"), "0");
}

struct LocaleCase {
  const char* name;
  const char* environment;  // put before the game's command
};

class FullScreenNames : public FullScreen, public testing::WithParamInterface<LocaleCase> {};

// A record's names in accented Latin, CJK and an emoji, shown whole on the replay's full
// screen with the text after them and the board in their columns, in a UTF-8 locale or in
// one that names no character set.
TEST_P(FullScreenNames, ShowWholeOnTheReplay) {
  const std::string record = directory() + "/named.sgf";
  std::ofstream(record) << "(;GM[4]SZ[3]PB[J\xc3\xa9r\xc3\xb4me \xe4\xb8\xad\xe6\x96\x87 "
                           "\xf0\x9f\x98\x80]PW[Zo\xc3\xab]DT[2026-12-15];B[ba];W[bb])\n";
  start("--replay=" + test::shell_quoted(record), GetParam().environment);
  const std::string names =
      "  Game 1 of 1, 2026-12-15: X J\xc3\xa9r\xc3\xb4me \xe4\xb8\xad\xe6\x96\x87 "
      "\xf0\x9f\x98\x80, O Zo\xc3\xab.";
  // The message's parts do not fit on one line: the names take one of their own, exactly.
  ASSERT_TRUE(wait_for_text("  Before the first move, of 2."));
  ASSERT_TRUE(wait_for_text(names));
  EXPECT_EQ(seen()[static_cast<std::size_t>(find_line(seen(), names))], names);
  press({"End"});
  ASSERT_TRUE(wait_for_text("  Move 2: O, row 2, column 2 (of 2)."));
  ASSERT_TRUE(wait_for_text(names));
  const Lines& lines = seen();
  EXPECT_EQ(lines[static_cast<std::size_t>(find_line(lines, names))], names);
  EXPECT_EQ(board_of(lines), "~ X ~ / ~ O ~ / ~ ~ ~");
  const int top = find_line(lines, "+-----+");
  ASSERT_GE(top, 0);
  const std::string frame = "     +-----+-----+-----+";
  for (int line = top; line <= top + 12; line += 4) {
    EXPECT_EQ(lines[static_cast<std::size_t>(line)], frame) << "line " << line;
  }
  EXPECT_EQ(lines[static_cast<std::size_t>(top + 2)], "   1 |     |  X  |     |");
  EXPECT_EQ(lines[static_cast<std::size_t>(top + 1)], "     |     |     |     |");
  press({"q"});
  EXPECT_EQ(exit_status(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, FullScreenNames,
    testing::Values(LocaleCase{"Utf8", "env -u LANG -u LC_CTYPE LC_ALL=C.UTF-8 "},
                    LocaleCase{"Utf8FromLang", "env -u LC_ALL -u LC_CTYPE LANG=C.UTF-8 "},
                    LocaleCase{"CLocale", "env -u LANG -u LC_CTYPE LC_ALL=C "},
                    LocaleCase{"LocaleNotInstalled",
                               "env -u LC_ALL -u LC_CTYPE LANG=xx_XX.UTF-8 "}),
    test::CaseName());

// A finished game leaves behind what the line mode writes at its end for the same moves.
TEST_F(FullScreen, LeavesTheLineModesLastBoardAndResult) {
  start("--level=easy --seed=7");
  ASSERT_TRUE(wait_for_board(kEmptyBoard));
  // At each turn the first free cell of a fixed order, as the line mode is then told.
  std::string typed;
  for (;;) {
    ASSERT_TRUE(wait_until("the player's turn or the game's end", [](const Lines& l) {
      return find_line(l, "Your move") >= 0 || find_line(l, "Press any key") >= 0;
    }));
    const Lines lines = seen();
    if (find_line(lines, "Your move") < 0) {
      break;
    }
    const Board board = test::board_from(board_of(lines));
    for (const int cell : {4, 0, 8, 2, 6, 1, 3, 5, 7}) {
      if (board[cell / kSize][cell % kSize] == kEmpty) {
        press({std::to_string(cell + 1)});
        typed += std::to_string(cell / kSize + 1) + " " + std::to_string(cell % kSize + 1) + "\n";
        break;
      }
    }
    ASSERT_TRUE(wait_until("a board other than " + board_of(lines),
                           [&](const Lines& l) { return board_of(l) != board_of(lines); }));
  }
  ASSERT_TRUE(wait_for_text("Press any key to leave."));
  press({"q"});
  EXPECT_EQ(exit_status(), 0);

  const test::Run line_mode = test::run_game({"--level=easy", "--seed=7"}, typed);
  std::istringstream text(line_mode.out);
  Lines transcript;
  for (std::string line; std::getline(text, line);) {
    line.erase(line.find_last_not_of(' ') + 1);
    transcript.push_back(line);
  }
  ASSERT_GE(transcript.size(), 8U);
  const Lines last(transcript.end() - 8, transcript.end());  // the board and the result
  const Lines summary = screen();
  ASSERT_GE(summary.size(), 8U);
  EXPECT_EQ(Lines(summary.begin(), summary.begin() + 8), last);
}

TEST_F(FullScreen, RedrawsWhenResizedAndWaitsWhileTooSmall) {
  start("");
  ASSERT_TRUE(wait_for_board(kEmptyBoard));
  press({"1"});
  const std::string board = board_after({}, {0});
  ASSERT_TRUE(wait_for_board(board));
  tmux({"resize-window", "-t", "game", "-x", "30", "-y", "12"});
  // tmux shows the old picture cut to the new size until the game redraws.
  ASSERT_TRUE(wait_until("the board still fitting, smaller", [&](const Lines& l) {
    return l.size() == 12 && l[0].size() <= 30 && board_of(l) == board;
  }));
  tmux({"resize-window", "-t", "game", "-x", "28", "-y", "8"});
  ASSERT_TRUE(wait_for_text("Please enlarge the window."));
  const Lines tiny = seen();
  EXPECT_EQ(board_of(tiny), "");
  const long long read_before = game_bytes_read();
  press({"9"});  // waits: nothing is played blind
  // Only once the game has taken the key: a resize that came first would be seen first.
  ASSERT_TRUE(wait_for_game_to_read(read_before + 1));
  tmux({"resize-window", "-t", "game", "-x", "80", "-y", "24"});
  ASSERT_TRUE(wait_for_board(board));
  EXPECT_GE(find_line(screen(), "Tic-tac-toe"), 0);
}

// True when any escape sequence on the screen sets a colour, of the text or behind it.
bool any_colour(const Lines& lines) {
  for (const std::string& line : lines) {
    for (std::size_t at = line.find("\x1b["); at != std::string::npos;
         at = line.find("\x1b[", at + 1)) {
      std::istringstream parameters(
          line.substr(at + 2, line.find_first_not_of("0123456789;", at + 2) - at - 2));
      for (std::string part; std::getline(parameters, part, ';');) {
        const int code = part.empty() ? 0 : std::stoi(part);
        if ((code >= 30 && code <= 38) || (code >= 40 && code <= 48) ||
            (code >= 90 && code <= 97) || (code >= 100 && code <= 107)) {
          return true;
        }
      }
    }
  }
  return false;
}

struct ColourCase {
  const char* name;
  const char* environment;
  bool colour;
};

class FullScreenWinning : public FullScreen, public testing::WithParamInterface<ColourCase> {};

// The winning line has a look of its own, not the cursor's: bold on a colour, or bold and
// underlined without colours; the cursor is gone once the game is over.
TEST_P(FullScreenWinning, TheLineHasALookOfItsOwn) {
  start("--two-players", GetParam().environment);
  ASSERT_TRUE(wait_for_board(kEmptyBoard, "Player X's move"));
  for (const auto& [key, board] :
       {std::pair{"1", "X ~ ~ / ~ ~ ~ / ~ ~ ~"}, std::pair{"4", "X ~ ~ / O ~ ~ / ~ ~ ~"},
        std::pair{"2", "X X ~ / O ~ ~ / ~ ~ ~"}, std::pair{"5", "X X ~ / O O ~ / ~ ~ ~"}}) {
    press({key});
    ASSERT_TRUE(wait_for_board(board, "'s move"));
  }
  press({"3"});
  ASSERT_TRUE(wait_for_text("Player X won."));
  const BoardLooks looks = looks_of(screen(true));
  const std::vector<std::string> line{"1,1", "1,2", "1,3"};
  EXPECT_EQ(looks.reversed(), std::vector<std::string>{});
  EXPECT_EQ(
      looks.cells_where([](const CellLook& look) { return look.bold && look.background != -1; }),
      GetParam().colour ? line : std::vector<std::string>{});
  EXPECT_EQ(looks.cells_where([](const CellLook& look) { return look.bold && look.underlined; }),
            GetParam().colour ? std::vector<std::string>{} : line);
}

class FullScreenColour : public FullScreen, public testing::WithParamInterface<ColourCase> {};

// X and O in two colours, unless NO_COLOR says otherwise: then bold and reverse only.
TEST_P(FullScreenColour, DrawsTheMarks) {
  start("", GetParam().environment);
  ASSERT_TRUE(wait_for_board(kEmptyBoard));
  press({"1"});
  ASSERT_TRUE(wait_for_board(board_after({}, {0})));
  const Lines lines = screen(true);
  const BoardLooks looks = looks_of(lines);
  if (GetParam().colour) {
    EXPECT_NE(looks.at(0, 0).colour, -1);
    EXPECT_NE(looks.at(1, 1).colour, -1);
    EXPECT_NE(looks.at(0, 0).colour, looks.at(1, 1).colour);
  } else {
    EXPECT_FALSE(any_colour(lines));
  }
  EXPECT_TRUE(looks.at(0, 0).reversed) << "the cursor is on the cell played";
}

INSTANTIATE_TEST_SUITE_P(Colour, FullScreenWinning,
                         testing::Values(ColourCase{"ByDefault", "", true},
                                         ColourCase{"NotWithNoColor", "NO_COLOR=1 ", false}),
                         test::CaseName());

INSTANTIATE_TEST_SUITE_P(Colour, FullScreenColour,
                         testing::Values(ColourCase{"ByDefault", "", true},
                                         ColourCase{"WithAnEmptyNoColor", "NO_COLOR= ", true},
                                         ColourCase{"NotWithNoColor", "NO_COLOR=1 ", false}),
                         test::CaseName());

// The cells, as "row,column" pairs from 1, that hold a mark in `board` (as board_of reads
// a board of any shape).
std::vector<std::string> marked_cells(const std::string& board) {
  std::vector<std::string> cells;
  std::istringstream words(board);
  int row = 0;
  int column = 0;
  for (std::string word; words >> word;) {
    if (word == "/") {
      ++row;
      column = 0;
      continue;
    }
    ++column;
    if (word[0] != kEmpty) {
      cells.push_back(std::to_string(row + 1) + "," + std::to_string(column));
    }
  }
  return cells;
}

struct LastMoveCase {
  const char* name;
  std::vector<std::string> options;
  const char* environment;
};

class FullScreenLastMove : public FullScreen, public testing::WithParamInterface<LastMoveCase> {};

// The cursor on the computer's opening leaves it underlined: the cell is reversed and its
// mark still underlined; off it again, the cell is underlined alone.
TEST_P(FullScreenLastMove, StaysUnderlinedUnderTheCursor) {
  const LastMoveCase& c = GetParam();
  std::string options;
  for (const std::string& option : c.options) {
    options += " " + option;
  }
  start(options, c.environment);
  const std::string opening = board_after(c.options, {});
  ASSERT_TRUE(wait_for_board(opening));
  const std::vector<std::string> opened = marked_cells(opening);
  ASSERT_EQ(opened.size(), 1U) << opening;
  const std::vector<std::string> cursor = looks_of(screen(true)).reversed();
  ASSERT_EQ(cursor.size(), 1U);
  const std::string& start_cell = cursor[0];
  // Arrows from the cursor's cell to the opening's.
  const auto row_of = [](const std::string& cell) { return cell[0] - '0'; };
  const auto column_of = [](const std::string& cell) { return cell[2] - '0'; };
  std::vector<std::string> keys;
  for (int down = row_of(start_cell); down != row_of(opened[0]);) {
    keys.emplace_back(down < row_of(opened[0]) ? "Down" : "Up");
    down += down < row_of(opened[0]) ? 1 : -1;
  }
  for (int across = column_of(start_cell); across != column_of(opened[0]);) {
    keys.emplace_back(across < column_of(opened[0]) ? "Right" : "Left");
    across += across < column_of(opened[0]) ? 1 : -1;
  }
  if (!keys.empty()) {  // none where the computer opened on the cursor's cell
    press(keys);
  }
  ASSERT_TRUE(wait_for_cursor(opened[0]));
  EXPECT_EQ(looks_of(screen(true)).cells_where(underlined), opened);
  const std::map<std::string, std::string> back{
      {"Down", "Up"}, {"Up", "Down"}, {"Right", "Left"}, {"Left", "Right"}};
  press({keys.empty() ? (row_of(opened[0]) > 1 ? "Up" : "Down") : back.at(keys.back())});
  ASSERT_TRUE(wait_until(
      "the cursor off the opening",
      [&](const Lines& lines) {
        const std::vector<std::string> reversed = looks_of(lines).reversed();
        return reversed.size() == 1 && reversed[0] != opened[0];
      },
      test::Capture::visible_with_escapes));
  EXPECT_EQ(looks_of(screen(true)).cells_where(underlined), opened);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, FullScreenLastMove,
    testing::Values(LastMoveCase{"ThreeByThree", {"--first=computer"}, ""},
                    LastMoveCase{"WithoutColours", {"--first=computer"}, "NO_COLOR=1 "},
                    LastMoveCase{"FourByFive", {"--first=computer", "--size=4x5"}, ""}),
    test::CaseName());

struct SmallestCase {
  const char* name;
  const char* options;
  int columns;  // the window
  int lines;
  const char* legend;
};

class FullScreenSmallest : public FullScreen, public testing::WithParamInterface<SmallestCase> {};

// In the smallest window a board fits, the legend still ends with the hint and the way
// out.
TEST_P(FullScreenSmallest, KeepsTheWholeLegend) {
  const SmallestCase& c = GetParam();
  start(c.options);
  ASSERT_TRUE(wait_until("the board", [](const Lines& lines) { return !board_of(lines).empty(); }));
  tmux({"resize-window", "-t", "game", "-x", std::to_string(c.columns), "-y",
        std::to_string(c.lines)});
  ASSERT_TRUE(wait_until("the legend in the bottom line", [&](const Lines& lines) {
    return static_cast<int>(lines.size()) == c.lines && lines.back() == c.legend;
  }));
  EXPECT_NE(board_of(seen()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FullScreenSmallest,
    testing::Values(SmallestCase{"ThreeByThree", "", 16, 12, "hjkl 1-9 u ? q"},
                    SmallestCase{"TwoPlayers", "--two-players", 16, 12, "hjkl 1-9 u ? q"},
                    SmallestCase{"FourRowsOfThree", "--size=4x3", 16, 14, "hjkl Enter u ? q"},
                    SmallestCase{"FourByFour", "--size=4", 20, 14, "hjkl 1-4 Enter u ? q"}),
    test::CaseName());

struct LeavingCase {
  const char* name;
  const char* key;  // pressed, or nothing
  int signal;       // sent, or 0
  int status;
};

class FullScreenLeaving : public FullScreen, public testing::WithParamInterface<LeavingCase> {};

// However the game ends, the terminal is given back as it was found.
TEST_P(FullScreenLeaving, GivesTheTerminalBack) {
  const LeavingCase& c = GetParam();
  start("", "", keeping_modes("", "stty -a; "));
  ASSERT_TRUE(wait_for_board(kEmptyBoard));
  EXPECT_EQ(format("#{keypad_flag}"), "1");
  EXPECT_NE(format("#{mouse_standard_flag}#{mouse_sgr_flag}#{mouse_any_flag}"), "000");
  if (c.key != nullptr) {
    press({c.key});
  } else {
    ASSERT_EQ(kill(game_pid(), c.signal), 0);
  }
  EXPECT_EQ(exit_status(), c.status);
  ASSERT_TRUE(wait_for_text("icanon"));
  const Lines lines = seen();
  EXPECT_EQ(format("#{alternate_on} #{cursor_flag} #{keypad_flag}"), "0 1 0");
  EXPECT_EQ(format("#{mouse_standard_flag}#{mouse_button_flag}#{mouse_any_flag}"), "000");
  std::string modes;
  for (const std::string& line : lines) {
    modes += " " + line + " ";
  }
  EXPECT_NE(modes.find(" icanon "), std::string::npos) << "line editing is back on";
  EXPECT_NE(modes.find(" echo "), std::string::npos) << "echo is back on";
  EXPECT_EQ(find_line(lines, "Game abandoned.") >= 0, c.key != nullptr && c.key[0] == 'q')
      << "only leaving by a key leaves the summary";
  EXPECT_EQ(file_text("after"), file_text("before")) << "every mode as it was";
}

// However the game ends, with --record it is recorded, abandoned, with its moves.
TEST_P(FullScreenLeaving, RecordsTheGameAbandoned) {
  const LeavingCase& c = GetParam();
  start("--record=" + directory() + "/games.sgf", "", keeping_modes());
  ASSERT_TRUE(wait_for_board(kEmptyBoard));
  press({"5"});
  ASSERT_TRUE(wait_for_board(board_after({}, {move_code(1, 1)})));
  if (c.key != nullptr) {
    press({c.key});
  } else {
    ASSERT_EQ(kill(game_pid(), c.signal), 0);
  }
  EXPECT_EQ(exit_status(), c.status);
  const std::string written = file_text("games.sgf");
  EXPECT_TRUE(
      test::matches(written, kRecordHead + std::string("PB[Player]PW[Computer (perfect)]"
                                                       "DT[#-#-#]RE[Void]\n;B[bb];W[cc])\n")))
      << written;
}

INSTANTIATE_TEST_SUITE_P(Endings, FullScreenLeaving,
                         testing::Values(LeavingCase{"ByQ", "q", 0, 1},
                                         LeavingCase{"ByControlC", "C-c", 0, 128 + SIGINT},
                                         LeavingCase{"ByControlBackslash", "C-\\", 0,
                                                     128 + SIGQUIT},
                                         LeavingCase{"BySigterm", nullptr, SIGTERM, 128 + SIGTERM},
                                         LeavingCase{"BySighup", nullptr, SIGHUP, 128 + SIGHUP}),
                         test::CaseName());

struct SearchingCase {
  const char* name;
  const char* options;
  const char* key;      // starts the search
  const char* on_view;  // on screen while it runs; nothing: the mark placed
  const char* busy;     // what a key that would play gets meanwhile
  const char* ending;   // the key pressed then, or nothing
  int signal;           // or the signal sent
  int status;
};

class FullScreenSearching : public FullScreen, public testing::WithParamInterface<SearchingCase> {};

// While the computer, the hint or the coach searches (here for up to a minute), the keys are
// read: the cursor moves, a key that would play gets a word instead of being kept for
// later, and `q` or a signal ends the game at once, the terminal given back as it was.
TEST_P(FullScreenSearching, KeysAndSignalsActAtOnce) {
  const SearchingCase& c = GetParam();
  start(std::string("--size=8 --think=60 ") + c.options, "", keeping_modes());
  ASSERT_TRUE(wait_for_cursor("4,4"));
  press({c.key});
  if (c.on_view != nullptr) {
    ASSERT_TRUE(wait_for_text(c.on_view));
  } else {
    ASSERT_TRUE(wait_until("the mark on the board", [](const Lines& now) {
      const std::string board = board_of(now);
      return std::count(board.begin(), board.end(), kMarkX) == 1;
    }));
  }
  press({"Right"});
  ASSERT_TRUE(wait_for_cursor("4,5"));
  press({"Enter"});
  ASSERT_TRUE(wait_for_text(c.busy));
  const std::string board = board_of(seen());
  EXPECT_EQ(std::count(board.begin(), board.end(), kMarkX), c.key[0] == '?' ? 0 : 1) << board;
  EXPECT_EQ(std::count(board.begin(), board.end(), kMarkO), 0) << board;
  if (c.ending != nullptr) {
    press({c.ending});
  } else {
    ASSERT_EQ(kill(game_pid(), c.signal), 0);
  }
  EXPECT_EQ(exit_status(), c.status);
  EXPECT_EQ(format("#{alternate_on} #{cursor_flag}"), "0 1");
  EXPECT_EQ(file_text("after"), file_text("before")) << "every mode as it was";
}

constexpr const char* kComputerBusy = "Wait for the computer's move.";

INSTANTIATE_TEST_SUITE_P(
    Searches, FullScreenSearching,
    testing::Values(SearchingCase{"ComputerLeftByQ", "", "Enter", nullptr, kComputerBusy, "q", 0,
                                  1},
                    SearchingCase{"ComputerByControlC", "", "Enter", nullptr, kComputerBusy, "C-c",
                                  0, 128 + SIGINT},
                    SearchingCase{"ComputerBySigterm", "", "Enter", nullptr, kComputerBusy, nullptr,
                                  SIGTERM, 128 + SIGTERM},
                    SearchingCase{"ComputerBySighup", "", "Enter", nullptr, kComputerBusy, nullptr,
                                  SIGHUP, 128 + SIGHUP},
                    SearchingCase{"Hint", "", "?", "Thinking...", "Still thinking.", "q", 0, 1},
                    SearchingCase{"CoachDrawsTheMoveFirst", "--coach", "Enter", nullptr,
                                  "Still thinking.", "q", 0, 1}),
    test::CaseName());

// Control-Z hands the terminal back; on fg the screen comes back whole. The shell has job
// control here, as a login shell has, and waits for Enter before it runs fg.
TEST_F(FullScreen, ControlZSuspendsAndTheScreenComesBackOnFg) {
  start(
      "", "",
      "set -m; {game}; echo suspended; read line; fg; echo \"" + std::string(kExitReport) + "$?\"");
  ASSERT_TRUE(wait_for_board(kEmptyBoard));
  press({"1"});
  const std::string board = board_after({}, {0});
  ASSERT_TRUE(wait_for_board(board));
  press({"C-z"});
  ASSERT_TRUE(wait_for_text("suspended"));
  EXPECT_EQ(format("#{alternate_on} #{cursor_flag}"), "0 1");
  press({"Enter"});
  ASSERT_TRUE(wait_for_board(board));
  const Lines back = seen();
  EXPECT_EQ(board_of(back), board);
  EXPECT_GE(find_line(back, "u undo  ? hint  q quit"), 0);
  EXPECT_EQ(format("#{alternate_on}"), "1");
  press({"q"});
  EXPECT_EQ(exit_status(), 1);
}

// ---------------------------------------------------------------------------------------
// Over the network: the host on the full screen, its guest typing lines in a pipe.

class FullScreenHost : public FullScreen {
 protected:
  // Starts the host on the full screen and a guest that joins it; `host_options` are
  // added to the host's, and `environment` ("NAME=value ") to both sides'.
  void start_match(const std::string& host_options, const std::string& environment = "") {
    start("--host=127.0.0.1:0 " + host_options, environment);
    const std::string waiting = "Waiting for an opponent on port ";
    ASSERT_TRUE(wait_for_text(waiting));
    const Lines lines = seen();
    const int at = find_line(lines, waiting);
    ASSERT_GE(at, 0);
    const std::uint16_t port = test::number_at(lines[at], lines[at].find(waiting) + waiting.size());
    ASSERT_NE(port, 0);
    std::vector<std::string> variables;
    std::istringstream words(environment);
    for (std::string word; words >> word;) {
      variables.push_back(word);
    }
    guest_ = std::make_unique<test::Game>(
        std::vector<std::string>{"--connect=127.0.0.1:" + std::to_string(port)}, variables);
  }

  // Presses `key` on the host once the board reads `board` and the status says `status`.
  void host_key(const std::string& board, const std::string& status, const std::string& key) {
    ASSERT_TRUE(wait_for_board(board, status));
    const Lines lines = seen();
    ASSERT_EQ(board_of(lines), board) << testing::PrintToString(lines);
    press({key});
  }

  test::Game& guest() { return *guest_; }

 private:
  std::unique_ptr<test::Game> guest_;
};

constexpr const char* kOpponentsTurn = "Waiting for the opponent's move";

// A match of two: the host wins the first game with the middle column; the guest moves
// first in the second, its move arriving while the host still looks at the first result,
// and wins with the top row. Both sides end with the same board and opposite results.
TEST_F(FullScreenHost, PlaysAMatchByKeysAgainstTypedMoves) {
  start_match("--games=2");
  host_key(kEmptyBoard, "Your move as X  Game 1 of 2: you 0, opponent 0, draws 0", "5");
  const std::string first = "~ ~ ~ / ~ X ~ / ~ ~ ~";
  host_key(first, kOpponentsTurn, "9");  // not this side's turn: a word, and nothing else
  ASSERT_TRUE(wait_for_text("Wait for the opponent's move."));
  Lines lines = seen();
  EXPECT_EQ(board_of(lines), first);
  guest().move(1, 1, 1);
  host_key("O ~ ~ / ~ X ~ / ~ ~ ~", "Your move as X", "u");
  ASSERT_TRUE(wait_for_text("No undo over the network."));
  press({"?"});
  ASSERT_TRUE(wait_for_text("Hint: row "));
  lines = seen();
  EXPECT_EQ(board_of(lines), "O ~ ~ / ~ X ~ / ~ ~ ~") << "the hint plays nothing";
  press({"2"});
  guest().move(2, 3, 1);
  host_key("O X ~ / ~ X ~ / O ~ ~", "Your move as X", "8");
  ASSERT_TRUE(
      wait_for_board("O X ~ / ~ X ~ / O X ~", "You won.  Game 1 of 2: you 1, opponent 0, draws 0"));

  guest().move(3, 1, 1);  // the guest plays X in the second game, and moves first
  ASSERT_TRUE(guest().wait_for("Waiting for the opponent's move...", 4)) << guest().out();
  host_key("O X ~ / ~ X ~ / O X ~", "Press any key for the next game", "Enter");
  host_key("X ~ ~ / ~ ~ ~ / ~ ~ ~", "Your move as O", "4");
  guest().move(4, 1, 2);
  host_key("X X ~ / O ~ ~ / ~ ~ ~", "Your move as O", "5");
  guest().move(5, 1, 3);
  const test::Run joined = guest().finish();
  // The result stays until a key, the opponent gone or not, as against the computer.
  ASSERT_TRUE(wait_for_board("X X X / O O ~ / ~ ~ ~", "Press any key to leave."));
  lines = seen();
  EXPECT_GE(find_line(lines, "Opponent won.  Game 2 of 2: you 1, opponent 1, draws 0"), 0);
  EXPECT_EQ(lines.back(), "  any key: leave") << "no undo over the network";
  EXPECT_EQ(format("#{alternate_on}"), "1");
  press({"x"});

  EXPECT_EQ(exit_status(), kPlayedToTheEnd);
  lines = screen();
  const std::string summary =
      "\n X | X | X\n---+---+---\n O | O | ~\n---+---+---\n ~ | ~ | ~\n\nOpponent won.\n"
      "Score after 2 of 2 games: You 1, Opponent 1, draws 0.\n";
  std::string shown;
  for (const std::string& line : lines) {
    shown += line + "\n";
  }
  EXPECT_TRUE(shown.starts_with("Waiting for an opponent on port "));
  EXPECT_NE(shown.find("\nAn opponent has joined.\n" + summary + kExitReport), std::string::npos)
      << shown;
  EXPECT_EQ(joined.exit_code, kPlayedToTheEnd) << joined.err;
  EXPECT_EQ(joined.err, "");
  EXPECT_NE(joined.out.find("\nOpponent won.\nScore after 1 of 2 games: You 0, Opponent 1, "
                            "draws 0.\n"),
            std::string::npos)
      << joined.out;
  EXPECT_TRUE(
      joined.out.ends_with(" X | X | X \n---+---+---\n O | O | ~ \n---+---+---\n"
                           " ~ | ~ | ~ \n\nYou won.\nScore after 2 of 2 games: You 1, "
                           "Opponent 1, draws 0.\n"))
      << joined.out;
}

struct NetworkEndingCase {
  const char* name;
  const char* key;  // pressed on the host, or nothing for the guest to leave
  int status;
  const char* last_line;  // the host's last line before the shell's report
};

class FullScreenHostEnding : public FullScreenHost,
                             public testing::WithParamInterface<NetworkEndingCase> {};

// The coach's search on the full screen (4 s, where 2.25 s of silence ends a connection
// here) keeps the connection on both sides: the move is drawn at once, goes out once
// judged, and the match goes on.
TEST_F(FullScreenHost, TheCoachsLongSearchKeepsTheConnection) {
  start_match("--coach --size=8 --think=4", "TICTACTOE_NET_TIME_DIVISOR=20 ");
  ASSERT_TRUE(wait_for_text("Your move as X"));
  press({"Enter"});
  ASSERT_TRUE(guest().wait_for("Enter row:   ")) << guest().out();
  ASSERT_TRUE(wait_for_text(kOpponentsTurn));
  guest().type("1\n1\n");
  ASSERT_TRUE(wait_for_text("Your move as X"));
  press({"q"});
  EXPECT_EQ(exit_status(), 1);
  const test::Run joined = guest().finish();
  EXPECT_EQ(joined.exit_code, kNetworkFailed) << joined.out;
  EXPECT_EQ(joined.err, "tictactoe: the opponent left the game\n");
}

// Leaving while the coach judges a move over the network: the move was never sent, and
// the summary leaves it out, as the opponent's board does.
TEST_F(FullScreenHost, LeavingWhileTheCoachJudgesLeavesTheUnsentMoveOut) {
  start_match("--coach --size=8 --think=60");
  ASSERT_TRUE(wait_for_text("Your move as X"));
  press({"Enter"});
  ASSERT_TRUE(wait_for_text("Thinking..."));
  press({"q"});
  EXPECT_EQ(exit_status(), 1);
  ASSERT_TRUE(wait_for_text("icanon"));
  const Lines lines = capture(test::Capture::with_history);
  ASSERT_GE(find_line(lines, "Game abandoned."), 0);
  long marks = 0;
  long rows = 0;
  for (const std::string& line : lines) {
    if (line.find(" | ") != std::string::npos) {
      ++rows;
      marks += std::count(line.begin(), line.end(), kMarkX);
    }
  }
  EXPECT_EQ(rows, 8);
  EXPECT_EQ(marks, 0);
  const test::Run joined = guest().finish();
  EXPECT_EQ(joined.exit_code, kNetworkFailed) << joined.out;
  EXPECT_EQ(joined.err, "tictactoe: the opponent left the game\n");
}

// However the game ends while the host waits for the opponent's move, the terminal is
// given back as it was found, and then the reason is said.
TEST_P(FullScreenHostEnding, GivesTheTerminalBack) {
  const NetworkEndingCase& c = GetParam();
  start_match("");
  host_key(kEmptyBoard, "Your move as X", "5");
  ASSERT_TRUE(guest().wait_for("Enter row:   ")) << guest().out();
  ASSERT_TRUE(wait_for_board("~ ~ ~ / ~ X ~ / ~ ~ ~", kOpponentsTurn));
  if (c.key != nullptr) {
    press({c.key});
  } else {
    guest().end_input();
  }
  EXPECT_EQ(exit_status(), c.status);
  ASSERT_TRUE(wait_for_text("icanon"));
  const Lines lines = seen();
  EXPECT_EQ(format("#{alternate_on} #{cursor_flag} #{keypad_flag}"), "0 1 0");
  EXPECT_EQ(format("#{mouse_standard_flag}#{mouse_button_flag}#{mouse_any_flag}"), "000");
  const int report = find_line(lines, kExitReport);
  ASSERT_GE(report, 1);
  EXPECT_EQ(lines[report - 1], c.last_line);
  std::string modes;
  for (const std::string& line : lines) {
    modes += " " + line + " ";
  }
  EXPECT_NE(modes.find(" icanon "), std::string::npos) << "line editing is back on";
  EXPECT_NE(modes.find(" echo "), std::string::npos) << "echo is back on";
  const test::Run joined = guest().finish();
  if (c.key != nullptr) {
    EXPECT_EQ(joined.exit_code, kNetworkFailed) << joined.out;
    EXPECT_EQ(joined.err, "tictactoe: the opponent left the game\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Network, FullScreenHostEnding,
    testing::Values(NetworkEndingCase{"ByQ", "q", kInputEnded, "Game abandoned."},
                    NetworkEndingCase{"ByControlC", "C-c", 128 + SIGINT, "An opponent has joined."},
                    NetworkEndingCase{"ByTheGuestLeaving", nullptr, kNetworkFailed,
                                      "tictactoe: the opponent left the game"}),
    test::CaseName());

struct RefusalCase {
  const char* name;
  const char* environment;
  const char* reason;
  const char* options = "";
};

class FullScreenRefusal : public FullScreen, public testing::WithParamInterface<RefusalCase> {};

// A terminal that cannot move the cursor, or one that is not known: two lines on standard
// error, nothing on the screen (no host waits, nothing listens), and the terminal's modes
// as they were.
TEST_P(FullScreenRefusal, SaysWhyOnStandardError) {
  const RefusalCase& c = GetParam();
  start(c.options, c.environment, keeping_modes(" 2>" + directory() + "/err"));
  EXPECT_EQ(exit_status(), kWrongCommandLine);
  const Lines lines = screen();
  EXPECT_EQ(lines.front(), std::string(kExitReport) + "2") << "nothing on standard output";
  EXPECT_EQ(file_text("err"), std::string("tictactoe: ") + c.reason + "\n" + try_help_text());
  EXPECT_EQ(file_text("after"), file_text("before")) << "every mode as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, FullScreenRefusal,
    testing::Values(RefusalCase{"Dumb", "TERM=dumb ",
                                "--full-screen cannot move the cursor on terminal type 'dumb'"},
                    RefusalCase{"Unknown", "TERM=nonexistent-terminal ",
                                "--full-screen does not know terminal type "
                                "'nonexistent-terminal'"},
                    RefusalCase{"Unset", "TERM= ",
                                "--full-screen needs to know the terminal: TERM is not set"},
                    RefusalCase{"DumbBeforeListening", "TERM=dumb ",
                                "--full-screen cannot move the cursor on terminal type 'dumb'",
                                "--host=127.0.0.1:0"},
                    RefusalCase{"UnknownBeforeConnecting", "TERM=nonexistent-terminal ",
                                "--full-screen does not know terminal type "
                                "'nonexistent-terminal'",
                                "--connect=127.0.0.1:9"}),
    test::CaseName());

struct PipedRefusalCase {
  const char* name;
  std::vector<std::string> args;
  const char* reason;
};

class FullScreenPiped : public testing::TestWithParam<PipedRefusalCase> {};

TEST_P(FullScreenPiped, IsRefusedWithStatusTwo) {
  const test::Run run = test::run_game(GetParam().args, "");
  EXPECT_EQ(run.exit_code, kWrongCommandLine);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, std::string("tictactoe: ") + GetParam().reason + "\n" + try_help_text());
}

INSTANTIATE_TEST_SUITE_P(
    Pipes, FullScreenPiped,
    testing::Values(
        PipedRefusalCase{"WithoutATerminal",
                         {"--full-screen"},
                         "--full-screen needs a terminal, and standard input is not one"},
        PipedRefusalCase{"BeforeListening",
                         {"--full-screen", "--host=127.0.0.1:0"},
                         "--full-screen needs a terminal, and standard input is not one"}),
    test::CaseName());

// A short game of two players on 3x3x3 at the full screen: the cursor starts on the
// cube's centre, crosses to the layers before and after by [ and ], moves within a layer
// by hjkl and the arrows, a click on the last layer plays there, and the line through
// the three layers stands out in each, the cursor gone.
TEST_F(FullScreen, PlaysAShortGameOnACube) {
  start("--two-players --size=3x3x3");
  const std::string empty = "~ ~ ~ | ~ ~ ~ | ~ ~ ~ / ~ ~ ~ | ~ ~ ~ | ~ ~ ~ / ~ ~ ~ | ~ ~ ~ | ~ ~ ~";
  ASSERT_TRUE(wait_for_cube(empty, "Player X's move"));
  EXPECT_GE(find_line(seen(), "Layer 1"), 0);
  ASSERT_TRUE(wait_for_cube_cursor("2,5"));
  press({"Enter"});
  ASSERT_TRUE(wait_for_cube("~ ~ ~ | ~ ~ ~ | ~ ~ ~ / ~ ~ ~ | ~ X ~ | ~ ~ ~ / ~ ~ ~ | ~ ~ ~ | ~ ~ ~",
                            "Player O's move"));
  press({"Up"});
  ASSERT_TRUE(wait_for_cube_cursor("1,5"));
  press({"Enter"});
  ASSERT_TRUE(wait_for_cube("~ ~ ~ | ~ O ~ | ~ ~ ~ / ~ ~ ~ | ~ X ~ | ~ ~ ~ / ~ ~ ~ | ~ ~ ~ | ~ ~ ~",
                            "Player X's move"));
  press({"["});
  ASSERT_TRUE(wait_for_cube_cursor("1,2"));
  press({"h"});
  ASSERT_TRUE(wait_for_cube_cursor("1,1"));
  press({"Enter"});
  ASSERT_TRUE(wait_for_cube("X ~ ~ | ~ O ~ | ~ ~ ~ / ~ ~ ~ | ~ X ~ | ~ ~ ~ / ~ ~ ~ | ~ ~ ~ | ~ ~ ~",
                            "Player O's move"));
  press({"Right"});
  ASSERT_TRUE(wait_for_cube_cursor("1,2"));
  press({"Enter"});
  ASSERT_TRUE(wait_for_cube("X O ~ | ~ O ~ | ~ ~ ~ / ~ ~ ~ | ~ X ~ | ~ ~ ~ / ~ ~ ~ | ~ ~ ~ | ~ ~ ~",
                            "Player X's move"));
  press({"]"});
  ASSERT_TRUE(wait_for_cube_cursor("1,5"));
  press({"]"});
  ASSERT_TRUE(wait_for_cube_cursor("1,8"));
  // Row 3, column 3 of layer 3: the bars before it are its nine columns' and the two gaps'.
  click(2, 8 + 2);
  ASSERT_TRUE(wait_for_text("Player X won."));
  const Lines won = seen();
  EXPECT_EQ(cube_of(won), "X O ~ | ~ O ~ | ~ ~ ~ / ~ ~ ~ | ~ X ~ | ~ ~ ~ / ~ ~ ~ | ~ ~ ~ | ~ ~ X");
  const BoardLooks looks = cube_looks_of(screen(true));
  EXPECT_EQ(looks.reversed(), std::vector<std::string>{}) << "no cursor";
  EXPECT_EQ(
      looks.cells_where([](const CellLook& look) { return look.bold && look.background != -1; }),
      (std::vector<std::string>{"1,1", "2,5", "3,9"}));
  press({"x"});
  EXPECT_EQ(exit_status(), 0);
}

// The cell of the cube's row `row` (from 1) at `column` (from 1, the columns of the layers
// side by side counted on), as cube_of reads it; empty when there is none.
std::string cube_cell(const std::string& cube, int row, int column) {
  std::istringstream rows(cube);
  std::string line;
  for (int at = 0; at < row; ++at) {
    std::getline(rows, line, '/');
  }
  std::istringstream cells(line);
  std::vector<std::string> marks;
  for (std::string mark; cells >> mark;) {
    if (mark != "|") {
      marks.push_back(mark);
    }
  }
  return column <= static_cast<int>(marks.size()) ? marks[static_cast<std::size_t>(column) - 1]
                                                  : "";
}

struct CubeStartCase {
  const char* name;
  const char* size;
  std::string cursor;  // "row,column" of the layers side by side, from 1
};

class FullScreenCubeStart : public FullScreen, public testing::WithParamInterface<CubeStartCase> {};

// On a cube of four layers the cursor starts on the cube's own middle cell (layer 2, row 2,
// column 2), not on the middle of the layers side by side, and Enter at once plays there.
TEST_P(FullScreenCubeStart, TheCursorStartsOnTheCubesMiddle) {
  const CubeStartCase& c = GetParam();
  start(std::string("--two-players --size=") + c.size);
  ASSERT_TRUE(wait_for_text("Player X's move"));
  ASSERT_TRUE(wait_for_cube_cursor(c.cursor));
  press({"Enter"});
  ASSERT_TRUE(wait_for_text("Player O's move"));
  const std::size_t comma = c.cursor.find(',');
  EXPECT_EQ(cube_cell(cube_of(seen()), std::stoi(c.cursor.substr(0, comma)),
                      std::stoi(c.cursor.substr(comma + 1))),
            "X");
  press({"q"});
  EXPECT_EQ(exit_status(), kInputEnded) << "left before the end";
}

INSTANTIATE_TEST_SUITE_P(Cubes, FullScreenCubeStart,
                         testing::Values(CubeStartCase{"Qubic", "4x4x4", "2,6"},
                                         CubeStartCase{"FourLayersOfThreeByThree", "4x3x3", "2,5"},
                                         CubeStartCase{"FourLayersOfThreeByFour", "4x3x4", "2,6"}),
                         test::CaseName());

// The coach names the better cell of a cube by its layer, row and column, as the line
// mode does: the centre, after a first move in the middle of the next layer.
TEST_F(FullScreen, TheCoachNamesTheCubesCell) {
  start("--size=3x3x3 --coach --think=30");  // time to prove it, in slow builds too
  ASSERT_TRUE(wait_for_text("Your move as X"));
  ASSERT_TRUE(wait_for_cube_cursor("2,5"));
  press({"]"});
  ASSERT_TRUE(wait_for_cube_cursor("2,8"));
  press({"Enter"});
  ASSERT_TRUE(
      wait_for_text("Coach: Your move misses a win: layer 2, row 2, column 2 would have won."));
  press({"q"});
  EXPECT_EQ(exit_status(), kInputEnded) << "left before the end";
}

struct NarrowCubeCase {
  const char* name;
  std::string record;   // the replayed record, or none
  const char* options;  // else the game's
  std::vector<std::string> keys;
  int columns;  // the window
  int lines;
  // What the text below the board says, its lines joined by blanks; {cell} stands for the
  // name of any cell of 3x3x3.
  std::string named;
};

class FullScreenNarrowCube : public FullScreen,
                             public testing::WithParamInterface<NarrowCubeCase> {};

// In a window narrower than a cube's cell name, the name is broken over lines after its
// commas, each line within the window, and no word of it is lost.
TEST_P(FullScreenNarrowCube, KeepsEveryWordOfTheCellsName) {
  const NarrowCubeCase& c = GetParam();
  std::string options = c.options;
  if (!c.record.empty()) {
    const std::string record = directory() + "/cube.sgf";
    std::ofstream(record) << c.record;
    options = "--replay=" + test::shell_quoted(record);
  }
  start(options);
  ASSERT_TRUE(wait_for_text("Layer 1"));
  tmux({"resize-window", "-t", "game", "-x", std::to_string(c.columns), "-y",
        std::to_string(c.lines)});
  ASSERT_TRUE(
      wait_until("a window of " + std::to_string(c.columns) + " columns", [&](const Lines& lines) {
        return static_cast<int>(lines.size()) == c.lines && find_line(lines, "   +---+") >= 0;
      }));
  press(c.keys);
  std::vector<std::string> named{c.named};
  if (const std::size_t at = c.named.find("{cell}"); at != std::string::npos) {
    named.clear();
    const std::unique_ptr<Game> cube = make_game(Variant{3, 3, 3, false, 3});
    for (int cell = 0; cell < cube->cells(); ++cell) {
      named.push_back(std::string(c.named).replace(at, 6, cell_name(*cube, cell)));
    }
  }
  ASSERT_TRUE(wait_until("a text saying " + c.named, [&](const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) {
      text += line + ' ';
    }
    return std::ranges::any_of(
        named, [&](const std::string& said) { return text.find(said) != std::string::npos; });
  }));
  for (const std::string& line : seen()) {
    EXPECT_LE(static_cast<int>(line.size()), c.columns) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FullScreenNarrowCube,
    testing::Values(
        NarrowCubeCase{"ReplayOfASmallCube",
                       "(;GM[4]SZ[9:3]LY[3];B[eb];W[aa];B[ic])\n",
                       "",
                       {"Right"},
                       16,
                       40,
                       "Move 1: X, layer 2, row 2, column 2 (of 3)."},
        NarrowCubeCase{"ReplayOfQubicInItsSmallestWindow",
                       "(;GM[4]SZ[16:4]LY[4];B[aa];W[mb];B[fb])\n",
                       "",
                       {"Right", "Right"},
                       20,
                       48,
                       "Move 2: O, layer 4, row 2, column 1 (of"},
        NarrowCubeCase{
            "HintOfASmallCube", "", "--size=3x3x3 --coach", {"?"}, 16, 34, "Hint: {cell},"}),
    test::CaseName());

}  // namespace
}  // namespace ttt
