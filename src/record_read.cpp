#include "record_read.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "escape.hpp"
#include "scores.hpp"
#include "variant.hpp"

namespace ttt {

namespace {

constexpr std::size_t kLongestName = 16;  // property names are two letters, a few longer
constexpr std::size_t kShownValue = 24;   // the longest value a fault quotes whole
constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

// What is wrong, thrown from deep in the reading and caught once, where the game's number
// is known.
struct Wrong {
  std::string what;
};

// One property as the text gives it: its name and its values, escapes undone.
struct Property {
  std::string name;
  std::vector<std::string> values;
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

// The tokens of SGF text: game trees, nodes, properties and their values.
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

  // Takes `wanted`, which must come next, for `purpose`.
  void expect(char wanted, const char* purpose) {
    if (peek() != wanted || at_ >= text_.size()) {
      throw Wrong{std::string("expected '") + wanted + "' " + purpose + " at " + where() +
                  ", found " + found()};
    }
    ++at_;
  }

  // The main line of the game tree that starts here: its nodes, root first, down the first
  // child of each tree; the other children are checked for their form and passed over.
  std::vector<Node> main_line() {
    expect('(', "to open a game tree");
    std::vector<Node> nodes;
    int depth = 1;
    for (;;) {
      if (peek() != ';') {
        expect(';', "to open a node");
      }
      while (peek() == ';') {
        ++at_;
        nodes.push_back(node());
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
    return nodes;
  }

 private:
  // Where the next character is, as an editor counts: "line L, column C".
  [[nodiscard]] std::string where() const {
    const std::string_view before = text_.substr(0, at_);
    const auto line = std::ranges::count(before, '\n') + 1;
    const auto line_start = before.rfind('\n');
    const std::size_t column = line_start == std::string_view::npos ? at_ + 1 : at_ - line_start;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
  }

  [[nodiscard]] std::string found() const {
    if (at_ >= text_.size()) {
      return "the end of the file";
    }
    return "'" + shown(text_.substr(at_, 1)) + "'";
  }

  // A node's properties, after its ';'. A name twice in one node is wrong.
  Node node() {
    Node properties;
    while (is_upper(peek()) || is_lower(peek())) {
      Property property;
      property.name = name();
      if (std::ranges::any_of(properties,
                              [&](const Property& each) { return each.name == property.name; })) {
        throw Wrong{property.name + " given twice in one node"};
      }
      if (peek() != '[') {
        expect('[', ("to open a value of " + property.name).c_str());
      }
      while (peek() == '[') {
        property.values.push_back(value());
      }
      properties.push_back(std::move(property));
    }
    return properties;
  }

  // A property's name: capital letters.
  std::string name() {
    const std::size_t start = at_;
    while (at_ < text_.size() && (is_upper(text_[at_]) || is_lower(text_[at_]))) {
      if (is_lower(text_[at_])) {
        throw Wrong{"a property name with a small letter at " + where() + ": '" +
                    quoted(text_.substr(start, at_ - start + 1)) + "'"};
      }
      ++at_;
      if (at_ - start > kLongestName) {
        throw Wrong{"a property name longer than " + std::to_string(kLongestName) + " letters at " +
                    where()};
      }
    }
    return std::string(text_.substr(start, at_ - start));
  }

  // A value, after the white space before it: its text between '[' and ']', each escaped
  // character taken as itself and each escaped line break dropped.
  std::string value() {
    const std::string opened = where();
    ++at_;  // '['
    std::string text;
    while (at_ < text_.size() && text_[at_] != ']') {
      if (text_[at_] != '\\') {
        text += text_[at_++];
        continue;
      }
      ++at_;
      if (at_ >= text_.size()) {
        break;
      }
      if (text_[at_] == '\n' || text_[at_] == '\r') {  // a soft line break: "\\\n", "\\\r\n"
        const char first = text_[at_++];
        if (at_ < text_.size() && (text_[at_] == '\n' || text_[at_] == '\r') &&
            text_[at_] != first) {
          ++at_;
        }
        continue;
      }
      text += text_[at_++];
    }
    if (at_ >= text_.size()) {
      throw Wrong{"a value opened at " + opened + " is never closed"};
    }
    ++at_;  // ']'
    return text;
  }

  // A variation that is not on the main line: its brackets and values checked, its
  // nodes passed over. No recursion, however deep the variations go.
  void skip_tree() {
    const std::string opened = where();
    int depth = 0;
    do {
      const char next = peek();
      if (at_ >= text_.size()) {
        throw Wrong{"a variation opened at " + opened + " is never closed"};
      }
      if (next == '[') {
        value();
        continue;
      }
      if (next == '(') {
        ++depth;
      } else if (next == ')') {
        --depth;
      } else if (next != ';' && !is_upper(next)) {
        throw Wrong{"unexpected " + found() + " at " + where()};
      }
      ++at_;
    } while (depth > 0);
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// The properties that only the first node may hold, and the game's information that the
// main line may give once.
constexpr std::array<std::string_view, 7> kRootProperties{"FF", "GM", "SZ", "CA", "AP", "ST", "RU"};
constexpr std::array<std::string_view, 5> kGameInformation{"PB", "PW", "DT", "GN", "RE"};
constexpr std::array<std::string_view, 3> kSetup{"AB", "AW", "AE"};

template <std::size_t N>
bool among(const std::array<std::string_view, N>& names, const std::string& name) {
  return std::ranges::find(names, name) != names.end();
}

// The one value of `property`.
const std::string& single(const Property& property) {
  if (property.values.size() != 1) {
    throw Wrong{property.name + " has " + std::to_string(property.values.size()) +
                " values, not one"};
  }
  return property.values.front();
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

// RE as the record keeps it: "B+", "W+", "0", "Void", or empty when unknown ("?").
std::string result_of(const std::string& value) {
  if (value.starts_with("B+") || value.starts_with("W+")) {
    return value.substr(0, 2);
  }
  if (value == "0" || value == "Draw") {
    return "0";
  }
  if (value == "Void" || value == "?") {
    return value == "Void" ? "Void" : "";
  }
  throw Wrong{property_text("RE", value) + " is not a result: B+, W+, 0, Draw, Void or ?"};
}

// Builds one game from the nodes of its main line, checking each property and each move.
class GameBuilder {
 public:
  GameRecord build(const std::vector<Node>& nodes) {
    for (std::size_t index = 0; index < nodes.size(); ++index) {
      for (const Property& property : nodes[index]) {
        take(property, index == 0);
      }
      if (index == 0) {
        settle_variant();
      }
      take_moves(nodes[index]);
    }
    return game_;
  }

 private:
  void take(const Property& property, bool root) {
    const std::string& name = property.name;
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
    // Anything else (C, the moves, what other tools add) is read elsewhere or passed over.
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
    if (*columns < kMinSide || *columns > kMaxSide || *rows < kMinSide || *rows > kMaxSide) {
      throw Wrong{property_text("SZ", value) + ": the board's sides are 3 to 8"};
    }
    game_.variant.columns = *columns;
    game_.variant.rows = *rows;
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
    variant.line = default_line(variant.rows, variant.columns);
    if (!rule_) {
      return;
    }
    const std::string& rule = *rule_;
    const auto space = rule.find(' ');
    const auto line = small_number(rule.substr(0, space), 1, 99);
    const std::string_view rest =
        space == std::string::npos ? std::string_view{} : std::string_view(rule).substr(space);
    if (!line || (rest != " in a row" && rest != " in a row loses")) {
      throw Wrong{property_text("RU", rule) + " is not a rule: 'K in a row' or 'K in a row loses'"};
    }
    const int longest = std::max(variant.rows, variant.columns);
    if (*line < kMinLine || *line > longest) {
      throw Wrong{property_text("RU", rule) + ": the line is 3 to " + std::to_string(longest) +
                  " on this board"};
    }
    variant.line = *line;
    variant.misere = rest.ends_with("loses");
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

  void take_move(const Property& property) {
    const Variant& variant = game_.variant;
    const std::string number = "move " + std::to_string(game_.moves.size() + 1) + ": ";
    const std::string& value = single(property);
    const std::string text = property_text(property.name, value);
    const bool black = property.name == "B";
    if (over_) {
      throw Wrong{number + text + " comes after the game's end"};
    }
    if (black != (game_.moves.size() % 2 == 0)) {
      throw Wrong{number + text + ", but " + (black ? "W (O)" : "B (X)") + " is to move"};
    }
    if (value.empty() || value == "tt") {
      throw Wrong{number + text + " passes, and this game has no pass"};
    }
    if (value.size() != 2 || !is_lower(value[0]) || !is_lower(value[1])) {
      throw Wrong{number + text + " is not a cell: a column and a row letter"};
    }
    const int column = value[0] - 'a';
    const int row = value[1] - 'a';
    if (row >= variant.rows || column >= variant.columns) {
      throw Wrong{number + text + " is off the " + std::to_string(variant.rows) + "x" +
                  std::to_string(variant.columns) + " board"};
    }
    const Cells cell = cell_of(variant, row, column);
    if (((position_.x | position_.o) & cell) != 0) {
      throw Wrong{number + text + " is on a taken cell"};
    }
    Cells& marks = black ? position_.x : position_.o;
    marks |= cell;
    game_.moves.push_back(move_code(row, column));
    over_ = lines_filled(variant, marks) != 0 ||
            static_cast<int>(game_.moves.size()) == variant.cells();
  }

  GameRecord game_;
  std::vector<std::string> given_;  // the game's information given so far
  std::optional<std::string> rule_;
  bool game_kind_ = false;
  bool sized_ = false;
  Position position_;
  bool over_ = false;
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

}  // namespace

RecordReading read_records(std::string_view text) {
  RecordReading reading;
  if (text.size() > kMaxRecordBytes) {
    reading.fault = RecordFault{
        0, "larger than " + std::to_string(kMaxRecordBytes >> 10U) + " KiB: not a record"};
    return reading;
  }
  if (const auto at = binary_byte(text)) {
    reading.fault = RecordFault{0, "not a text file: byte " + std::to_string(*at + 1) + " is " +
                                       quoted(text.substr(*at, 1))};
    return reading;
  }
  if (text.starts_with(kByteOrderMark)) {
    text.remove_prefix(kByteOrderMark.size());
  }
  Scanner scanner(text);
  if (scanner.at_end()) {
    reading.fault = RecordFault{0, "holds no game"};
    return reading;
  }
  while (!scanner.at_end()) {
    const int number = static_cast<int>(reading.games.size()) + 1;
    try {
      reading.games.push_back(GameBuilder{}.build(scanner.main_line()));
    } catch (const Wrong& wrong) {
      reading.games.clear();
      reading.fault = RecordFault{number, wrong.what};
      return reading;
    }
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
  std::string text(kMaxRecordBytes + 1, '\0');  // one byte more tells a file too large
  const std::size_t length = std::fread(text.data(), 1, text.size(), file.get());
  if (std::ferror(file.get()) != 0) {
    reading.fault = RecordFault{0, "cannot be read: " + std::generic_category().message(errno)};
    return reading;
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

bool finished(const GameRecord& game) {
  const Variant& variant = game.variant;
  Position position;
  for (std::size_t index = 0; index < game.moves.size(); ++index) {
    const int move = game.moves[index];
    (index % 2 == 0 ? position.x : position.o) |=
        cell_of(variant, move_row(move), move_column(move));
  }
  return lines_filled(variant, position.x) != 0 || lines_filled(variant, position.o) != 0 ||
         static_cast<int>(game.moves.size()) == variant.cells();
}

}  // namespace ttt
