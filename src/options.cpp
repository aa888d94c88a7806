/*
 * Turns the command line into settings for a game, or into a request for help or the version, or
 * into an error text. getopt_long splits the arguments, and parse_command_line hands each value to
 * take_value, which checks it and stores it in the settings. Alongside the settings runs a bitset
 * of the valued options seen, because some combinations are wrong even when the value given equals
 * the default. Once the arguments are used up, leftover operands are refused and conflict judges
 * the options together, so their order on the command line does not matter there. The first thing
 * found wrong ends the parse with its text. Nothing is printed here: the texts are returned as
 * strings.
 */
#include "options.hpp"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <bitset>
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
  // Starts above every character code, so that these values cannot be mistaken for 'h', 'V', or
  // the '?' and ':' that getopt_long returns for errors. kFirst must stay the lowest and kConnect
  // the highest, since Given is sized and indexed by the distance from kFirst.
  kFirst = 256,
  kGames,
  kTwoPlayers,
  kLevel,
  kSeed,
  kCoach,
  kFullScreen,
  kHost,
  kConnect,
};

// The null third field makes getopt_long return the fourth one, which the switch in
// parse_command_line goes by. The all-null entry ends the table for getopt_long and counts toward
// the array's size.
const std::array<option, 12> kOptions{{
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"first", required_argument, nullptr, kFirst},
    {"games", required_argument, nullptr, kGames},
    {"two-players", no_argument, nullptr, kTwoPlayers},
    {"level", required_argument, nullptr, kLevel},
    {"seed", required_argument, nullptr, kSeed},
    {"coach", no_argument, nullptr, kCoach},
    {"full-screen", no_argument, nullptr, kFullScreen},
    {"host", optional_argument, nullptr, kHost},
    {"connect", required_argument, nullptr, kConnect},
    {nullptr, 0, nullptr, 0},
}};

// '+': stop at the first operand, whatever the environment says; ':': report a missing
// value apart from an unknown option; and nothing is printed by getopt_long itself.
constexpr const char* kShortOptions = "+:hV";

// Names an option as the user would type it, for error texts: the long name where the table has
// one ('h' gives --help), otherwise a dash and the letter. The null check skips the closing entry,
// whose name cannot be appended to a string.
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
  // The empty test comes first because front() needs a character. Requiring a digit turns away a
  // minus sign, which from_chars would accept for a signed Number.
  if (text.empty() || text.front() < '0' || text.front() > '9') {
    return std::nullopt;
  }
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops quietly at the first character that does not fit, so "12x" is caught by stop
  // != end. A number too large for the type comes back as an error, which is how a seed of
  // 18446744073709551616 is refused although its upper bound is the type's own maximum.
  if (error != std::errc{} || stop != end || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

// "PORT", "ADDRESS", "ADDRESS:PORT", "[IPV6]" or "[IPV6]:PORT"; a bare IPv6 address (two
// colons or more) is an address. The port, when none is given, is kDefaultPort.
std::optional<Endpoint> endpoint(std::string_view text, std::uint16_t lowest_port,
                                 bool port_alone) {
  // Begins with the whole text as the address, which is what remains for a plain host name or a
  // bare IPv6 address such as ::1, as no branch below applies to them.
  Endpoint place{std::string(text), kDefaultPort};
  std::string_view port;
  if (text.starts_with('[')) {
    const auto close = text.find(']');
    if (close == std::string_view::npos) {
      return std::nullopt;
    }
    // For "[::1]:80" the closing bracket is at index 4, so the address is the 3 characters from
    // index 1 and the rest is ":80". What stands between the brackets is not examined.
    place.address = std::string(text.substr(1, close - 1));
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (!rest.starts_with(':')) {
        return std::nullopt;
      }
      port = rest.substr(1);
    }
  } else if (const auto colon = text.find(':');
             colon != std::string_view::npos &&
             text.find(':', colon + 1) == std::string_view::npos) {
    place.address = std::string(text.substr(0, colon));
    port = text.substr(colon + 1);
  } else if (port_alone && !text.empty() &&
             text.find_first_not_of("0123456789") == std::string_view::npos) {
    // Digits alone are a port only where the caller allows it: "8080" is a port for --host, but an
    // address for --connect.
    place.address.clear();
    port = text;
  }
  // A null data pointer means that no port was written. After "name:" the port is empty but not
  // null, so it goes to whole_number and is refused instead of falling back to the default.
  if (port.data() != nullptr) {
    // Read as unsigned and bounded before the cast, so that 65536 is refused rather than wrapped
    // to 0.
    const auto number = whole_number<unsigned>(port, lowest_port, 65535);
    if (!number) {
      return std::nullopt;
    }
    place.port = static_cast<std::uint16_t>(*number);
  }
  return place;
}

