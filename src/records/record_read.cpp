#include "record_read.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "board.hpp"
#include "escape.hpp"
#include "game.hpp"
#include "scores.hpp"
#include "ultimate.hpp"
#include "variant.hpp"
#include "words.hpp"

namespace ttt {

namespace {

constexpr std::size_t kLongestName = 16;      // capital letters: names are two, a few longer
constexpr std::size_t kLongestNameText = 64;  // letters in all, the small ones too
constexpr std::size_t kShownValue = 24;       // the longest value a fault quotes whole
constexpr std::size_t kFirstRead = std::size_t{64} << 10U;  // a file's first piece read
constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

// What is wrong, thrown from deep in the reading and caught once, where the game's number
// is known.
struct Wrong {
  std::string what;
};

// The end of the text reached inside a game tree that was well-formed so far: `what` was
// left unfinished.
struct Cut {
  std::string what;
};

// One property the game reads: its name, its first value with escapes undone, and how many
// values it has.
struct Property {
  std::string name;
  std::string value;
  std::size_t values = 0;
};

using Node = std::vector<Property>;

// A value as a fault quotes it: escaped, and cut when long.
std::string quoted(std::string_view value) {
  if (value.size() > kShownValue) {
    return shown(value.substr(0, kShownValue)) + "...";
  }
  return shown(value);
}

std::string property_text(const std::string& name, std::string_view value) {
  return name + "[" + quoted(value) + "]";
}

bool is_space(char each) {
  return each == ' ' || each == '\t' || each == '\n' || each == '\r' || each == '\v' ||
         each == '\f';
}

bool is_upper(char each) { return each >= 'A' && each <= 'Z'; }
bool is_lower(char each) { return each >= 'a' && each <= 'z'; }

// The properties that only the first node may hold, and the game's information that the
// main line may give once.
constexpr std::array<std::string_view, 9> kRootProperties{
    "FF", "GM", "SZ", "CA", "AP", "ST", "RU", kLayersProperty, kUltimateProperty};
constexpr std::array<std::string_view, 5> kGameInformation{"PB", "PW", "DT", "GN", "RE"};
constexpr std::array<std::string_view, 3> kSetup{"AB", "AW", "AE"};

template <std::size_t N>
bool among(const std::array<std::string_view, N>& names, const std::string& name) {
  return std::ranges::find(names, name) != names.end();
}

// Whether the game reads the property `name`; the others (comments, what other tools add)
// are checked for their form and passed over. Each name the game reads but the moves' has
// two letters.
bool read_by_game(const std::string& name) {
  return name == "B" || name == "W" ||
         (name.size() == 2 &&
          (among(kRootProperties, name) || among(kGameInformation, name) || among(kSetup, name)));
}

// Whether `marks` hold a line through the cell at `row`, `column`: `variant.line` of them in a
// row across, down or diagonally.
bool line_through(const Variant& variant, Cells marks, int row, int column) {
  struct Direction {
    int row_step;
    int column_step;
  };
  constexpr std::array<Direction, 4> kDirections{{{0, 1}, {1, 0}, {1, 1}, {1, -1}}};
  const auto marked = [&](int at_row, int at_column) {
    return at_row >= 0 && at_row < variant.rows && at_column >= 0 && at_column < variant.columns &&
           (marks & cell_of(variant, at_row, at_column)) != 0;
  };
  return std::ranges::any_of(kDirections, [&](const Direction& direction) {
    int run = 1;
    for (const int sign : {1, -1}) {
      const int row_step = sign * direction.row_step;
      const int column_step = sign * direction.column_step;
      for (int step = 1; marked(row + step * row_step, column + step * column_step); ++step) {
        ++run;
      }
    }
    return run >= variant.line;
  });
}

// The ultimate board's property as its records give it: "UT[1]".
std::string ultimate_text() {
  return std::string(kUltimateProperty) + "[" + std::string(kUltimateValue) + "]";
}

// The board as a fault names it: "the 3x4 board", "the 3x3x3 cube", "the ultimate board".
std::string board_name(const Variant& variant) {
  if (variant.ultimate) {
    return "ultimate board";
  }
  const std::string shape = std::to_string(variant.rows) + "x" + std::to_string(variant.columns);
  if (variant.cube()) {
    return std::to_string(variant.layers) + "x" + shape + " cube";
  }
  return shape + " board";
}

// Whether a cube's side may be `cells` long.
bool cube_side(int cells) { return cells >= kMinCubeSide && cells <= kMaxCubeSide; }

// The one value of `property`.
const std::string& single(const Property& property) {
  if (property.values != 1) {
    throw Wrong{property.name + " has " + std::to_string(property.values) + " values, not one"};
  }
  return property.value;
}

// A whole number of at most two digits, within [low, high].
std::optional<int> small_number(std::string_view text, int low, int high) {
  int number = 0;
  const char* end = text.data() + text.size();
  if (text.empty() || text.size() > 2 || text.front() < '0' || text.front() > '9') {
    return std::nullopt;
  }
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  if (error != std::errc{} || stop != end || number < low || number > high) {
    return std::nullopt;
  }
  return number;
}

// Simple text: a line break is a space.
std::string simple_text(std::string text) {
  std::ranges::replace(text, '\n', ' ');
  std::ranges::replace(text, '\r', ' ');
  return text;
}

// The result that RE's `value` gives: "B+", "W+", "0" (or "Draw"), "Void", or unknown
// ("?"). A win for a reason ("B+R", resigned; "W+T", on time) is kept as the win.
GameResult result_of(const std::string& value) {
  if (value.starts_with(sgf_result(GameResult::black))) {
    return GameResult::black;
  }
  if (value.starts_with(sgf_result(GameResult::white))) {
    return GameResult::white;
  }
  if (value == sgf_result(GameResult::draw) || value == "Draw") {
    return GameResult::draw;
  }
  if (value == sgf_result(GameResult::void_)) {
    return GameResult::void_;
  }
  if (value == "?") {
    return GameResult::unknown;
  }
  throw Wrong{property_text("RE", value) + " is not a result: B+, W+, 0, Draw, Void or ?"};
}

// What a known result says, in words.
std::string result_words(GameResult result) {
  switch (result) {
    case GameResult::black:
      return "X won";
    case GameResult::white:
      return "O won";
    case GameResult::draw:
      return "the game was drawn";
    case GameResult::void_:
    case GameResult::unknown:
      break;
  }
  return "the game was left before its end";
}

// Builds one game from the nodes of its main line, root first, checking each property and
// each move as its node is read.
class GameBuilder {
 public:
  // Takes the next node of the main line.
  void take_node(const Node& node) {
    const bool root = nodes_ == 0;
    if (root) {
      take_layers(node);
      take_ultimate(node);
    }
    for (const Property& property : node) {
      take(property, root);
    }
    if (root) {
      settle_variant();
    }
    take_moves(node);
    ++nodes_;
  }

