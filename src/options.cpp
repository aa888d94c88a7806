#include "options.hpp"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string_view>
#include <utility>

#ifndef TICTACTOE_VERSION
#error "the build sets TICTACTOE_VERSION"
#endif

namespace ttt {

namespace {

// The values that getopt_long returns for the options that have no short form.
enum LongOnly : int {
  kFirst = 256,
  kGames,
  kTwoPlayers,
  kLevel,
  kSeed,
  kCoach,
};

const std::array<option, 9> kOptions{{
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"first", required_argument, nullptr, kFirst},
    {"games", required_argument, nullptr, kGames},
    {"two-players", no_argument, nullptr, kTwoPlayers},
    {"level", required_argument, nullptr, kLevel},
    {"seed", required_argument, nullptr, kSeed},
    {"coach", no_argument, nullptr, kCoach},
    {nullptr, 0, nullptr, 0},
}};

// '+': stop at the first operand, whatever the environment says; ':': report a missing
// value apart from an unknown option; and nothing is printed by getopt_long itself.
constexpr const char* kShortOptions = "+:hV";

std::string name_of(int value) {
  const auto* known = std::ranges::find_if(
      kOptions, [value](const option& each) { return each.name != nullptr && each.val == value; });
  return known != kOptions.end() ? std::string("--") + known->name
                                 : std::string("-") + static_cast<char>(value);
}

// A whole number of decimal digits and nothing else, within [low, high].
template <class Number>
std::optional<Number> whole_number(std::string_view text, Number low, Number high) {
  Number value{};
  const char* end = text.data() + text.size();
  if (text.empty() || text.front() < '0' || text.front() > '9') {
    return std::nullopt;
  }
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || stop != end || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::string bad_value(std::string_view value, int option_value, std::string_view expected) {
  return "invalid value '" + std::string(value) + "' for " + name_of(option_value) + ": expected " +
         std::string(expected);
}

// Takes the value of one option into `settings`; an error text when it is no good.
std::optional<std::string> take_value(int option_value, std::string_view value,
                                      Settings& settings) {
  switch (option_value) {
    case kFirst:
      if (value == "human" || value == "computer") {
        settings.first = value == "human" ? First::human : First::computer;
        return std::nullopt;
      }
      return bad_value(value, option_value, "human or computer");
    case kGames:
      if (const auto games = whole_number<int>(value, 1, kMaxGames)) {
        settings.games = *games;
        return std::nullopt;
      }
      return bad_value(value, option_value,
                       "a whole number from 1 to " + std::to_string(kMaxGames));
    case kLevel:
      for (const auto& [name, level] :
           {std::pair{"easy", Level::easy}, std::pair{"medium", Level::medium},
            std::pair{"perfect", Level::perfect}}) {
        if (value == name) {
          settings.level = level;
          return std::nullopt;
        }
      }
      return bad_value(value, option_value, "easy, medium or perfect");
    case kSeed:
      if (const auto seed =
              whole_number<std::uint64_t>(value, 0, std::numeric_limits<std::uint64_t>::max())) {
        settings.seed = *seed;
        return std::nullopt;
      }
      return bad_value(value, option_value, "a whole number from 0 to 18446744073709551615");
    default:
      return std::nullopt;
  }
}

CommandLine error(std::string text) { return {Action::error, {}, std::move(text)}; }

}  // namespace

CommandLine parse_command_line(int argc, char** argv) {
  CommandLine line;
  bool first_given = false;
  bool level_given = false;
  optind = 0;  // start afresh, also when called more than once
  opterr = 0;
  for (;;) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): read once, before the game, on the one thread
    const int found = getopt_long(argc, argv, kShortOptions, kOptions.data(), nullptr);
    if (found == -1) {
      break;
    }
    switch (found) {
      case 'h':
        return {Action::help, line.settings, {}};
      case 'V':
        return {Action::version, line.settings, {}};
      case kTwoPlayers:
        line.settings.two_players = true;
        break;
      case kCoach:
        line.settings.coach = true;
        break;
      case ':':
        return error("option '" + name_of(optopt) + "' requires a value");
      case '?':
        if (optopt == 0) {
          return error("unrecognized option '" + std::string(argv[optind - 1]) + "'");
        }
        if (optopt == 'h' || optopt == 'V' || optopt >= kFirst) {
          return error("option '" + name_of(optopt) + "' takes no value");
        }
        return error("invalid option -- '" + std::string(1, static_cast<char>(optopt)) + "'");
      default:
        if (auto wrong = take_value(found, optarg, line.settings)) {
          return error(std::move(*wrong));
        }
        first_given = first_given || found == kFirst;
        level_given = level_given || found == kLevel;
        break;
    }
  }
  if (optind < argc) {
    return error("unexpected argument '" + std::string(argv[optind]) + "'");
  }
  if (line.settings.two_players && first_given) {
    return error("--two-players cannot be used with --first: X always moves first");
  }
  if (line.settings.two_players && level_given) {
    return error("--two-players cannot be used with --level: there is no computer");
  }
  return line;
}

std::string usage_text() {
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
         "                         (default: perfect, which never loses)\n"
         "      --seed=N         seed the easy and medium levels' random choices, so a\n"
         "                         game can be repeated; 0 to 18446744073709551615\n"
         "                         (default: a fresh seed for each run)\n"
         "      --coach          after a move that was not the best one, name the best\n"
         "                         cell and say what the move gave away\n"
         "\n"
         "Type each move as a row number and a column number, 1 to 3.\n"
         "\n"
         "Exit status:\n"
         "  0  every game was played to its end\n"
         "  1  the input ended first\n"
         "  2  the command line was wrong\n"
         "  3  standard output could not be written\n";
}

std::string version_text() {
  return "tictactoe " TICTACTOE_VERSION
         "\n"
         "Copyright (c) 2026 The tictactoe authors\n"
         "MIT License: you may use, change and share it; it comes with no warranty.\n";
}

std::string try_help_text() { return "Try 'tictactoe --help' for more information.\n"; }

}  // namespace ttt
