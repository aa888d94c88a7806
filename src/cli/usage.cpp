/*
 * Builds the help and version texts as whole strings and returns them, so nothing is printed and
 * no state is kept between calls. The help is mostly fixed text, with the default port, the exit
 * statuses and the full screen's keys worked in from where the program defines them, so that these
 * cannot drift from the code. Two local helpers shape the parts that repeat: one indents the key
 * lines, the other lays out a row of the status table. Both texts end with a newline, so a caller
 * can write them out as they are.
 */
#include "usage.hpp"

#include <cstddef>
#include <string>

#include "endpoint.hpp"
#include "exit_status.hpp"
#include "screen_key_map.hpp"

#ifndef TICTACTOE_VERSION
#error "the build sets TICTACTOE_VERSION"
#endif

namespace ttt {

namespace {

// Matches the 25 spaces typed before the continuation lines in usage_text, two columns right of
// column 23, where the descriptions start. Moving the help's columns means changing both this
// number and those literals.
constexpr std::size_t kKeysIndent = 25;  // the help's column of the full screen's keys

// The full screen's keys, as its key map names them, one line each.
std::string full_screen_keys() {
  // Starts empty and grows a line at a time, in the key map's order. With no lines to show it
  // stays empty, and the help goes straight from --full-screen to --host.
  std::string text;
  for (const std::string& line : screen::help_key_lines()) {
    // The parentheses matter: they ask for 25 copies of a space, while braces would pick the list
    // constructor and give a string of two characters. Each line brings its own newline, so
    // usage_text adds none after the block.
    text += std::string(kKeysIndent, ' ') + line + '\n';
  }
  return text;
}

// One line of the help's table of exit statuses: "  2  the command line was wrong...".
std::string exit_status_line(int status, const char* meaning) {
  // std::to_string gives the std::string that makes the + signs join text, as two plain literals
  // cannot be added. The layout fits statuses of one digit: a status of 10 would push its meaning
  // one column to the right of the others. `meaning` must not be null, since it is read up to its
  // terminator.
  return "  " + std::to_string(status) + "  " + meaning + "\n";
}

}  // namespace

std::string usage_text() {
  // Neighbouring literals fuse before any + is applied, so a computed value needs a + on both
  // sides, with a std::string as one operand of the first. The limits are typed by hand: 256
  // threads, 1440 minutes and 65536 megabytes repeat kMaxThreads, kMaxSaveMinutes and
  // kMaxTableMegabytes, and the defaults shown repeat those in Settings, so a change there needs
  // one here. kSolveOutOfTime and kSolveTerminated are told beside their options and have no row
  // in the status table at the end.
  return "Usage: tictactoe [OPTION]...\n"
         "Play tic-tac-toe at the console against the computer, or against a friend.\n"
         "\n"
         "  -h, --help           show this help and exit\n"
         "  -V, --version        show the version and exit\n"
         "      --first=WHO      who moves first and plays X: human or computer\n"
         "                         (default: human)\n"
         "      --games=N        play N games in a row, 1 to 1000, with a running score;\n"
         "                         against the computer the first move alternates\n"
         "                         (default: 1)\n"
         "      --two-players    two people at one keyboard, X and O; no computer\n"
         "      --level=LEVEL    how well the computer plays: easy, medium or perfect\n"
         "                         (default: perfect, which never loses on 3 by 3)\n"
         "      --vary           let the computer pick at random among the cells its\n"
         "                         level finds equally good, at every level\n"
         "      --seed=N         seed the computer's random choices (the easy and medium\n"
         "                         levels, and --vary), so a game can be repeated;\n"
         "                         0 to 18446744073709551615 (default: a fresh seed)\n"
         "      --coach          after a move that was not the best one, name the best\n"
         "                         cell and say what the move cost\n"
         "      --size=N, --size=RxC, --size=LxRxC\n"
         "                       play on N by N cells, or R rows by C columns, each\n"
         "                         side 3 to 8 (default: 3); or on a cube of L layers\n"
         "                         of R rows by C columns, each side 3 or 4\n"
         "      --line=K         K marks in a row make a line, 3 to 8 and at most the\n"
         "                         longest side (default: 3 when the shortest side is\n"
         "                         3, 4 when it is 4 or 5, 5 when it is 6 or more)\n"
         "      --misere         whoever completes a line loses\n"
         "      --ultimate       play ultimate tic-tac-toe: nine 3 by 3 boards in a 3 by\n"
         "                         3 board of boards; each move sends the opponent to\n"
         "                         the small board at the place of the cell it took\n"
         "      --think=SECONDS  the computer's time for a move on the largest boards,\n"
         "                         0.1 to 60 (default: 2); above 25 cells (20 with\n"
         "                         --misere) perfect is exact only where its search\n"
         "                         proves the move in that time\n"
         "      --threads=N      the threads the computer's search and --solve use on\n"
         "                         boards other than 3 by 3, 1 to 256 (default: one\n"
         "                         for each processor)\n"
         "      --solve          prove who wins the empty board, with perfect play on\n"
         "                         both sides, instead of playing; with --think, give\n"
         "                         up after that many seconds (status " +
         std::to_string(kSolveOutOfTime) +
         ")\n"
         "      --proof-file=FILE\n"
         "                       with --solve: go on with the proof saved in FILE, if\n"
         "                         any, and save it there however the solve ends, by\n"
         "                         Ctrl-C or SIGTERM (status " +
         std::to_string(kSolveTerminated) +
         ") too; FILE is kept,\n"
         "                         to tell an ended proof again at once; not with\n"
         "                         --misere\n"
         "      --proof-every=MINUTES\n"
         "                       with --proof-file: save the proof every MINUTES too,\n"
         "                         1 to 1440\n"
         "      --table=MB       with --solve: the megabytes of the proof's table, 1 to\n"
         "                         65536, rounded down to a power of two (default: by\n"
         "                         the board, 64 on the largest in normal play)\n"
         "      --full-screen    play on the whole terminal:\n" +
         full_screen_keys() +
         "      --host[=[ADDRESS:]PORT]\n"
         "                       wait for an opponent over the network, on PORT\n"
         "                         (default: " +
         std::to_string(kDefaultPort) +
         "; 0: any free port) of ADDRESS\n"
         "                         (default: every interface); --games and the board\n"
         "                         options set the match\n"
         "      --connect=HOST[:PORT]\n"
         "                       play the opponent who hosts on HOST; an IPv6\n"
         "                         address goes in brackets: [::1]:" +
         std::to_string(kDefaultPort) +
         "\n"
         "      --record=FILE    append each game to FILE as an SGF game record once it\n"
         "                         is left: over, abandoned or stopped\n"
         "      --replay=FILE    show each game of the record FILE (SGF) move by move;\n"
         "                         with --full-screen, step with the arrow keys\n"
         "      --review=FILE    say which moves of each game of FILE changed its value,\n"
         "                         as the coach would; with --think, the time for each\n"
         "      --resume=FILE    play on from where the last game of FILE stopped, on\n"
         "                         its board; the seats are this command line's\n"
         "\n"
         "Without --full-screen, type each move as a row number and a column number,\n"
         "counted from 1 at the top left; on a cube, a layer number first.\n"
         "\n"
         "Exit status:\n" +
         exit_status_line(kPlayedToTheEnd, "every game was played to its end") +
         exit_status_line(kInputEnded, "the input ended first, or could not be read") +
         exit_status_line(
             kWrongCommandLine,
             "the command line was wrong, or a record or proof file could not be read") +
         exit_status_line(kCannotWrite,
                          "standard output, or the record or proof file, could not be written") +
         exit_status_line(kNetworkFailed, "the network or the opponent failed") +
         exit_status_line(kUnexpectedFailure,
                          "an unexpected failure: no memory, no random source") +
         "\n"
         "The manual page tells more: man tictactoe\n";
}

std::string version_text() {
  // TICTACTOE_VERSION has to be a string literal, quotes included, because it is joined to its
  // neighbours at compile time: a value of "1.0" would give "tictactoe 1.0" as the first line. A
  // bare number would not compile here.
  return "tictactoe " TICTACTOE_VERSION
         "\n"
         "Copyright (c) 2026 The tictactoe authors\n"
         "MIT License: you may use, change and share it; it comes with no warranty.\n";
}

}  // namespace ttt