  // Takes the node that the text ends inside: the properties read of it so far are checked,
  // and nothing that needs the whole node.
  void take_cut_node(const Node& node) {
    const bool root = nodes_ == 0;
    cut_ = true;
    if (root) {
      take_layers(node);
      take_ultimate(node);
    }
    for (const Property& property : node) {
      take(property, root);
    }
    if (!root) {
      take_moves(node);
    }
  }

  // The game, once its tree is closed: its result checked against its board.
  GameRecord finish() {
    check_result();
    return std::move(game_);
  }

 private:
  // Which side made a line.
  enum class Mark { none, x, o };

  void take(const Property& property, bool root) {
    const std::string& name = property.name;
    if (name.size() != 2) {
      return;  // a move, read once the node's properties are
    }
    if (among(kRootProperties, name)) {
      if (!root) {
        throw Wrong{name + " outside the first node"};
      }
      take_root(property);
    } else if (among(kGameInformation, name)) {
      if (std::ranges::find(given_, name) != given_.end()) {
        throw Wrong{name + " given twice"};
      }
      given_.push_back(name);
      take_information(property);
    } else if (among(kSetup, name)) {
      throw Wrong{name + ": marks set up on the board are not read, only moves"};
    }
  }

  // A cube's layers, from the first node, before its other properties: SZ is read by them.
  void take_layers(const Node& root) {
    const auto layers = std::ranges::find(root, kLayersProperty, &Property::name);
    if (layers == root.end()) {
      return;
    }
    const std::string& value = single(*layers);
    const auto count = small_number(value, 1, 99);
    if (!count) {
      throw Wrong{property_text(layers->name, value) + " is not a number of layers"};
    }
    if (*count < kMinCubeSide || *count > kMaxCubeSide) {
      throw Wrong{property_text(layers->name, value) + ": a cube has 3 or 4 layers"};
    }
    game_.variant.layers = *count;
  }

