// The full screen on ncurses: the board, the cursor, the status, the coach and the hint
// drawn on the alternate screen, the keys and the mouse read as moves.
#include "screen.hpp"

#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "console.hpp"
#include "exit_status.hpp"
#include "lobby.hpp"
#include "match.hpp"
#include "net.hpp"
#include "remote_seat.hpp"
#include "screen_layout.hpp"
#include "screen_wait.hpp"
#include "words.hpp"

// setupterm, to read the terminal's description without a screen. term.h names every
// capability as a macro, after everything else; those that would hide ordinary words go.
#include <term.h>
#undef lines
#undef columns

namespace ttt {

namespace {

using screen::board_height;
using screen::board_width;
using screen::caught_signal;
using screen::cell_at;
using screen::cell_left;
using screen::cell_top;
using screen::fit_text;
using screen::larger_window_text;
using screen::Layout;
using screen::layout_for;
using screen::Remote;
using screen::SignalGuard;
using screen::wait_beside_keys;
using screen::Wakeups;
using screen::Woken;

constexpr short kXColours = 1;
constexpr short kOColours = 2;
constexpr short kWinningColours = 3;
constexpr int kSignalStatusBase = 128;  // ended by signal N: exit status 128 + N
constexpr const char* kTitle = "Tic-tac-toe";
constexpr const char* kLegend =
    "arrows/hjkl move  Enter/Space/1-9/click place  u undo  ? hint  q quit";
constexpr const char* kShortLegend = "hjkl Enter 1-9 u ? q";
// On the other boards a digit takes the cursor to its column: "1-N column", N the last.
constexpr const char* kColumnsLegend =
    "arrows/hjkl move  1-{N} column  Enter/Space/click place  u undo  ? hint  q quit";
constexpr const char* kShortColumnsLegend = "hjkl 1-{N} Enter u ? q";
constexpr int kEscape = 27;

// ---------------------------------------------------------------------------------------
// The terminal

// Why the full screen cannot run here: standard input or output is no terminal, or the
// terminal type `type` (TERM) is not set; nothing when it can.
std::optional<std::string> unusable_terminal(const char* type) {
  for (const auto& [descriptor, name] :
       {std::pair{STDIN_FILENO, "input"}, std::pair{STDOUT_FILENO, "output"}}) {
    if (isatty(descriptor) == 0) {
      return std::string("--full-screen needs a terminal, and standard ") + name + " is not one";
    }
  }
  if (type == nullptr || *type == '\0') {
    return "--full-screen needs to know the terminal: TERM is not set";
  }
  return std::nullopt;
}

// Why the terminal type `type` cannot carry the full screen: it is not known, or it cannot
// move the cursor; nothing when it can. Reads the description alone: no screen is started
// and the terminal's modes are left as they are.
std::optional<std::string> unusable_type(const char* type) {
  const std::string named = std::string("terminal type '") + type + "'";
  int found = 0;
  const bool known = setupterm(type, STDOUT_FILENO, &found) == OK;
  // A capability that the description lacks, or cancels, reads as null.
  const bool moves = known && tigetstr("cup") != nullptr;
  if (known) {
    del_curterm(cur_term);
  }
  if (!known && found != 1) {  // 1: a hardcopy terminal, known but with no cursor to move
    return "--full-screen does not know " + named;
  }
  if (!moves) {
    return "--full-screen cannot move the cursor on " + named;
  }
  return std::nullopt;
}

// The terminal's modes as they were when it was made, put back when it goes: whatever
// ncurses leaves behind on a refusal, a signal or a failure, the terminal is given back
// exactly as it was found.
class TerminalModes {
 public:
  TerminalModes() : saved_(tcgetattr(STDIN_FILENO, &modes_) == 0) {}
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;
  TerminalModes(TerminalModes&&) = delete;
  TerminalModes& operator=(TerminalModes&&) = delete;
  ~TerminalModes() {
    if (saved_) {
      tcsetattr(STDIN_FILENO, TCSADRAIN, &modes_);
    }
  }

