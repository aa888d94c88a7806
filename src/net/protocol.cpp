#include "protocol.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "terms.hpp"

namespace ttt {

namespace {

constexpr std::chrono::seconds kConnectTime{10};
constexpr std::chrono::seconds kGreetingTime{10};
constexpr std::chrono::seconds kHeartbeatTime{15};
constexpr std::chrono::seconds kSilenceTime{45};
constexpr std::chrono::seconds kFarewellTime{2};
constexpr const char* kDivisorVariable = "TICTACTOE_NET_TIME_DIVISOR";
constexpr int kMaxDivisor = 1000;
constexpr std::size_t kMaxNumberLength = 4;  // no count in a valid line is longer
// Version 1 knows the game with no options alone: its greeting names that board's side.
constexpr Variant kFirstVersionBoard{};

// The words of the messages.
constexpr const char* kHello = "HELLO";
constexpr const char* kGame = "TICTACTOE";
constexpr const char* kBoard = "BOARD";
constexpr const char* kLine = "LINE";
constexpr const char* kGames = "GAMES";
constexpr const char* kMisere = "MISERE";
constexpr const char* kUltimate = "ULTIMATE";  // version 4's one board
constexpr char kBy = 'x';  // between the rows and the columns: 4x5; a cube's layers first: 3x3x3
constexpr const char* kMove = "MOVE";
constexpr const char* kAlive = "ALIVE";
constexpr const char* kBye = "BYE";

// A whole number of one to four decimal digits; nothing for anything else.
std::optional<int> count_of(std::string_view word) {
  if (word.empty() || word.size() > kMaxNumberLength) {
    return std::nullopt;
  }
  int value = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + (c - '0');
  }
  return value;
}

// The words of a line that separates them by single spaces; nothing when a space is
// doubled, leads or trails.
std::optional<std::vector<std::string_view>> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(line.find(' ', start), line.size());
    if (end == start) {
      return std::nullopt;
    }
    words.push_back(line.substr(start, end - start));
    if (end == line.size()) {
      return words;
    }
    start = end + 1;
  }
}

// Rows and columns as a version 2 greeting gives them, "RxC"; nothing for anything else.
std::optional<std::pair<int, int>> shape_of(std::string_view word) {
  const std::size_t by = word.find(kBy);
  if (by == std::string_view::npos) {
    return std::nullopt;
  }
  const auto rows = count_of(word.substr(0, by));
  const auto columns = count_of(word.substr(by + 1));
  if (!rows || !columns) {
    return std::nullopt;
  }
  return std::pair{*rows, *columns};
}

// The rest of a version 1 host's greeting, after its version: BOARD N GAMES G.
bool read_first_offer(const std::vector<std::string_view>& w, Message& hello) {
  if (w.size() != 7 || w[3] != kBoard || w[5] != kGames) {
    return false;
  }
  const auto size = count_of(w[4]);
  const auto games = count_of(w[6]);
  if (!size || !games) {
    return false;
  }
  hello.board = Variant{*size, *size, kMinLine, false};
  hello.games = *games;
  return true;
}

// The rest of a version 4 host's greeting: BOARD ULTIMATE GAMES G.
bool read_ultimate_offer(const std::vector<std::string_view>& w, Message& hello) {
  if (w.size() != 7 || w[3] != kBoard || w[4] != kUltimate || w[5] != kGames) {
    return false;
  }
  const auto games = count_of(w[6]);
  if (!games) {
    return false;
  }
  hello.board = kUltimateVariant;
  hello.games = *games;
  return true;
}

// A cube's layers, rows and columns as a version 3 greeting gives them, "LxRxC", into
// `board`; false for anything else.
bool cube_shape_of(std::string_view word, Variant& board) {
  const std::size_t by = word.find(kBy);
  if (by == std::string_view::npos) {
    return false;
  }
  const auto layers = count_of(word.substr(0, by));
  const auto shape = shape_of(word.substr(by + 1));
  if (!layers || !shape) {
    return false;
  }
  board.layers = *layers;
  board.rows = shape->first;
  board.columns = shape->second;
  return true;
}

// The rest of a version 2 host's greeting: BOARD RxC LINE K GAMES G, then MISERE or nothing;
// of a version 3 host's the same with BOARD LxRxC.
bool read_offer(const std::vector<std::string_view>& w, Message& hello) {
  if (w.size() < 9 || w.size() > 10 || w[3] != kBoard || w[5] != kLine || w[7] != kGames ||
      (w.size() == 10 && w[9] != kMisere)) {
    return false;
  }
  const auto line = count_of(w[6]);
  const auto games = count_of(w[8]);
  if (!line || !games) {
    return false;
  }
  Variant board{0, 0, *line, w.size() == 10};
  if (hello.version == kCubeProtocolVersion) {
    if (!cube_shape_of(w[4], board)) {
      return false;
    }
  } else {
    const auto shape = shape_of(w[4]);
    if (!shape) {
      return false;
    }
    board.rows = shape->first;
    board.columns = shape->second;
  }
  hello.board = board;
  hello.games = *games;
  return true;
}

// The numbers of a move, after MOVE: `axes` of them; false for anything else.
bool read_move(const std::vector<std::string_view>& w, int axes, Message& move) {
  if (w.size() != static_cast<std::size_t>(axes) + 1) {
    return false;
  }
  for (std::size_t index = 1; index < w.size(); ++index) {
    const auto coordinate = count_of(w[index]);
    if (!coordinate) {
      return false;
    }
    move.coordinates.push_back(*coordinate);
  }
  return true;
}

}  // namespace