  // The ultimate board's property, from the first node, before its other properties: SZ is
  // read by it. It has one value, and no layers beside it.
  void take_ultimate(const Node& root) {
    const auto ultimate = std::ranges::find(root, kUltimateProperty, &Property::name);
    if (ultimate == root.end()) {
      return;
    }
    const std::string& value = single(*ultimate);
    const std::string given = property_text(ultimate->name, value);
    if (value != kUltimateValue) {
      throw Wrong{given + " is not the ultimate board's: its records give " + ultimate_text()};
    }
    if (game_.variant.cube()) {
      throw Wrong{given + " with LY: the ultimate board has no layers"};
    }
    ultimate_given_ = true;
  }

  void take_root(const Property& property) {
    const std::string& value = single(property);
    if (property.name == "FF" && !small_number(value, 1, 4)) {
      throw Wrong{property_text("FF", value) + ": only FF[1] to FF[4] are read"};
    }
    if (property.name == "GM") {
      if (value != "4") {
        throw Wrong{property_text("GM", value) + " is another game: tic-tac-toe records are GM[4]"};
      }
      game_kind_ = true;
    } else if (property.name == "SZ") {
      take_size(value);
    } else if (property.name == "RU") {
      rule_ = value;
    }
  }

  void take_size(const std::string& value) {
    const auto colon = value.find(':');
    const auto columns = small_number(value.substr(0, colon), 1, 99);
    const auto rows =
        colon == std::string::npos ? columns : small_number(value.substr(colon + 1), 1, 99);
    if (!columns || !rows) {
      throw Wrong{property_text("SZ", value) + " is not a size: N or COLUMNS:ROWS"};
    }
    if (game_.variant.cube()) {
      take_cube_size(value, *columns, *rows);
      return;
    }
    if (ultimate_given_) {
      take_ultimate_size(value, *columns, *rows);
      return;
    }
    if (*columns < kMinSide || *columns > kMaxSide || *rows < kMinSide || *rows > kMaxSide) {
      if (cut_ && nodes_ == 0 && cube_size(*columns, *rows)) {
        return;  // a cube's, whose LY the text may have been cut before
      }
      throw Wrong{property_text("SZ", value) + ": the board's sides are 3 to 8"};
    }
    game_.variant.columns = *columns;
    game_.variant.rows = *rows;
    sized_ = true;
  }

  // Whether SZ's `columns` and `rows` are those of some cube: 3 or 4 layers side by side.
  static bool cube_size(int columns, int rows) {
    for (int layers = kMinCubeSide; layers <= kMaxCubeSide; ++layers) {
      if (columns % layers == 0 && cube_side(columns / layers) && cube_side(rows)) {
        return true;
      }
    }
    return false;
  }

  // SZ's `columns` and `rows` on a cube: its layers side by side, each of 3 or 4 columns,
  // and 3 or 4 rows.
  void take_cube_size(const std::string& value, int columns, int rows) {
    Variant& variant = game_.variant;
    if (columns % variant.layers != 0 || !cube_side(columns / variant.layers) || !cube_side(rows)) {
      throw Wrong{property_text("SZ", value) + " is not " + std::to_string(variant.layers) +
                  " layers side by side: a cube's SZ is (LAYERS*COLUMNS):ROWS, with columns " +
                  "and rows of 3 or 4"};
    }
    variant.columns = columns / variant.layers;
    variant.rows = rows;
    sized_ = true;
  }

  // Whether SZ's `columns` and `rows` are the ultimate board's grid.
  static bool ultimate_size(int columns, int rows) {
    return columns == kUltimateSide && rows == kUltimateSide;
  }

  // SZ's `columns` and `rows` beside UT: the ultimate board's 9x9 grid, nothing else.
  void take_ultimate_size(const std::string& value, int columns, int rows) {
    if (!ultimate_size(columns, rows)) {
      throw Wrong{property_text("SZ", value) + " with " + ultimate_text() +
                  ": the ultimate board is SZ[" + std::to_string(kUltimateSide) + "]"};
    }
    game_.variant = kUltimateVariant;
    sized_ = true;
  }