std::string bad_value(std::string_view value, int option_value, std::string_view expected) {
  return "invalid value '" + std::string(value) + "' for " + name_of(option_value) + ": expected " +
         std::string(expected);
}

// Takes the value of one option into `settings`; an error text when it is no good.
std::optional<std::string> take_value(int option_value, std::string_view value,
                                      Settings& settings) {
  // The settings change only when the value is good. An option given twice is checked both times
  // and the later value stays.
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
    case kHost:
      // Port 0 and an empty address are both allowed for hosting: ":80" keeps the address empty.
      if (const auto place = endpoint(value, 0, true)) {
        settings.host = *place;
        return std::nullopt;
      }
      return bad_value(value, option_value,
                       "PORT, ADDRESS:PORT or [ADDRESS]:PORT, port 0 to 65535");
    case kConnect:
      // Connecting needs somewhere to go, so port 0 and an empty address, as in ":80", are
      // refused.
      if (const auto place = endpoint(value, 1, false); place && !place->address.empty()) {
        settings.connect = *place;
        return std::nullopt;
      }
      return bad_value(value, option_value, "HOST, HOST:PORT or [ADDRESS]:PORT, port 1 to 65535");
    default:
      return std::nullopt;
  }
}

// The long options with a value that the command line gave, by their value less kFirst.
using Given = std::bitset<kConnect - kFirst + 1>;

// What is wrong with options that cannot be used together; nothing when all is well.
std::optional<std::string> conflict(const Settings& settings, const Given& given) {
  // Only for values from kFirst to kConnect, which map to bits 0 to 8; test() throws beyond the
  // set's size.
  const auto was_given = [&given](int option_value) {
    return given.test(static_cast<std::size_t>(option_value - kFirst));
  };
  if (settings.two_players && was_given(kFirst)) {
    return "--two-players cannot be used with --first: X always moves first";
  }
  if (settings.two_players && was_given(kLevel)) {
    return "--two-players cannot be used with --level: there is no computer";
  }
  if (settings.host && settings.connect) {
    return "--host cannot be used with --connect: one side hosts, the other connects";
  }
  if (!settings.host && !settings.connect) {
    return std::nullopt;
  }
  // Exactly one of host and connect is set from here on, the checks above having dealt with both
  // and neither.
  const std::string network = settings.host ? "--host" : "--connect";
  if (settings.two_players) {
    return network + " cannot be used with --two-players";
  }
  for (const int option_value : {kFirst, kLevel}) {
    if (was_given(option_value)) {
      return network + " cannot be used with " + name_of(option_value) +
             ": the opponent is a person";
    }
  }
  if (settings.connect && was_given(kGames)) {
    return "--connect cannot be used with --games: the host sets the match";
  }
  return std::nullopt;
}

// The settings returned with an error are fresh ones, so the options read before it are dropped.
CommandLine error(std::string text) { return {Action::error, {}, std::move(text)}; }

}  // namespace

