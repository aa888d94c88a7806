// The command line, read into a plain set of settings or an error text. Nothing here
// writes anything: the caller shows what it returns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "endpoint.hpp"
#include "first.hpp"
#include "level.hpp"
#include "variant.hpp"

namespace ttt {

constexpr int kMaxThreads = 256;  // the most threads --threads gives the search

// The longest --proof-every waits between two saves of --solve's proof, in minutes.
constexpr int kMaxSaveMinutes = 1440;

// The largest table of proofs --table gives --solve, in megabytes.
constexpr int kMaxTableMegabytes = 65536;

// The threads the search uses unless told: one for each of the machine's processors.
int default_threads();

struct Settings {
  First first = First::human;  // who moves first, and so plays X, in the first game
  int games = 1;
  bool two_players = false;
  Level level = Level::perfect;
  std::optional<std::uint64_t> seed;  // none: a fresh seed for each run
  bool coach = false;
  bool full_screen = false;
  std::optional<Endpoint> host;         // wait for an opponent over the network
  std::optional<Endpoint> connect;      // join a host over the network
  Variant variant;                      // the board, the line length, misère
  bool vary = false;                    // pick at random among equally good cells, at every level
  double think_seconds = 2.0;           // the search's time for one move on the largest boards
  bool solve = false;                   // prove the value of the empty board instead of playing
  std::optional<double> solve_seconds;  // --think with --solve: how long the proof may take
  int threads = default_threads();      // for --solve and the search of the larger boards
  std::optional<std::string> record;    // append each game to this file, in SGF
  // The game records read instead of playing from the empty board: the file whose games
  // --replay shows move by move, whose moves --review judges, or whose last game --resume
  // plays on.
  std::optional<std::string> replay;
  std::optional<std::string> review;
  std::optional<std::string> resume;
  // The file that --solve takes its proof up from and saves it to, and how often, in
  // minutes, it saves it while it searches (none: only when it ends).
  std::optional<std::string> proof_file;
  std::optional<int> save_minutes;
  // The megabytes of --solve's table of proofs (none: the board's own size).
  std::optional<int> table_megabytes;
};

enum class Action {
  play,     // play with the settings
  help,     // show usage_text()
  version,  // show version_text()
  error,    // the command line is wrong: show the error and try_help_text()
};

struct CommandLine {
  Action action = Action::play;
  Settings settings;
  std::string error;  // what is wrong, for Action::error
};

// Reads the options in argv[1] to argv[argc - 1], GNU style: long options take their
// value as --name=value or --name value, and "--" ends the options. A help or version
// option answers at once, whatever follows it.
CommandLine parse_command_line(int argc, char** argv);

}  // namespace ttt