  void take_information(const Property& property) {
    const std::string value = simple_text(single(property));
    if (property.name == "PB") {
      game_.black = value;
    } else if (property.name == "PW") {
      game_.white = value;
    } else if (property.name == "DT") {
      game_.date = value;
    } else if (property.name == "GN") {
      game_.name = value;
    } else {
      game_.result = result_of(value);
      result_text_ = value;
    }
  }

  // The board and its rule, once the first node is read.
  void settle_variant() {
    if (!game_kind_) {
      throw Wrong{"no GM[4]: not a record of tic-tac-toe"};
    }
    if (!sized_) {
      throw Wrong{"no SZ: the board's size is not given"};
    }
    Variant& variant = game_.variant;
    if (variant.ultimate) {
      take_ultimate_rule();
      rules_ = make_game(variant);
      return;
    }
    variant.line = default_line(variant.rows, variant.columns, variant.layers);
    if (rule_) {
      take_rule(*rule_);
    }
    rules_ = make_game(variant);
    if (variant.cube()) {
      cube_lines_ = lines_of(variant);
    }
  }

  void take_rule(const std::string& rule) {
    Variant& variant = game_.variant;
    const auto space = rule.find(' ');
    const auto line = small_number(rule.substr(0, space), 1, 99);
    const std::string_view rest =
        space == std::string::npos ? std::string_view{} : std::string_view(rule).substr(space);
    if (!line || (rest != " in a row" && rest != " in a row loses")) {
      throw Wrong{property_text("RU", rule) + " is not a rule: 'K in a row' or 'K in a row loses'"};
    }
    const int longest = std::max({variant.rows, variant.columns, variant.layers});
    if (*line < kMinLine || *line > longest) {
      throw Wrong{property_text("RU", rule) + ": the line is 3 to " + std::to_string(longest) +
                  " on this board"};
    }
    variant.line = *line;
    variant.misere = rest.ends_with("loses");
  }

  // RU beside UT, when given: the ultimate board's rule as its records word it.
  void take_ultimate_rule() const {
    const std::string rule = rule_text(kUltimateVariant);
    if (rule_ && *rule_ != rule) {
      throw Wrong{property_text("RU", *rule_) + " is not the ultimate board's rule: RU[" + rule +
                  "]"};
    }
  }

  void take_moves(const Node& node) {
    const Property* move = nullptr;
    for (const Property& property : node) {
      if (property.name == "B" || property.name == "W") {
        if (move != nullptr) {
          throw Wrong{"B and W in one node"};
        }
        move = &property;
      }
    }
    if (move != nullptr) {
      take_move(*move);
    }
  }

  // What is wrong with the move `property`: "move 3: B[aa]", then `what`.
  [[nodiscard]] Wrong wrong_move(const Property& property, const std::string& what) const {
    return Wrong{"move " + std::to_string(game_.moves.size() + 1) + ": " +
                 property_text(property.name, property.value) + what};
  }

  void take_move(const Property& property) {
    const Variant& variant = game_.variant;
    const std::string& value = single(property);
    const bool black = property.name == "B";
    if (over()) {
      throw wrong_move(property, " comes after the game's end");
    }
    if (black != (mark_to_move(game_.moves.size()) == kMarkX)) {
      throw wrong_move(property,
                       std::string(", but ") + (black ? "W (O)" : "B (X)") + " is to move");
    }
    if (value.empty() || value == "tt") {
      throw wrong_move(property, " passes, and this game has no pass");
    }
    if (value.size() != 2 || !is_lower(value[0]) || !is_lower(value[1])) {
      throw wrong_move(property, " is not a cell: a column and a row letter");
    }
    const int at = rules_->cell_of_sgf(value);
    if (at == kNoCell) {
      throw wrong_move(property, " is off the " + board_name(variant));
    }
    if (variant.ultimate) {
      take_ultimate_move(property, at);
      return;
    }
    const Cells cell = Cells{1} << at;
    if (((position_.x | position_.o) & cell) != 0) {
      throw wrong_move(property, " is on a taken cell");
    }
    Cells& marks = black ? position_.x : position_.o;
    marks |= cell;
    game_.moves.push_back(rules_->move_code(at));
    if (makes_line(marks, at)) {
      line_ = black ? Mark::x : Mark::o;
    }
  }