CommandLine parse_command_line(int argc, char** argv) {
  CommandLine line;
  Given given;
  // With GNU getopt, 0 rather than 1 also makes it read the leading '+' of the short options
  // again.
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
        // Returns at once, so later arguments are not read and conflicts not checked; an error
        // earlier on the line still wins.
        return {Action::help, line.settings, {}};
      case 'V':
        return {Action::version, line.settings, {}};
      case kTwoPlayers:
        line.settings.two_players = true;
        break;
      case kCoach:
        line.settings.coach = true;
        break;
      case kFullScreen:
        line.settings.full_screen = true;
        break;
      case kHost:
        // An optional value counts only when joined by '='. In "--host 8080" optarg is null, and
        // 8080 is left as an operand, which is refused after the loop.
        if (optarg == nullptr) {
          line.settings.host = Endpoint{};
          line.settings.host->port = kDefaultPort;
          break;
        }
        if (auto wrong = take_value(found, optarg, line.settings)) {
          return error(std::move(*wrong));
        }
        break;
      case ':':
        return error("option '" + name_of(optopt) + "' requires a value");
      case '?':
        // getopt_long leaves optopt at 0 for a long option it does not know or whose abbreviation
        // is ambiguous, such as --h for help and host. It has already stepped past that argument,
        // hence optind - 1.
        if (optopt == 0) {
          return error("unrecognized option '" + std::string(argv[optind - 1]) + "'");
        }
        // A known option ends up here only when a value was joined to one that takes none, as in
        // --help=x or --coach=1.
        if (optopt == 'h' || optopt == 'V' || optopt >= kFirst) {
          return error("option '" + name_of(optopt) + "' takes no value");
        }
        return error("invalid option -- '" + std::string(1, static_cast<char>(optopt)) + "'");
      default:
        // The options that reach this case all require a value, so optarg is not null.
        if (auto wrong = take_value(found, optarg, line.settings)) {
          return error(std::move(*wrong));
        }
        given.set(static_cast<std::size_t>(found - kFirst));
        break;
    }
  }
  // Parsing stops at the first operand, so in "3 --help" the 3 is reported and the help is not
  // shown.
  if (optind < argc) {
    return error("unexpected argument '" + std::string(argv[optind]) + "'");
  }
  if (auto wrong = conflict(line.settings, given)) {
    return error(std::move(*wrong));
  }
  return line;
}

std::string usage_text() {
  // The limits and defaults here are plain text, not built from kMaxGames or kDefaultPort, so a
  // change to those constants must be repeated here by hand.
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
         "                         cell and say what the move cost\n"
         "      --full-screen    play on the whole terminal with the arrow keys, the\n"
         "                         digits 1 to 9 or the mouse; u undoes, ? hints,\n"
         "                         q leaves\n"
         "      --host[=[ADDRESS:]PORT]\n"
         "                       wait for an opponent over the network, on PORT\n"
         "                         (default: 27183; 0: any free port) of ADDRESS\n"
         "                         (default: every interface); --games sets the match\n"
         "      --connect=HOST[:PORT]\n"
         "                       play the opponent who hosts on HOST; an IPv6\n"
         "                         address goes in brackets: [::1]:27183\n"
         "\n"
         "Type each move as a row number and a column number, 1 to 3.\n"
         "\n"
         "Exit status:\n"
         "  0  every game was played to its end\n"
         "  1  the input ended first, or could not be read\n"
         "  2  the command line was wrong\n"
         "  3  standard output could not be written\n"
         "  4  the network or the opponent failed\n"
         "  5  an unexpected failure: no memory, no random source\n";
}

std::string version_text() {
  // TICTACTOE_VERSION must be a string literal, as it is joined to its neighbours at compile time.
  return "tictactoe " TICTACTOE_VERSION
         "\n"
         "Copyright (c) 2026 The tictactoe authors\n"
         "MIT License: you may use, change and share it; it comes with no warranty.\n";
}

std::string try_help_text() { return "Try 'tictactoe --help' for more information.\n"; }

}  // namespace ttt