 private:
  termios modes_{};
  bool saved_;
};

// One ncurses screen on standard input and output, in the modes the game plays in, and
// ended (the terminal given back) when it goes.
class Session {
 public:
  // Starts the screen; check ready() before drawing.
  Session() : screen_(newterm(nullptr, stdout, stdin)) {
    if (screen_ == nullptr) {
      return;
    }
    if (tigetstr("cup") == nullptr) {  // no cursor_address: absent or cancelled
      delscreen(screen_);              // nothing has been written yet
      screen_ = nullptr;
      cannot_move_ = true;
      return;
    }
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);  // the wait for a key is ppoll's, with the signals let through
    curs_set(0);
    mouseinterval(0);  // a press is a click: no wait for its release
    mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON1_CLICKED, nullptr);
    const char* no_color = std::getenv("NO_COLOR");  // NOLINT(concurrency-mt-unsafe): one thread
    // Colours only on the terminal's own background: none where it cannot keep that.
    colour_ = has_colors() && (no_color == nullptr || *no_color == '\0') && start_color() == OK &&
              use_default_colors() == OK;
    if (colour_) {
      init_pair(kXColours, COLOR_RED, -1);
      init_pair(kOColours, COLOR_CYAN, -1);
      init_pair(kWinningColours, COLOR_BLACK, COLOR_GREEN);
    }
    const char* alternate = tigetstr("smcup");
    alternate_screen_ = alternate != nullptr && *alternate != '\0';
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  Session(Session&&) = delete;
  Session& operator=(Session&&) = delete;
  ~Session() {
    if (screen_ != nullptr) {
      if (!alternate_screen_) {  // nothing puts the screen back: leave it blank, not drawn on
        clear();
        refresh();
      }
      mousemask(0, nullptr);
      keypad(stdscr, FALSE);
      endwin();
      if (!alternate_screen_) {  // what follows starts at the top of the blank screen
        move_home();
      }
      delscreen(screen_);
    }
  }

  [[nodiscard]] bool ready() const { return screen_ != nullptr; }
  // True when the terminal is known but has no way to move the cursor.
  [[nodiscard]] bool cannot_move() const { return cannot_move_; }
  [[nodiscard]] bool colour() const { return colour_; }

 private:
  // Puts the terminal's cursor on the top left corner, once ncurses has ended.
  static void move_home() {
    const char* home = tigetstr("home");
    if (home != nullptr) {
      tputs(home, 1, [](int character) { return std::fputc(character, stdout); });
      static_cast<void>(std::fflush(stdout));  // the summary that follows reports a failure
    }
  }

