// The terminal's description, modes and screen, through termios and ncurses.
#include "screen_session.hpp"

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "screen_canvas.hpp"

// setupterm, to read the terminal's description without a screen. term.h names every
// capability as a macro, after everything else; those that would hide ordinary words go.
#include <term.h>
#undef lines
#undef columns

namespace ttt::screen {

namespace {

std::string unknown_type_text(const char* type) {
  return std::string("--full-screen does not know terminal type '") + type + "'";
}

std::string cannot_move_text(const char* type) {
  return std::string("--full-screen cannot move the cursor on terminal type '") + type + "'";
}

// Why standard input or output cannot carry the full screen: one is no terminal, or the
// terminal type `type` is not set; nothing when they can.
std::optional<std::string> no_terminal(const char* type) {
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
// move the cursor; nothing when it can.
std::optional<std::string> unusable_type(const char* type) {
  int found = 0;
  const bool known = setupterm(type, STDOUT_FILENO, &found) == OK;
  // A capability that the description lacks, or cancels, reads as null.
  const bool moves = known && tigetstr("cup") != nullptr;
  if (known) {
    del_curterm(cur_term);
  }
  if (!known && found != 1) {  // 1: a hardcopy terminal, known but with no cursor to move
    return unknown_type_text(type);
  }
  if (!moves) {
    return cannot_move_text(type);
  }
  return std::nullopt;
}

// Sets up the colour pairs, on the terminal's own background; false where the terminal
// has no colours or cannot keep that background, or NO_COLOR asks for none.
bool start_colours() {
  const char* no_color = std::getenv("NO_COLOR");  // NOLINT(concurrency-mt-unsafe): one thread
  const bool colour = has_colors() && (no_color == nullptr || *no_color == '\0') &&
                      start_color() == OK && use_default_colors() == OK;
  if (colour) {
    init_pair(kXColours, COLOR_RED, -1);
    init_pair(kOColours, COLOR_CYAN, -1);
    init_pair(kWinningColours, COLOR_BLACK, COLOR_GREEN);
    init_pair(kOpenColours, -1, COLOR_BLUE);
  }
  return colour;
}

// NOLINTBEGIN(concurrency-mt-unsafe): the screen starts and ends on one thread

// True when the locale's character set is UTF-8.
bool utf8_codeset() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

// Sets the character set the screen is drawn in (LC_CTYPE alone: numbers and messages stay
// as they are) from the environment; the locale it replaces. Where the environment names
// none (C, POSIX, or a locale the system lacks), C.UTF-8, in which text shows as the line
// mode writes it: where that is missing too, what is not ASCII is drawn as '?'. A character
// set that the environment does name (ISO 8859-1, EUC-JP) is kept, the terminal's own:
// curses writes what it holds, and '?' for the rest.
std::string take_text_locale() {
  const char* before = std::setlocale(LC_CTYPE, nullptr);
  std::string saved = before != nullptr ? before : "C";
  const char* taken = std::setlocale(LC_CTYPE, "");
  const bool named =
      taken != nullptr && std::strcmp(taken, "C") != 0 && std::strcmp(taken, "POSIX") != 0;
  if (!named && (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr || !utf8_codeset())) {
    static_cast<void>(std::setlocale(LC_CTYPE, saved.c_str()));
  }
  return saved;
}

void give_back_locale(const std::string& locale) {
  static_cast<void>(std::setlocale(LC_CTYPE, locale.c_str()));
}
// NOLINTEND(concurrency-mt-unsafe)

// Puts the terminal's cursor on the top left corner, once ncurses has ended.
void move_home() {
  const char* home = tigetstr("home");
  if (home != nullptr) {
    tputs(home, 1, [](int character) { return std::fputc(character, stdout); });
    static_cast<void>(std::fflush(stdout));  // the summary that follows reports a failure
  }
}

}  // namespace

std::optional<std::string> unusable_terminal(const char* type) {
  if (std::optional<std::string> reason = no_terminal(type)) {
    return reason;
  }
  return unusable_type(type);
}

TerminalModes::TerminalModes() : saved_(tcgetattr(STDIN_FILENO, &modes_) == 0) {}

TerminalModes::~TerminalModes() {
  if (saved_) {
    tcsetattr(STDIN_FILENO, TCSADRAIN, &modes_);
  }
}

Session::Session() : locale_(take_text_locale()), screen_(newterm(nullptr, stdout, stdin)) {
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
  colour_ = start_colours();
  const char* alternate = tigetstr("smcup");
  alternate_screen_ = alternate != nullptr && *alternate != '\0';
}

Session::~Session() {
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
  give_back_locale(locale_);
}

std::optional<std::string> Session::refusal(const char* type) const {
  if (screen_ != nullptr) {
    return std::nullopt;
  }
  return cannot_move_ ? cannot_move_text(type) : unknown_type_text(type);
}

}  // namespace ttt::screen