Timeouts network_timeouts() {
  int divisor = 1;
  // Read once, before any thread is started. NOLINTNEXTLINE(concurrency-mt-unsafe)
  if (const char* text = std::getenv(kDivisorVariable); text != nullptr) {
    const std::optional<int> value = count_of(text);
    if (value && *value >= 1 && *value <= kMaxDivisor) {
      divisor = *value;
    }
  }
  const auto part = [divisor](std::chrono::seconds time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time) / divisor;
  };
  return {part(kConnectTime), part(kGreetingTime), part(kHeartbeatTime), part(kSilenceTime),
          part(kFarewellTime)};
}

std::optional<Message> parse_message(std::string_view line, int move_axes) {
  if (std::any_of(line.begin(), line.end(), [](char c) { return c < ' ' || c > '~'; })) {
    return std::nullopt;
  }
  const auto words = words_of(line);
  if (!words) {
    return std::nullopt;
  }
  const std::vector<std::string_view>& w = *words;
  if (w.size() == 1 && (w[0] == kAlive || w[0] == kBye)) {
    return Message{w[0] == kAlive ? Verb::alive : Verb::bye};
  }
  if (w[0] == kMove) {
    Message move{Verb::move};
    return read_move(w, move_axes, move) ? std::optional<Message>(std::move(move)) : std::nullopt;
  }
  if (w.size() < 3 || w[0] != kHello || w[1] != kGame) {
    return std::nullopt;
  }
  const auto version = count_of(w[2]);
  if (!version) {
    return std::nullopt;
  }
  Message hello{Verb::hello, *version, false};
  if (*version < kFirstProtocolVersion || *version > kProtocolVersion || w.size() == 3) {
    return hello;  // another version's greeting is not ours to read further
  }
  hello.offer = true;
  bool read = false;
  if (*version == kFirstProtocolVersion) {
    read = read_first_offer(w, hello);
  } else if (*version == kUltimateProtocolVersion) {
    read = read_ultimate_offer(w, hello);
  } else {
    read = read_offer(w, hello);
  }
  return read ? std::optional<Message>(hello) : std::nullopt;
}

bool playable(const Message& offer) {
  const Variant& board = offer.board;
  const bool games = offer.games >= 1 && offer.games <= kMaxGames;
  if (offer.version == kFirstProtocolVersion) {
    return games && board.rows == kFirstVersionBoard.rows &&
           board.columns == kFirstVersionBoard.columns;
  }
  if (offer.version == kUltimateProtocolVersion) {
    return games && board == kUltimateVariant;
  }
  if (offer.version == kCubeProtocolVersion) {
    const auto side = [](int cells) { return cells >= kMinCubeSide && cells <= kMaxCubeSide; };
    return games && side(board.layers) && side(board.rows) && side(board.columns) &&
           board.line >= kMinLine &&
           board.line <= std::max({board.layers, board.rows, board.columns});
  }
  const auto side = [](int cells) { return cells >= kMinSide && cells <= kMaxSide; };
  return games && side(board.rows) && side(board.columns) && board.line >= kMinLine &&
         board.line <= std::min(kMaxLine, std::max(board.rows, board.columns));
}

std::string version_fault(int version, int spoken) {
  const std::string ours = spoken != 0 ? "version " + std::to_string(spoken)
                                       : "versions " + std::to_string(kFirstProtocolVersion) +
                                             " to " + std::to_string(kProtocolVersion);
  return "speaks protocol version " + std::to_string(version) + "; this game speaks " + ours;
}

int greeting_version(const Variant& variant) {
  if (variant.ultimate) {
    return kUltimateProtocolVersion;
  }
  if (variant.cube()) {
    return kCubeProtocolVersion;
  }
  return variant.is_default() ? kFirstProtocolVersion : kBoardProtocolVersion;
}

std::string host_greeting(const Variant& variant, int games) {
  const int version = greeting_version(variant);
  std::string line =
      std::string(kHello) + ' ' + kGame + ' ' + std::to_string(version) + ' ' + kBoard + ' ';
  if (version == kFirstProtocolVersion) {
    line += std::to_string(kFirstVersionBoard.rows);
  } else if (version == kUltimateProtocolVersion) {
    line += kUltimate;
  } else {
    if (version == kCubeProtocolVersion) {
      line += std::to_string(variant.layers) + kBy;
    }
    line += std::to_string(variant.rows) + kBy + std::to_string(variant.columns) + ' ' + kLine +
            ' ' + std::to_string(variant.line);
  }
  line += std::string(" ") + kGames + ' ' + std::to_string(games);
  if (variant.misere) {
    line += std::string(" ") + kMisere;
  }
  return line + '\n';
}

std::string guest_greeting(int version) {
  return std::string(kHello) + ' ' + kGame + ' ' + std::to_string(version) + '\n';
}

std::string move_line(int row, int column) {
  return std::string(kMove) + ' ' + std::to_string(row + 1) + ' ' + std::to_string(column + 1) +
         '\n';
}

std::string move_line(const Game& game, int cell) {
  std::string line(kMove);
  for (const int coordinate : game.coordinates(cell)) {
    line += ' ' + std::to_string(coordinate + 1);
  }
  return line + '\n';
}

int move_cell(const Game& game, const Message& move) {
  std::vector<int> coordinates(move.coordinates.size());
  std::ranges::transform(move.coordinates, coordinates.begin(),
                         [](int coordinate) { return coordinate - 1; });
  return game.cell(coordinates);
}

std::string alive_line() { return std::string(kAlive) + '\n'; }

std::string goodbye_line() { return std::string(kBye) + '\n'; }

}  // namespace ttt
