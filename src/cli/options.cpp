#include "options.hpp"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <charconv>
#include <initializer_list>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "escape.hpp"
#include "terms.hpp"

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
  kFullScreen,
  kHost,
  kConnect,
  kVary,
  kSize,
  kLine,
  kMisere,
  kUltimate,
  kThink,
  kThreads,
  kSolve,
  kRecord,
  kReplay,
  kReview,
  kResume,
  kProofFile,
  kProofEvery,
  kTable,
};

const std::array<option, 27> kOptions{{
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
    {"vary", no_argument, nullptr, kVary},
    {"size", required_argument, nullptr, kSize},
    {"line", required_argument, nullptr, kLine},
    {"misere", no_argument, nullptr, kMisere},
    {"ultimate", no_argument, nullptr, kUltimate},
    {"think", required_argument, nullptr, kThink},
    {"threads", required_argument, nullptr, kThreads},
    {"solve", no_argument, nullptr, kSolve},
    {"record", required_argument, nullptr, kRecord},
    {"replay", required_argument, nullptr, kReplay},
    {"review", required_argument, nullptr, kReview},
    {"resume", required_argument, nullptr, kResume},
    {"proof-file", required_argument, nullptr, kProofFile},
    {"proof-every", required_argument, nullptr, kProofEvery},
    {"table", required_argument, nullptr, kTable},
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

// Whether `address` can name a host at all: a name of letters, digits, '-', '_' and '.'
// that does not start with '-' or '.', or an IPv6 address of hexadecimal digits, colons
// and dots with an optional %zone. The empty address is every interface.
bool plausible_address(std::string_view address) {
  const auto is_alnum = [](char each) {
    return (each >= '0' && each <= '9') || (each >= 'a' && each <= 'z') ||
           (each >= 'A' && each <= 'Z');
  };
  if (address.find(':') != std::string_view::npos) {
    const auto zone = address.find('%');
    const std::string_view numbers = address.substr(0, zone);
    const std::string_view zone_name =
        zone == std::string_view::npos ? std::string_view{} : address.substr(zone + 1);
    return std::ranges::all_of(numbers,
                               [](char each) {
                                 return (each >= '0' && each <= '9') ||
                                        (each >= 'a' && each <= 'f') ||
                                        (each >= 'A' && each <= 'F') || each == ':' || each == '.';
                               }) &&
           (zone == std::string_view::npos || !zone_name.empty()) &&
           std::ranges::all_of(zone_name, [&is_alnum](char each) {
             return is_alnum(each) || each == '-' || each == '_' || each == '.';
           });
  }
  return (address.empty() || (address.front() != '-' && address.front() != '.')) &&
         std::ranges::all_of(address, [&is_alnum](char each) {
           return is_alnum(each) || each == '-' || each == '_' || each == '.';
         });
}

// "PORT", "ADDRESS", "ADDRESS:PORT", "[IPV6]" or "[IPV6]:PORT"; a bare IPv6 address (two
// colons or more) is an address. The port, when none is given, is kDefaultPort.
std::optional<Endpoint> endpoint(std::string_view text, std::uint16_t lowest_port,
                                 bool port_alone) {
  Endpoint place{std::string(text), kDefaultPort};
  std::string_view port;
  if (text.starts_with('[')) {
    const auto close = text.find(']');
    if (close == std::string_view::npos) {
      return std::nullopt;
    }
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
    place.address.clear();
    port = text;
  }
  if (port.data() != nullptr) {
    const auto number = whole_number<unsigned>(port, lowest_port, 65535);
    if (!number) {
      return std::nullopt;
    }
    place.port = static_cast<std::uint16_t>(*number);
  }
  if (!plausible_address(place.address)) {
    return std::nullopt;
  }
  return place;
}

// "LxRxC" for a cube of L layers of R rows and C columns, each side kMinCubeSide to
// kMaxCubeSide: the layers, rows and columns.
std::optional<std::array<int, 3>> cube_size(std::string_view text) {
  const auto first = text.find('x');
  const auto second = text.find('x', first + 1);
  const auto layers = whole_number<int>(text.substr(0, first), kMinCubeSide, kMaxCubeSide);
  const auto rows =
      whole_number<int>(text.substr(first + 1, second - first - 1), kMinCubeSide, kMaxCubeSide);
  const auto columns = whole_number<int>(text.substr(second + 1), kMinCubeSide, kMaxCubeSide);
  if (!layers || !rows || !columns) {
    return std::nullopt;
  }
  return std::array{*layers, *rows, *columns};
}

// "N" for N x N, or "RxC" for R rows and C columns, each side kMinSide to kMaxSide.
std::optional<std::pair<int, int>> board_size(std::string_view text) {
  const auto times = text.find('x');
  const std::string_view rows = text.substr(0, times);
  const std::string_view columns = times == std::string_view::npos ? text : text.substr(times + 1);
  const auto row_count = whole_number<int>(rows, kMinSide, kMaxSide);
  const auto column_count = whole_number<int>(columns, kMinSide, kMaxSide);
  if (!row_count || !column_count) {
    return std::nullopt;
  }
  return std::pair{*row_count, *column_count};
}

constexpr double kLeastThink = 0.1;
constexpr double kMostThink = 60.0;

// The nearest double to `text`, read as the "C" locale reads numbers whatever locale the
// program runs in; none when it is out of a double's range or not wholly a number.
// Streams, not std::from_chars: libc++ reads no floating point with that before version 20.
std::optional<double> decimal(std::string_view text) {
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  double value = 0;
  in >> value;
  if (in.fail() || in.peek() != std::istringstream::traits_type::eof()) {
    return std::nullopt;
  }
  return value;
}

// Seconds written as digits with at most one decimal point, within [kLeastThink, kMostThink].
std::optional<double> seconds(std::string_view text) {
  const bool plain = std::ranges::count(text, '.') <= 1 &&
                     text.find_first_not_of("0123456789.") == std::string_view::npos &&
                     text.find_first_of("0123456789") != std::string_view::npos;
  if (!plain) {
    return std::nullopt;
  }
  const auto value = decimal(text);
  if (!value || *value < kLeastThink || *value > kMostThink) {
    return std::nullopt;
  }
  return value;
}

std::string bad_value(std::string_view value, int option_value, std::string_view expected) {
  return "invalid value '" + shown(value) + "' for " + name_of(option_value) + ": expected " +
         std::string(expected);
}

// The rows, columns and line length that the command line asked for, before they are
// checked against each other.
struct Shape {
  int rows = 3;
  int columns = 3;
  int layers = 1;
  std::optional<int> line;
};

// take_value for --size: a flat board or a cube.
std::optional<std::string> take_size(std::string_view value, Shape& shape) {
  if (std::ranges::count(value, 'x') >= 2) {
    if (const auto size = cube_size(value)) {
      shape.layers = (*size)[0];
      shape.rows = (*size)[1];
      shape.columns = (*size)[2];
      return std::nullopt;
    }
    return bad_value(value, kSize, "LAYERSxROWSxCOLUMNS, each side 3 or 4");
  }
  if (const auto size = board_size(value)) {
    std::tie(shape.rows, shape.columns) = *size;
    shape.layers = 1;
    return std::nullopt;
  }
  return bad_value(value, kSize, "N or ROWSxCOLUMNS, each side 3 to 8");
}

// take_value for the options that keep --solve's proof and size its table.
std::optional<std::string> take_proof_value(int option_value, std::string_view value,
                                            Settings& settings) {
  if (option_value == kProofFile) {
    if (value.empty()) {
      return bad_value(value, option_value, "the name of a file");
    }
    settings.proof_file = std::string(value);
  } else if (option_value == kProofEvery) {
    const auto minutes = whole_number<int>(value, 1, kMaxSaveMinutes);
    if (!minutes) {
      return bad_value(value, option_value,
                       "minutes, a whole number from 1 to " + std::to_string(kMaxSaveMinutes));
    }
    settings.save_minutes = *minutes;
  } else if (option_value == kTable) {
    const auto megabytes = whole_number<int>(value, 1, kMaxTableMegabytes);
    if (!megabytes) {
      return bad_value(value, option_value,
                       "megabytes, a whole number from 1 to " + std::to_string(kMaxTableMegabytes));
    }
    settings.table_megabytes = *megabytes;
  }
  return std::nullopt;
}

// take_value for the network's and the board's options.
std::optional<std::string> take_other_value(int option_value, std::string_view value,
                                            Settings& settings, Shape& shape) {
  switch (option_value) {
    case kHost:
      if (const auto place = endpoint(value, 0, true); place && !value.empty()) {
        settings.host = *place;
        return std::nullopt;
      }
      return bad_value(value, option_value,
                       "PORT, ADDRESS:PORT or [ADDRESS]:PORT, port 0 to 65535");
    case kConnect:
      if (const auto place = endpoint(value, 1, false); place && !place->address.empty()) {
        settings.connect = *place;
        return std::nullopt;
      }
      return bad_value(value, option_value, "HOST, HOST:PORT or [ADDRESS]:PORT, port 1 to 65535");
    case kSize:
      return take_size(value, shape);
    case kLine:
      if (const auto line = whole_number<int>(value, kMinLine, kMaxLine)) {
        shape.line = *line;
        return std::nullopt;
      }
      return bad_value(value, option_value, "a whole number from 3 to 8");
    case kThink:
      if (const auto time = seconds(value)) {
        settings.think_seconds = *time;
        return std::nullopt;
      }
      return bad_value(value, option_value, "seconds from 0.1 to 60");
    case kThreads:
      if (const auto threads = whole_number<int>(value, 1, kMaxThreads)) {
        settings.threads = *threads;
        return std::nullopt;
      }
      return bad_value(value, option_value,
                       "a whole number from 1 to " + std::to_string(kMaxThreads));
    case kRecord:
      if (!value.empty()) {
        settings.record = std::string(value);
        return std::nullopt;
      }
      return bad_value(value, option_value, "the name of a file");
    case kReplay:
    case kReview:
    case kResume:
      if (value.empty()) {
        return bad_value(value, option_value, "the name of a record file");
      }
      (option_value == kReplay   ? settings.replay
       : option_value == kReview ? settings.review
                                 : settings.resume) = std::string(value);
      return std::nullopt;
    default:
      return take_proof_value(option_value, value, settings);
  }
}

// Takes the value of one option into `settings` and `shape`; an error text when it is no
// good.
std::optional<std::string> take_value(int option_value, std::string_view value, Settings& settings,
                                      Shape& shape) {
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
      return take_other_value(option_value, value, settings, shape);
  }
}

// The long options that the command line gave, by their value less kFirst.
using Given = std::bitset<kTable - kFirst + 1>;

// The first of `options` that was given, if any.
std::optional<int> first_given(const Given& given, std::initializer_list<int> options) {
  const auto* found = std::ranges::find_if(options, [&given](int option_value) {
    return given.test(static_cast<std::size_t>(option_value - kFirst));
  });
  return found != options.end() ? std::optional<int>(*found) : std::nullopt;
}

// What is wrong with a record option beside options that it has no use for; nothing when
// all is well. --replay takes --full-screen alone, --review --think alone; --resume plays
// on one game of the record's board with anyone in the seats, not over the network.
std::optional<std::string> record_conflict(const Given& given) {
  for (const int record_option : {kReplay, kReview}) {
    if (!given.test(static_cast<std::size_t>(record_option - kFirst))) {
      continue;
    }
    const int kept = record_option == kReplay ? kFullScreen : kThink;
    for (int other = kFirst; other < kFirst + static_cast<int>(given.size()); ++other) {
      if (other != record_option && other != kept &&
          given.test(static_cast<std::size_t>(other - kFirst))) {
        return name_of(record_option) + " cannot be used with " + name_of(other) +
               ": it plays no game, it " +
               (record_option == kReplay ? "shows the record's games"
                                         : "judges the record's moves");
      }
    }
  }
  if (first_given(given, {kResume})) {
    if (const auto other = first_given(given, {kSize, kLine, kMisere, kUltimate})) {
      return "--resume cannot be used with " + name_of(*other) + ": the record sets the board";
    }
    if (const auto other = first_given(given, {kGames, kSolve, kHost, kConnect})) {
      return "--resume cannot be used with " + name_of(*other) +
             ": it plays on one game of the record, at this keyboard";
    }
  }
  return std::nullopt;
}

// What is wrong with the options that keep --solve's proof: they have no use without it, nor
// in misère, whose search keeps no table; --proof-every saves a --proof-file.
std::optional<std::string> proof_file_conflict(const Settings& settings, const Given& given) {
  const auto keeping = first_given(given, {kProofFile, kProofEvery});
  if (!keeping) {
    return std::nullopt;
  }
  if (!settings.solve) {
    return name_of(*keeping) + " can only be used with --solve";
  }
  if (settings.variant.misere) {
    return name_of(*keeping) +
           " cannot be used with --misere: that search keeps no table of proofs to save";
  }
  if (!settings.proof_file) {
    return "--proof-every can only be used with --proof-file";
  }
  return std::nullopt;
}

// What is wrong with options that cannot be used together; nothing when all is well.
std::optional<std::string> conflict(const Settings& settings, const Given& given) {
  if (auto wrong = record_conflict(given)) {
    return wrong;
  }
  if (auto wrong = proof_file_conflict(settings, given)) {
    return wrong;
  }
  if (!settings.solve && first_given(given, {kTable})) {
    return "--table can only be used with --solve";
  }
  if (settings.solve) {
    if (const auto other = first_given(given, {kGames, kFirst, kTwoPlayers, kLevel, kSeed, kVary,
                                               kCoach, kFullScreen, kHost, kConnect, kRecord})) {
      return "--solve cannot be used with " + name_of(*other) + ": it plays no game";
    }
  }
  if (settings.two_players) {
    if (first_given(given, {kFirst})) {
      return "--two-players cannot be used with --first: X always moves first";
    }
    if (const auto other = first_given(given, {kLevel, kSeed, kVary})) {
      return "--two-players cannot be used with " + name_of(*other) + ": there is no computer";
    }
  }
  if (settings.host && settings.connect) {
    return "--host cannot be used with --connect: one side hosts, the other connects";
  }
  if (!settings.host && !settings.connect) {
    return std::nullopt;
  }
  const std::string network = settings.host ? "--host" : "--connect";
  if (settings.two_players) {
    return network + " cannot be used with --two-players";
  }
  if (const auto other = first_given(given, {kFirst, kLevel, kVary})) {
    return network + " cannot be used with " + name_of(*other) + ": the opponent is a person";
  }
  if (settings.connect) {
    if (const auto other = first_given(given, {kGames, kSeed})) {
      return "--connect cannot be used with " + name_of(*other) + ": the host sets the match";
    }
    if (const auto other = first_given(given, {kSize, kLine, kMisere, kUltimate})) {
      return "--connect cannot be used with " + name_of(*other) + ": the host sets the board";
    }
  }
  return std::nullopt;
}

// The board that `shape` and --misere ask for, or what is wrong with the line length.
std::optional<std::string> take_variant(const Shape& shape, bool misere, Variant& variant) {
  variant.rows = shape.rows;
  variant.columns = shape.columns;
  variant.misere = misere;
  variant.layers = shape.layers;
  variant.line = shape.line.value_or(default_line(shape.rows, shape.columns, shape.layers));
  if (variant.cube()) {
    const int longest = std::max({shape.layers, shape.rows, shape.columns});
    if (variant.line > longest) {
      return "invalid value '" + std::to_string(variant.line) + "' for --line: expected at most " +
             std::to_string(longest) + ", the longest side of a " + std::to_string(shape.layers) +
             "x" + std::to_string(shape.rows) + "x" + std::to_string(shape.columns) + " board";
    }
    return std::nullopt;
  }
  const int longest = std::max(shape.rows, shape.columns);
  if (variant.line > longest) {
    return "invalid value '" + std::to_string(variant.line) + "' for --line: expected at most " +
           std::to_string(longest) + ", the longer side of a " + std::to_string(shape.rows) + "x" +
           std::to_string(shape.columns) + " board";
  }
  return std::nullopt;
}

// The board the command line asks for: the ultimate board, which takes none of the other
// board options nor --solve, or the one of `shape` and --misere; or what is wrong.
std::optional<std::string> take_board(const Shape& shape, bool misere, const Given& given,
                                      Variant& variant) {
  if (!variant.ultimate) {
    return take_variant(shape, misere, variant);
  }
  if (const auto other = first_given(given, {kSize, kLine, kMisere, kSolve})) {
    return "--ultimate cannot be used with " + name_of(*other) + ": " +
           (*other == kSolve ? "its search proves endgames, not the game"
                             : "its board and rules are its own");
  }
  variant = kUltimateVariant;
  return std::nullopt;
}

// The options whose name begins as `argument` ("--co" or "--co=1") does, when it names
// more than one and none exactly.
std::vector<std::string> candidates(std::string_view argument) {
  std::vector<std::string> names;
  if (!argument.starts_with("--")) {
    return names;
  }
  const std::string_view typed = argument.substr(2, argument.find('=') - 2);
  for (const option& each : kOptions) {
    if (each.name == nullptr) {
      continue;
    }
    const std::string_view name = each.name;
    if (name == typed) {
      return {};
    }
    if (name.starts_with(typed)) {
      names.push_back(std::string("--") + each.name);
    }
  }
  if (names.size() < 2) {
    names.clear();
  }
  return names;
}

// The error for an option that getopt_long did not take: unknown or ambiguous.
std::string unknown_option(std::string_view argument) {
  const std::vector<std::string> names = candidates(argument);
  if (names.empty()) {
    return "unrecognized option '" + shown(argument) + "'";
  }
  std::string text =
      "option '" + shown(argument.substr(0, argument.find('='))) + "' is ambiguous; possibilities:";
  for (const std::string& name : names) {
    text += " '" + name + "'";
  }
  return text;
}

// The error for what getopt_long refused in `argument`, as `optopt` tells it.
std::string not_taken(int option_value, std::string_view argument) {
  if (option_value == 0) {
    return unknown_option(argument);
  }
  if (option_value == 'h' || option_value == 'V' || option_value >= kFirst) {
    return "option '" + name_of(option_value) + "' takes no value";
  }
  return "invalid option -- '" + shown(std::string(1, static_cast<char>(option_value))) + "'";
}

CommandLine error(std::string text) { return {Action::error, {}, std::move(text)}; }

}  // namespace

