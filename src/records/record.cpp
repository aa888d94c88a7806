#include "record.hpp"

#ifndef TICTACTOE_VERSION
#error "the build sets TICTACTOE_VERSION"
#endif

#include <memory>

#include "board.hpp"
#include "game.hpp"
#include "scores.hpp"

namespace ttt {

namespace {

// One property: its identifier and its value between brackets, escaped.
std::string property(std::string_view identifier, std::string_view value) {
  return std::string(identifier) + '[' + sgf_text(value) + ']';
}

// SZ's value: "N" for a square board, "C:R" (columns, then rows) for any other; a cube's
// layers side by side are one board of layers * columns columns.
std::string size_value(const Variant& variant) {
  const int columns = variant.layers * variant.columns;
  if (variant.rows == columns) {
    return std::to_string(variant.rows);
  }
  return std::to_string(columns) + ':' + std::to_string(variant.rows);
}

// RU's value: "K in a row", or "K in a row loses" in misère; on the ultimate board its rule
// in words, "3 small boards in a row win".
std::string rule_value(const Variant& variant) {
  if (variant.ultimate) {
    return rule_text(variant);
  }
  return std::to_string(variant.line) + " in a row" + (variant.misere ? " loses" : "");
}

}  // namespace

std::string sgf_text(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    if (c == ']' || c == '\\') {
      escaped += '\\';
    }
    escaped += c;
  }
  return escaped;
}

std::string sgf_point(int move) {
  return {static_cast<char>('a' + move_column(move)), static_cast<char>('a' + move_row(move))};
}

std::string_view sgf_result(GameResult result) {
  switch (result) {
    case GameResult::black:
      return "B+";
    case GameResult::white:
      return "W+";
    case GameResult::draw:
      return "0";
    case GameResult::void_:
      return "Void";
    case GameResult::unknown:
      break;
  }
  return "";
}

std::string sgf_game(const GameRecord& game) {
  std::string tree = "(;FF[4]GM[4]CA[UTF-8]AP[tictactoe:" TICTACTOE_VERSION "]";
  if (game.variant.ultimate) {  // before SZ, which it tells the reader how to take
    tree += property(kUltimateProperty, kUltimateValue);
  }
  tree += property("SZ", size_value(game.variant));
  if (game.variant.cube()) {
    tree += property(kLayersProperty, std::to_string(game.variant.layers));
  }
  tree += property("RU", rule_value(game.variant));
  if (game.name) {
    tree += property("GN", *game.name);
  }
  tree += property("PB", game.black);
  tree += property("PW", game.white);
  if (!game.date.empty()) {
    tree += property("DT", game.date);
  }
  if (game.result != GameResult::unknown) {
    tree += property("RE", sgf_result(game.result));
  }
  if (!game.moves.empty()) {
    tree += '\n';
  }
  const std::unique_ptr<Game> rules = make_game(game.variant);
  for (std::size_t index = 0; index < game.moves.size(); ++index) {
    tree += mark_to_move(index) == kMarkX ? ";B[" : ";W[";
    tree += rules->sgf_point(rules->cell_of_move(game.moves[index])) + ']';
  }
  return tree + ")\n";
}

}  // namespace ttt