  // The move `property` at `at` on the ultimate board: on an empty cell of a small board
  // that the side to move may play in.
  void take_ultimate_move(const Property& property, int at) {
    if (ultimate_.at(at) != kEmpty) {
      throw wrong_move(property, " is on a taken cell");
    }
    if (!ultimate_.legal(at)) {
      throw wrong_move(property, outside_words(board_of(at)));
    }
    ultimate_.play(at);
    game_.moves.push_back(rules_->move_code(at));
    const char winner = ultimate_.winner();
    if (winner != kNoMark) {
      line_ = winner == kMarkX ? Mark::x : Mark::o;
    }
  }

  // Why a move in small board `board` may not be made: the last move sent the side to move
  // to another board, or `board` is won.
  [[nodiscard]] std::string outside_words(int board) const {
    const std::string in = std::string(" is in the ") + small_board_name(board) + " board";
    const int sent_to = ultimate_.sent_to;
    if (sent_to != kAnyBoard && (ultimate_.closed() >> sent_to & 1U) == 0) {
      return in + ", but the last move sent " + ultimate_.to_move() + " to the " +
             small_board_name(sent_to) + " board";
    }
    return in + ", which " + ((ultimate_.x_won >> board & 1U) != 0 ? "X" : "O") + " has won";
  }

  // Whether `marks` hold a line through `cell`, just marked.
  [[nodiscard]] bool makes_line(Cells marks, int cell) const {
    const Variant& variant = game_.variant;
    if (!variant.cube()) {
      const std::vector<int> typed = rules_->coordinates(cell);
      return line_through(variant, marks, typed[0], typed[1]);
    }
    return std::ranges::any_of(cube_lines_, [&](Cells line) {
      return (line >> cell & 1U) != 0 && (marks & line) == line;
    });
  }

  [[nodiscard]] bool over() const {
    if (game_.variant.ultimate) {
      return ultimate_.over();
    }
    return line_ != Mark::none || static_cast<int>(game_.moves.size()) == game_.variant.cells();
  }

  // The result that the board shows: the winner's when a line ends the game (in misère the
  // side that made it loses), a draw on a full board, none while the game goes on.
  [[nodiscard]] GameResult board_result() const {
    if (line_ != Mark::none) {
      return (line_ == Mark::x) != game_.variant.misere ? GameResult::black : GameResult::white;
    }
    return over() ? GameResult::draw : GameResult::unknown;
  }

  // What the board shows, in words.
  [[nodiscard]] std::string board_words() const {
    if (game_.variant.ultimate) {
      if (line_ == Mark::none) {
        return "no move is left and no one has three small boards in a row: a draw";
      }
      return std::string(line_ == Mark::x ? "X" : "O") + " won three small boards in a row";
    }
    if (line_ == Mark::none) {
      return "the board is full with no line: a draw";
    }
    return std::string(line_ == Mark::x ? "X" : "O") + " made a line and " +
           (game_.variant.misere ? "lost" : "won");
  }

  // A result that the board contradicts is wrong; an unknown one stays unknown, as the
  // record gives it. While the game goes on any result stands: a side may resign, agree a
  // draw or leave.
  void check_result() {
    const GameResult shown_result = board_result();
    if (shown_result == GameResult::unknown || game_.result == GameResult::unknown ||
        game_.result == shown_result) {
      return;
    }
    throw Wrong{property_text("RE", result_text_) + " says " + result_words(game_.result) +
                ", but " + board_words()};
  }

  GameRecord game_;
  std::unique_ptr<Game> rules_;     // once the first node is read
  std::vector<Cells> cube_lines_;   // a cube's lines, to tell the one a move makes
  std::vector<std::string> given_;  // the game's information given so far
  std::optional<std::string> rule_;
  std::string result_text_;  // RE as the text gives it
  bool game_kind_ = false;
  bool sized_ = false;
  bool ultimate_given_ = false;  // UT in the first node
  bool cut_ = false;             // the node taken is the one the text ends inside
  std::size_t nodes_ = 0;        // taken so far
  Position position_;
  UltimateBoard ultimate_;  // the game so far, on the ultimate board
  Mark line_ = Mark::none;
};

// The names that one node has given, to tell a name given twice at once however many the
// node holds: each packed into two words, five bits a capital letter, in an ordered set, so
// that no choice of names, however crafted, makes a lookup slower than its logarithm.
class NameSet {
 public:
  // Forgets every name.
  void clear() { keys_.clear(); }