  SCREEN* screen_;
  bool cannot_move_ = false;
  bool colour_ = false;
  bool alternate_screen_ = false;
};

// What a key asks for.
enum class Command {
  none,
  up,
  down,
  left,
  right,
  to_column,
  place_here,
  place_at,
  undo,
  hint,
  quit,
  resize
};

struct Key {
  Command command = Command::none;
  int row = 0;           // the cell of place_at
  int column = 0;        // the cell of place_at, the column of to_column
  bool ignored = false;  // true for what asks for nothing: Escape, a release, a click off the board
  bool known = true;     // false for a key with no meaning
};

// ---------------------------------------------------------------------------------------
// Keys

// What ended a wait: a key (wget_wch's status and character), the opponent's move, or the
// end of the game by a signal or by the end of the input.
struct Event {
  enum class Kind { key, move, ended };
  Kind kind = Kind::ended;
  int status = ERR;
  wint_t character = 0;
  std::pair<int, int> cell{};
};

// The next key or move, or the end once an ending signal has come or the input has ended.
Event next_event(const Match& match, Remote& remote, const SignalGuard& signals) {
  for (;;) {
    if (caught_signal() != 0) {
      return Event{};
    }
    Event event{.kind = Event::Kind::key};
    event.status = wget_wch(stdscr, &event.character);
    if (event.status != ERR) {
      return event;
    }
    const Woken woken = wait_beside_keys(match, remote, signals);
    if (woken.move) {
      return Event{.kind = Event::Kind::move, .cell = *woken.move};
    }
    if (woken.input_ended) {
      return Event{};
    }
  }
}

// True on the 3 x 3 boards, where the digits 1-9 stand for the cells; on the others a digit
// takes the cursor to its column.
bool digits_place(const Variant& variant) {
  return variant.rows == kSize && variant.columns == kSize;
}

// What the character `key` asks for on a board of `variant`'s shape.
Key character_command(wint_t key, const Variant& variant) {
  constexpr std::array<std::pair<wint_t, Command>, 10> kCharacters{{{L'k', Command::up},
                                                                    {L'j', Command::down},
                                                                    {L'h', Command::left},
                                                                    {L'l', Command::right},
                                                                    {L'\r', Command::place_here},
                                                                    {L'\n', Command::place_here},
                                                                    {L' ', Command::place_here},
                                                                    {L'u', Command::undo},
                                                                    {L'?', Command::hint},
                                                                    {L'q', Command::quit}}};
  if (key == kEscape) {
    return Key{.ignored = true};
  }
  if (key >= L'1' && key <= L'9') {
    const int index = static_cast<int>(key - L'1');
    if (digits_place(variant)) {
      return Key{Command::place_at, index / kSize, index % kSize};
    }
    return Key{.command = Command::to_column, .column = index};
  }
  for (const auto& [character, command] : kCharacters) {
    if (key == character) {
      return Key{command};
    }
  }
  return Key{.known = false};
}

// What the function key `key` asks for; a mouse button is read from ncurses.
Key function_command(wint_t key, const Layout& layout) {
  switch (key) {
    case KEY_UP:
      return Key{Command::up};
    case KEY_DOWN:
      return Key{Command::down};
    case KEY_LEFT:
      return Key{Command::left};
    case KEY_RIGHT:
      return Key{Command::right};
    case KEY_ENTER:
      return Key{Command::place_here};
    case KEY_RESIZE:
      return Key{.command = Command::resize, .ignored = true};
    case KEY_MOUSE:
      break;
    default:
      return Key{.known = false};
  }
  MEVENT event{};
  if (getmouse(&event) != OK || (event.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) == 0) {
    return Key{.ignored = true};
  }
  const auto cell = cell_at(layout, event.y, event.x);
  if (!cell) {
    return Key{.ignored = true};
  }
  return Key{Command::place_at, cell->first, cell->second};
}

// ---------------------------------------------------------------------------------------
// Drawing

// What the screen shows besides the match.
struct View {
  int row = 0;  // the cursor, put on the centre by fresh_view
  int column = 0;
  std::string message;  // a word on the last key, the hint, or what a key does next
};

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

// What the screen shows as a game of `match` starts: the cursor on the board's centre (on
// the upper left of the middle four cells where the sides are even), nothing more.
View fresh_view(const Match& match) {
  View view;
  view.row = (match.variant().rows - 1) / 2;
  view.column = (match.variant().columns - 1) / 2;
  return view;
}

// Whose move it is and the mark they play, or the result; the level; on any game but the
// usual one its rule ("4 in a row loses"); the game and the score in a match: parts set
// apart by two spaces, which a narrow window puts on lines of their own.
std::string status_text(const Match& match, const Settings& settings) {
  const bool two = two_players(match);
  const bool network = networked(settings);
  std::string text;
  if (match.game_over()) {
    text = result_text(match);
  } else if (two) {
    text = mover_name(match, match.to_move());
  } else if (match.seat(match.to_move()) == Seat::remote) {
    text = "Waiting for the opponent's move";
  } else if (match.seat(match.to_move()) == Seat::computer) {
    text = "Waiting for the computer's move";
  } else {
    text = std::string("Your move as ") + match.to_move();
  }
  if (!two && !network) {
    text += std::string("  Level: ") + level_name(settings.level);
  }
  const Variant& variant = match.variant();
  if (!variant.is_default()) {  // the rule, where it is not the usual one
    text +=
        "  " + std::to_string(variant.line) + " in a row " + (variant.misere ? "loses" : "wins");
  }
  if (match.games() > 1) {
    const char* other = two ? ", O " : (network ? ", opponent " : ", computer ");
    const Score& score = match.score();
    text += "  Game " + std::to_string(match.game()) + " of " + std::to_string(match.games()) +
            ": " + (two ? "X " : "you ") + std::to_string(score.first) + other +
            std::to_string(score.second) + ", draws " + std::to_string(score.draws);
  }
  return text;
}

// The coach's word on the last move made at this keyboard, or an empty line.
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

// True when `u` can take back the last move of a game that is over: against the computer,
// not over a network.
bool can_take_back(const Match& match, const Settings& settings) {
  return match.game_over() && !networked(settings) && !two_players(match) &&
         !match.history().empty();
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
  legend.replace(legend.find("{N}"), 3, std::to_string(variant.columns));
  return legend;
}

// The keys that work at this point, for the bottom line, in `room` columns.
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

// The cell of the other side's last move (the computer's or the opponent's), until the
// player at this keyboard moves; nothing with two players at the keyboard.
std::optional<std::pair<int, int>> others_last_move(const Match& match) {
  const std::vector<int>& history = match.history();
  if (history.empty()) {
    return std::nullopt;
  }
  const char mover = history.size() % 2 == 1 ? kPlayer : kComputer;  // X moves first
  if (match.seat(mover) == Seat::human) {
    return std::nullopt;
  }
  return std::pair{move_row(history.back()), move_column(history.back())};
}

// Writes `text` at (y, x), cut at the window's right edge.
void put_text(int y, int x, const std::string& text, chtype attributes = A_NORMAL) {
  const int room = COLS - x;
  if (room <= 0 || y < 0 || y >= LINES) {
    return;
  }
  attrset(attributes);
  mvaddnstr(y, x, text.c_str(), std::min(room, static_cast<int>(text.size())));
  attrset(A_NORMAL);
}

// The frame: corners where lines cross, dashes and bars between.
void draw_frame(const Layout& layout) {
  for (int y = layout.top; y < layout.top + board_height(layout); ++y) {
    const bool across = (y - layout.top) % (layout.cell_height + 1) == 0;
    for (int x = layout.left; x < layout.left + board_width(layout); ++x) {
      const bool down = (x - layout.left) % (layout.cell_width + 1) == 0;
      if (across || down) {
        mvaddch(y, x, across ? (down ? '+' : '-') : '|');
      }
    }
  }
}

// How a cell stands out: under the cursor (reverse video), on the winning line (bold on a
// colour of its own, or underlined without colours), the other side's last move (its mark
// underlined), or not at all.
enum class Look { plain, cursor, winning, last_move };

// One cell: its mark in the mark's colour, and the look that it has.
void draw_cell(const Layout& layout, const Match& match, bool colour, int row, int column,
               Look look) {
  const char mark = match.at(row, column);
  chtype mark_attributes = A_BOLD;
  if (colour && mark != kEmpty) {
    mark_attributes |= COLOR_PAIR(mark == kPlayer ? kXColours : kOColours);
  }
  chtype fill = A_NORMAL;
  chtype middle_fill = A_NORMAL;  // the line that carries the mark
  if (look == Look::cursor) {
    fill = middle_fill = A_REVERSE;
  } else if (look == Look::winning && colour) {
    fill = middle_fill = A_BOLD | COLOR_PAIR(kWinningColours);
    mark_attributes = A_BOLD | COLOR_PAIR(kWinningColours);
  } else if (look == Look::winning) {
    middle_fill = A_BOLD | A_UNDERLINE;
  } else if (look == Look::last_move) {
    mark_attributes |= A_UNDERLINE;
  }
  const int middle = layout.cell_height / 2;
  for (int line = 0; line < layout.cell_height; ++line) {
    put_text(cell_top(layout, row) + line, cell_left(layout, column),
             std::string(static_cast<std::size_t>(layout.cell_width), ' '),
             line == middle ? middle_fill : fill);
  }
  if (mark != kEmpty) {
    mvaddch(cell_top(layout, row) + middle, cell_left(layout, column) + layout.cell_width / 2,
            static_cast<chtype>(mark) | mark_attributes | middle_fill);
  }
}

// The cells and their numbers. While a game goes on the cursor is shown, and the other
// side's last move; once it is over the cursor is hidden and the winning line stands out.
void draw_board(const Layout& layout, const Match& match, const View& view, bool colour) {
  for (int column = 0; column < layout.columns; ++column) {
    put_text(layout.top - 1, cell_left(layout, column) + layout.cell_width / 2,
             std::to_string(column + 1));
  }
  for (int row = 0; row < layout.rows; ++row) {
    put_text(cell_top(layout, row) + layout.cell_height / 2, layout.left - 2,
             std::to_string(row + 1));
  }
  draw_frame(layout);
  const auto last = others_last_move(match);
  for (int row = 0; row < layout.rows; ++row) {
    for (int column = 0; column < layout.columns; ++column) {
      Look look = Look::plain;
      if (match.game_over() && match.winning(row, column)) {
        look = Look::winning;
      } else if (!match.game_over() && row == view.row && column == view.column) {
        look = Look::cursor;
      } else if (last && *last == std::pair{row, column}) {
        look = Look::last_move;
      }
      draw_cell(layout, match, colour, row, column, look);
    }
  }
}

// The whole screen afresh, or the lines asking for a larger window.
void draw(const Match& match, const Settings& settings, const View& view, bool colour) {
  erase();
  const Layout layout = layout_for(LINES, COLS, match.variant());
  if (!layout.fits) {
    const std::vector<std::string> asking = larger_window_text(LINES, COLS, match.variant());
    for (std::size_t i = 0; i < asking.size(); ++i) {
      put_text(static_cast<int>(i), 0, asking[i], A_BOLD);
    }
    refresh();
    return;
  }
  if (layout.title) {
    put_text(0, layout.text_left, kTitle, A_BOLD);
  }
  draw_board(layout, match, view, colour);
  const int width = COLS - layout.text_left;
  const int room = layout.legend_line - layout.status_line;
  const std::string status = status_text(match, settings);
  const std::string message = view.message.empty() ? " " : view.message;
  const std::string coach = coach_text(match);
  std::vector<std::vector<std::string>> text = fit_text({status, message, coach}, width, room);
  if (text[2].size() < screen::wrap(coach, width).size()) {  // cut: the cell, then why
    text = fit_text({status, message, short_coach_line(*match.advice())}, width, room);
  }
  int y = layout.status_line;
  for (std::size_t block = 0; block < text.size(); ++block) {
    for (const std::string& line : text[block]) {
      put_text(y++, layout.text_left, line, block == 0 ? A_BOLD : A_NORMAL);  // the status bold
    }
  }
  put_text(layout.legend_line, layout.text_left, legend_text(match, settings, width));
  refresh();
}

// ---------------------------------------------------------------------------------------
// Playing

// Lets the computer make its moves until a player at this keyboard is to move.
void computer_moves(Match& match) {
  while (!match.game_over() && match.seat(match.to_move()) == Seat::computer) {
    match.computer_move();
  }
}

// What is shown below the status once a game is over.
std::string after_game_text(const Match& match) {
  return match.match_over() ? "Press any key to leave."
                            : "Press any key for the next game, q to leave.";
}

// Places the mark of the player at this keyboard at the cursor; it is sent to `peer`
// when the game is played over a network.
void place_at_cursor(Match& match, View& view, Peer* peer) {
  switch (match.place(view.row, view.column)) {
    case Placed::placed:
      if (peer != nullptr) {
        peer->send_move(view.row, view.column);
      }
      break;
    case Placed::taken:
      view.message = "Taken.";
      break;
    case Placed::outside:
    case Placed::not_playing:
      break;
  }
}

// Carries out `key` while a game is under way; a mark placed is sent to `peer`, when the
// game is played over a network.
void play_key(Match& match, View& view, const Key& key, Peer* peer) {
  view.message.clear();
  const Variant& variant = match.variant();
  switch (key.command) {
    case Command::up:
      view.row = std::max(view.row - 1, 0);
      break;
    case Command::down:
      view.row = std::min(view.row + 1, variant.rows - 1);
      break;
    case Command::left:
      view.column = std::max(view.column - 1, 0);
      break;
    case Command::right:
      view.column = std::min(view.column + 1, variant.columns - 1);
      break;
    case Command::to_column:
      if (key.column < variant.columns) {
        view.column = key.column;
      } else {
        view.message = "No column " + std::to_string(key.column + 1) + ".";
      }
      break;
    case Command::place_at:
      view.row = key.row;
      view.column = key.column;
      [[fallthrough]];
    case Command::place_here:
      place_at_cursor(match, view, peer);
      break;
    case Command::undo:
      if (peer != nullptr) {
        view.message = "No undo over the network.";
      } else if (!match.undo()) {
        view.message = "Nothing to undo.";
      }
      break;
    case Command::hint: {
      const int move = match.hint();
      view.row = move_row(move);
      view.column = move_column(move);
      view.message = "Hint: " + cell_name(view.row, view.column) + ".";
      break;
    }
    case Command::none:
    case Command::quit:
    case Command::resize:
      view.message = key.known ? "" : "No such key.";
      break;
  }
  if (match.game_over()) {
    view.message = after_game_text(match);
  }
}

// How the full screen ended.
struct Ending {
  bool left = false;  // by a key, or because the input ended
  int signal = 0;     // or by this signal
};

// Makes the opponent's move to `cell` that came while the screen showed `view`: at once
// in the game under way, or kept for the next game when it came between games.
void take_move(Match& match, View& view, Remote& remote, std::pair<int, int> cell) {
  if (match.game_over()) {
    remote.early = cell;
    return;
  }
  if (match.seat(match.to_move()) != Seat::remote) {
    throw NetworkError("the opponent moved out of turn");
  }
  place_remote_move(match, cell.first, cell.second);
  view.message = match.game_over() ? after_game_text(match) : "";
}

// Starts the next game once a key asks for it, with the opponent's first move when that
// came already.
void start_next_game(Match& match, View& view, Remote& remote) {
  match.next_game();
  view = fresh_view(match);
  if (remote.early) {
    const std::pair<int, int> cell = *remote.early;
    remote.early.reset();
    take_move(match, view, remote, cell);
  }
}

// Carries out `key` once a game is over: `u` takes the last move back where that works,
// any other key starts the next game. False when the key leaves: the match is over.
bool after_game_key(Match& match, const Settings& settings, View& view, const Key& key,
                    Remote& remote) {
  if (key.command == Command::undo && can_take_back(match, settings)) {
    if (match.undo()) {
      view.message.clear();
    }
    return true;
  }
  if (match.match_over()) {
    return false;
  }
  start_next_game(match, view, remote);
  return true;
}

// Lets the computer answer when it is to move. On any board but the usual one, where its
// search can take a while, the board is drawn as it stands first.
void computer_turn(Match& match, const Settings& settings, View& view, bool colour) {
  if (match.game_over() || match.seat(match.to_move()) != Seat::computer) {
    return;
  }
  if (!match.variant().is_default()) {
    draw(match, settings, view, colour);
  }
  computer_moves(match);
  if (match.game_over()) {
    view.message = after_game_text(match);
  }
}

// Carries out `key` while a game is under way: on the opponent's turn only a word; a hint
// that can take a while says so first.
void game_key(Match& match, const Settings& settings, View& view, const Key& key, Peer* peer,
              bool colour) {
  if (match.seat(match.to_move()) == Seat::remote) {
    view.message = "Wait for the opponent's move.";
    return;
  }
  if (key.command == Command::hint && !match.variant().is_default()) {
    view.message = "Thinking...";
    draw(match, settings, view, colour);
  }
  play_key(match, view, key, peer);
}

// Reads keys and plays them until the player leaves, the match is over and a key is
// pressed, or a signal ends the game. Over a network the opponent's moves are made as
// they come, and the opponent is left as soon as the match is over.
Ending play_keys(Match& match, const Settings& settings, const SignalGuard& signals, bool colour,
                 Remote& remote) {
  View view = fresh_view(match);
  for (;;) {
    computer_turn(match, settings, view, colour);
    draw(match, settings, view, colour);
    if (remote.peer != nullptr && match.match_over()) {
      remote.peer->leave();
      remote.peer = nullptr;
    }
    const Event event = next_event(match, remote, signals);
    if (event.kind == Event::Kind::ended) {
      return Ending{caught_signal() == 0, caught_signal()};
    }
    if (event.kind == Event::Kind::move) {
      take_move(match, view, remote, event.cell);
      continue;
    }
    const Layout layout = layout_for(LINES, COLS, match.variant());
    const Key key = event.status == KEY_CODE_YES
                        ? function_command(event.character, layout)
                        : character_command(event.character, match.variant());
    if (key.ignored) {
      continue;
    }
    if (key.command == Command::quit) {
      return Ending{true, 0};
    }
    if (!layout.fits) {
      continue;  // the game waits for a larger window
    }
    if (match.game_over()) {
      if (!after_game_key(match, settings, view, key, remote)) {
        return Ending{true, 0};
      }
    } else {
      game_key(match, settings, view, key, remote.peer, colour);
    }
  }
}

// Leaves on the normal screen the last board, its result, and the score of a match.
void write_summary(const Match& match) {
  std::cout << '\n';
  for (const std::string& line : board_lines(match)) {
    std::cout << line << '\n';
  }
  std::cout << '\n' << (match.game_over() ? result_text(match) : kGameAbandonedText) << '\n';
  if (match.games() > 1) {
    std::cout << score_line(match) << '\n';
  }
  flush_output();
}

// Says on standard error why the full screen cannot run; the exit status for that.
int refuse(const std::string& reason) {
  std::cerr << "tictactoe: " << reason << '\n' << try_help_text() << std::flush;
  return kWrongCommandLine;
}

}  // namespace