int default_threads() {
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxThreads);
}

CommandLine parse_command_line(int argc, char** argv) {
  CommandLine line;
  Given given;
  Shape shape;
  bool misere = false;
  optind = 0;  // start afresh, also when called more than once
  opterr = 0;
  for (;;) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): read once, before the game, on the one thread
    const int found = getopt_long(argc, argv, kShortOptions, kOptions.data(), nullptr);
    if (found == -1) {
      break;
    }
    if (found >= kFirst) {
      given.set(static_cast<std::size_t>(found - kFirst));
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
      case kFullScreen:
        line.settings.full_screen = true;
        break;
      case kVary:
        line.settings.vary = true;
        break;
      case kMisere:
        misere = true;
        break;
      case kUltimate:
        line.settings.variant.ultimate = true;
        break;
      case kSolve:
        line.settings.solve = true;
        break;
      case kHost:
        if (optarg == nullptr) {
          line.settings.host = Endpoint{};
          line.settings.host->port = kDefaultPort;
          break;
        }
        if (auto wrong = take_value(found, optarg, line.settings, shape)) {
          return error(std::move(*wrong));
        }
        break;
      case ':':
        return error("option '" + name_of(optopt) + "' requires a value");
      case '?':
        return error(not_taken(optopt, argv[optind - 1]));
      default:
        if (auto wrong = take_value(found, optarg, line.settings, shape)) {
          return error(std::move(*wrong));
        }
        break;
    }
  }
  if (optind < argc) {
    return error("unexpected argument '" + shown(argv[optind]) + "'");
  }
  if (auto wrong = take_board(shape, misere, given, line.settings.variant)) {
    return error(std::move(*wrong));
  }
  if (auto wrong = conflict(line.settings, given)) {
    return error(std::move(*wrong));
  }
  if (line.settings.solve && first_given(given, {kThink})) {
    line.settings.solve_seconds = line.settings.think_seconds;
  }
  return line;
}

}  // namespace ttt