  // Adds `name`, of 1 to 16 capital letters; false when it was there already.
  bool insert(std::string_view name) { return keys_.insert(key_of(name)).second; }

 private:
  using Key = std::pair<std::uint64_t, std::uint64_t>;  // the first letters, the rest

  static constexpr std::size_t kLetterBits = 5;
  static constexpr std::size_t kLettersInFirst = 12;

  static Key key_of(std::string_view name) {
    Key key;
    for (std::size_t index = 0; index < name.size(); ++index) {
      const std::uint64_t letter = static_cast<unsigned char>(name[index]) - std::uint64_t{'A' - 1};
      (index < kLettersInFirst ? key.first : key.second) |=
          letter << (kLetterBits * (index % kLettersInFirst));
    }
    return key;
  }

  std::set<Key> keys_;
};

// The tokens of SGF text: game trees, nodes, properties and their values. Places in the
// text are kept as offsets and put in words only for a fault.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // The next character that is not white space, left unread; '\0' at the end.
  char peek() {
    while (at_ < text_.size() && is_space(text_[at_])) {
      ++at_;
    }
    return at_ < text_.size() ? text_[at_] : '\0';
  }
  [[nodiscard]] bool at_end() { return peek() == '\0' && at_ >= text_.size(); }

  // Where the next character that is not white space is, from the text's start.
  [[nodiscard]] std::size_t offset() {
    peek();
    return at_;
  }

  // The game of the tree that starts here, from its main line: down the first child of
  // each tree; the other children are checked for their form and passed over.
  GameRecord game_tree() {
    GameBuilder builder;
    expect('(', "to open a game tree");
    int depth = 1;
    for (;;) {
      if (peek() != ';') {
        expect(';', "to open a node");
      }
      while (peek() == ';') {
        ++at_;
        main_node(builder);
      }
      if (peek() != '(') {
        break;
      }
      ++at_;  // the first child carries the main line on
      ++depth;
    }
    expect(')', "to close a game tree");
    while (--depth > 0) {
      while (peek() == '(') {
        skip_tree();
      }
      expect(')', "to close a game tree");
    }
    return builder.finish();
  }

 private:
  // Where `offset` is, as an editor counts: "line L, column C".
  [[nodiscard]] std::string where(std::size_t offset) const {
    const std::string_view before = text_.substr(0, offset);
    const auto line = std::ranges::count(before, '\n') + 1;
    const auto line_start = before.rfind('\n');
    const std::size_t column =
        line_start == std::string_view::npos ? offset + 1 : offset - line_start;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
  }

  // Takes `wanted`, which must come next, for `purpose`.
  void expect(char wanted, std::string_view purpose) {
    const char next = peek();
    if (next == wanted && at_ < text_.size()) {
      ++at_;
      return;
    }
    std::string what = std::string("expected '") + wanted + "' " + std::string(purpose) + " at " +
                       where(at_) + ", found ";
    if (at_ >= text_.size()) {
      throw Cut{what + "the end of the file"};
    }
    throw Wrong{what + "'" + shown(text_.substr(at_, 1)) + "'"};
  }

  // A node of the main line, after its ';', to `builder`; what it holds so far when the
  // text ends inside it or right after it (where the node could have gone on).
  void main_node(GameBuilder& builder) {
    node_.clear();
    try {
      read_node(&node_);
      if (at_end()) {
        expect(')', "to close a game tree");
      }
    } catch (const Cut&) {
      builder.take_cut_node(node_);
      throw;
    }
    builder.take_node(node_);
  }

  // A node's properties, after its ';': the ones the game reads go to `kept`, when there is
  // one. A name twice in one node is wrong.
  void read_node(Node* kept) {
    names_.clear();
    while (is_upper(peek()) || is_lower(peek())) {
      std::string name = property_name();
      if (!names_.insert(name)) {
        throw Wrong{name + " given twice in one node"};
      }
      if (peek() != '[') {
        expect('[', "to open a value of " + name);
      }
      const bool keep = kept != nullptr && read_by_game(name);
      Property property{std::move(name), {}, 0};
      while (peek() == '[') {
        value(keep && property.values == 0 ? &property.value : nullptr);
        ++property.values;
      }
      if (keep) {
        kept->push_back(std::move(property));
      }
    }
  }