int play_full_screen(const Settings& settings) {
  const char* type = std::getenv("TERM");  // NOLINT(concurrency-mt-unsafe): one thread
  if (const std::optional<std::string> reason = unusable_terminal(type)) {
    return refuse(*reason);
  }
  // Before an opponent is met: a terminal that cannot play ends nobody's wait.
  if (const std::optional<std::string> reason = unusable_type(type)) {
    return refuse(*reason);
  }
  std::optional<Peer> peer;
  Settings agreed = settings;
  if (settings.host || settings.connect) {
    peer = meet_opponent(settings);  // in lines, before the full screen starts
    if (!peer) {
      std::cout << kInputEndedText << '\n' << std::flush;
      return kInputEnded;
    }
    agreed = peer->agreed(settings);
  }
  Match match(agreed, match_seed(agreed));
  Ending ending;
  {
    const TerminalModes modes;  // put back last, once ncurses has given the terminal back
    const SignalGuard signals;
    std::optional<Wakeups> wakeups;
    if (peer) {
      wakeups.emplace(signals);
    }
    const Session session;
    if (!session.ready()) {
      const std::string named = std::string("terminal type '") + type + "'";
      return refuse(session.cannot_move() ? "--full-screen cannot move the cursor on " + named
                                          : "--full-screen does not know " + named);
    }
    Remote remote;
    remote.peer = peer ? &*peer : nullptr;
    remote.wakeups = wakeups ? &*wakeups : nullptr;
    ending = play_keys(match, agreed, signals, session.colour(), remote);
  }
  if (peer) {
    peer->leave();
  }
  if (ending.signal != 0) {
    return kSignalStatusBase + ending.signal;
  }
  write_summary(match);
  return match.match_over() ? kPlayedToTheEnd : kInputEnded;
}

}  // namespace ttt