  // A property's name: its capital letters; the small ones that older records mix in are
  // passed over ("AddBlack" is AB).
  std::string property_name() {
    const std::size_t start = at_;
    std::string name;
    while (at_ < text_.size() && (is_upper(text_[at_]) || is_lower(text_[at_]))) {
      if (is_upper(text_[at_])) {
        name += text_[at_];
      }
      ++at_;
      if (name.size() > kLongestName) {
        throw Wrong{"a property name longer than " + std::to_string(kLongestName) + " letters at " +
                    where(start)};
      }
      if (at_ - start > kLongestNameText) {
        throw Wrong{"a property name longer than " + std::to_string(kLongestNameText) +
                    " letters, small ones counted, at " + where(start)};
      }
    }
    if (!name.empty()) {
      return name;
    }
    if (at_ >= text_.size()) {
      throw Cut{"a property name at " + where(start) + " runs to the end of the file"};
    }
    throw Wrong{"a property name of small letters only at " + where(start) + ": '" +
                quoted(text_.substr(start, at_ - start)) + "'"};
  }

  // A value, after the white space before it: its text between '[' and ']', each escaped
  // character taken as itself and each escaped line break dropped; into `text`, when given.
  void value(std::string* text) {
    const std::size_t opened = at_;
    ++at_;  // '['
    for (;;) {
      const std::size_t stop = text_.find_first_of("]\\", at_);
      if (stop == std::string_view::npos || (text_[stop] == '\\' && stop + 1 >= text_.size())) {
        throw Cut{"a value opened at " + where(opened) + " is never closed"};
      }
      if (text != nullptr) {
        text->append(text_.substr(at_, stop - at_));
      }
      at_ = stop + 1;
      if (text_[stop] == ']') {
        return;
      }
      const char escaped = text_[at_++];
      if (escaped == '\n' || escaped == '\r') {  // a soft line break: "\\\n", "\\\r\n"
        if (at_ < text_.size() && (text_[at_] == '\n' || text_[at_] == '\r') &&
            text_[at_] != escaped) {
          ++at_;
        }
      } else if (text != nullptr) {
        *text += escaped;
      }
    }
  }

  // A variation that is not on the main line, from its '(': checked for the form of a game
  // tree (a node first, then nodes, then variations, then the close), its nodes passed
  // over. No recursion, however deep the variations go: once a variation closes, its
  // parent is among its own variations, so the depth is all there is to keep.
  void skip_tree() {
    const std::size_t opened = at_;
    try {
      int depth = 0;
      do {
        ++at_;  // '('
        ++depth;
        if (peek() != ';') {
          expect(';', "to open a node");
        }
        while (peek() == ';') {
          ++at_;
          read_node(nullptr);
        }
        while (depth > 0 && peek() != '(') {
          expect(')', "to close a game tree");
          --depth;
        }
      } while (depth > 0);
    } catch (const Cut&) {
      throw Cut{"a variation opened at " + where(opened) + " is never closed"};
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  NameSet names_;  // of the node being read
  Node node_;      // the main line's node being read
};

// Whether `text` holds bytes that no text file holds: the controls other than white space.
std::optional<std::size_t> binary_byte(std::string_view text) {
  const auto* found = std::ranges::find_if(text, [](char each) {
    const auto byte = static_cast<unsigned char>(each);
    return byte < 0x20U && !is_space(each);
  });
  if (found == text.end()) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(found - text.begin());
}

// The length of `text` before the NUL bytes that end it, if any: what a power cut leaves
// where a write had not reached the disk.
std::size_t before_trailing_nuls(std::string_view text) {
  const std::size_t last = text.find_last_not_of('\0');
  return last == std::string_view::npos ? 0 : last + 1;
}

// The game trees of `text`, from `skipped` bytes into `whole` (those of a byte order mark),
// into `reading`; what the tree that the text ends inside left unfinished, if one does.
std::optional<std::string> read_trees(std::string_view whole, std::size_t skipped,
                                      RecordReading& reading) {
  Scanner scanner(whole.substr(skipped));
  while (!scanner.at_end()) {
    const int number = static_cast<int>(reading.games.size()) + 1;
    const std::size_t begins = skipped + scanner.offset();
    try {
      reading.games.push_back(scanner.game_tree());
    } catch (const Wrong& wrong) {
      reading.games.clear();
      reading.fault = RecordFault{number, wrong.what};
      return std::nullopt;
    } catch (const Cut& cut) {
      reading.cut = CutGame{number, begins};
      return cut.what;
    }
  }
  return std::nullopt;
}

}  // namespace

RecordReading read_records(std::string_view text) {
  RecordReading reading;
  if (text.size() > kMaxRecordBytes) {
    reading.fault = RecordFault{
        0, "larger than " + std::to_string(kMaxRecordBytes >> 20U) + " MiB: not a record"};
    return reading;
  }
  const std::string_view whole = text.substr(0, before_trailing_nuls(text));
  if (const auto at = binary_byte(whole)) {
    reading.fault = RecordFault{0, "not a text file: byte " + std::to_string(*at + 1) + " is " +
                                       quoted(text.substr(*at, 1))};
    return reading;
  }
  const std::size_t skipped = whole.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  if (whole.size() == text.size() && Scanner(whole.substr(skipped)).at_end()) {
    reading.fault = RecordFault{0, "holds no game"};
    return reading;
  }
  std::optional<std::string> unfinished = read_trees(whole, skipped, reading);
  if (reading.fault) {
    return reading;
  }
  if (!reading.cut && whole.size() < text.size()) {
    reading.cut = CutGame{static_cast<int>(reading.games.size()) + 1, whole.size()};
    unfinished = "NUL bytes from byte " + std::to_string(whole.size() + 1) + " to the end";
  }
  if (reading.cut && reading.games.empty()) {
    reading.fault = RecordFault{0, "holds no whole game: game 1 is cut off before its end (" +
                                       unfinished.value_or("") + ")"};
  }
  return reading;
}

RecordReading read_record_file(const std::string& path) {
  RecordReading reading;
  errno = 0;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
  if (!file) {
    reading.fault = RecordFault{0, "cannot be read: " + std::generic_category().message(errno)};
    return reading;
  }
  // The buffer grows as the file proves longer, up to one byte more than a record may hold,
  // which tells a file too large (even one that grows while it is read).
  std::string text;
  std::size_t length = 0;
  while (length < text.size() || text.size() <= kMaxRecordBytes) {
    if (length == text.size()) {
      text.resize(std::min(std::max(2 * text.size(), kFirstRead), kMaxRecordBytes + 1));
    }
    length += std::fread(text.data() + length, 1, text.size() - length, file.get());
    if (std::ferror(file.get()) != 0) {
      reading.fault = RecordFault{0, "cannot be read: " + std::generic_category().message(errno)};
      return reading;
    }
    if (std::feof(file.get()) != 0) {
      break;
    }
  }
  text.resize(length);
  return read_records(text);
}

std::string fault_line(const std::string& path, const RecordFault& fault) {
  std::string line = shown(path) + ": ";
  if (fault.game > 0) {
    line += "game " + std::to_string(fault.game) + ": ";
  }
  return line + fault.what;
}

std::string cut_line(const std::string& path, const CutGame& cut) {
  return shown(path) + ": game " + std::to_string(cut.game) +
         " is cut off before its end; read up to game " + std::to_string(cut.game - 1);
}

bool finished(const GameRecord& game) {
  const Variant& variant = game.variant;
  if (variant.ultimate) {
    const std::unique_ptr<Game> rules = make_game(variant);
    std::vector<int> played(game.moves.size());
    std::ranges::transform(game.moves, played.begin(),
                           [&](int move) { return rules->cell_of_move(move); });
    return ultimate_board(played).over();
  }
  Position position;
  for (std::size_t index = 0; index < game.moves.size(); ++index) {
    const int move = game.moves[index];
    (mark_to_move(index) == kMarkX ? position.x : position.o) |= Cells{1}
                                                                 << cell_index(variant, move);
  }
  return lines_filled(variant, position.x) != 0 || lines_filled(variant, position.o) != 0 ||
         static_cast<int>(game.moves.size()) == variant.cells();
}

}  // namespace ttt
