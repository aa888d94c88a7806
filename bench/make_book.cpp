// Makes the opening book, data/book.inc, with the project's own search: run by
// scripts/make-book, which builds this program in the bench preset and writes its
// standard output over data/book.inc. For each board it holds:
//   - the empty board (the computer moving first);
//   - every first move of X, up to symmetry (the computer's first reply);
//   - every reply of O to the computer's own first move, up to symmetry;
//   - on the boards where the search needs it, every second move of X after the book's
//     reply to its first (the computer's second reply), up to symmetry.
// Each position is searched by Solver::searched_move (never the book) with a fresh
// solver, to the end; the entry keeps the move, its proven score and the positions the
// search took. Progress goes to standard error.
#include <bit>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "book.hpp"
#include "solver.hpp"
#include "symmetry.hpp"

namespace {

using ttt::Cells;
using ttt::Position;
using ttt::Variant;

struct Made {
  Variant variant;
  Position position;
  ttt::Choice choice;
  std::uint64_t positions = 0;
  std::string what;
};

Made make_entry(const Variant& variant, Position position, const std::string& what) {
  int frame = 0;
  const Position key = ttt::Symmetries(variant).canonical(position, frame);
  ttt::Solver solver(variant);
  const auto started = std::chrono::steady_clock::now();
  const ttt::Choice choice = solver.searched_move(key, {});
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  std::fprintf(stderr, "%dx%d k=%d %s: cell %d score %d, %llu positions, %.1f s\n", variant.rows,
               variant.columns, variant.line, what.c_str(), choice.cell, choice.score,
               static_cast<unsigned long long>(solver.positions()), took.count());
  return {variant, key, choice, solver.positions(), what};
}

// With `second_replies`, also every second move of X after the book's reply to its first
// (the computer's second reply).
void add_board(const Variant& variant, std::vector<Made>& book, bool second_replies = false) {
  std::set<std::pair<Cells, Cells>> seen;
  const auto add = [&](Position position, const std::string& what) {
    int frame = 0;
    const Position key = ttt::Symmetries(variant).canonical(position, frame);
    if (seen.emplace(key.x, key.o).second) {
      book.push_back(make_entry(variant, position, what));
    }
  };
  add({}, "empty board");
  const int opening = book.back().choice.cell;
  std::vector<Made> first_replies;
  for (int cell = 0; cell < variant.cells(); ++cell) {
    const std::size_t before = book.size();
    add({Cells{1} << cell, 0}, "X in " + std::to_string(cell));
    if (book.size() > before) {
      first_replies.push_back(book.back());
    }
  }
  for (const Made& reply : second_replies ? first_replies : std::vector<Made>{}) {
    const Position after{reply.position.x, Cells{1} << reply.choice.cell};
    const int first = std::countr_zero(after.x);
    for (int cell = 0; cell < variant.cells(); ++cell) {
      const Cells bit = Cells{1} << cell;
      if (((after.x | after.o) & bit) == 0) {
        add({after.x | bit, after.o}, "X in " + std::to_string(first) + ", O in " +
                                          std::to_string(reply.choice.cell) + ", X in " +
                                          std::to_string(cell));
      }
    }
  }
  for (int cell = 0; cell < variant.cells(); ++cell) {
    if (cell != opening) {
      add({Cells{1} << opening, Cells{1} << cell},
          "X in " + std::to_string(opening) + ", O in " + std::to_string(cell));
    }
  }
}

}  // namespace

int main() {
  std::vector<Made> book;
  add_board({5, 5, 4, false}, book);
  add_board({4, 6, 4, false}, book);
  add_board({4, 5, 4, true}, book, true);
  add_board({4, 5, 3, true}, book);
  std::printf(
      "// The opening book, made by scripts/make-book with tictactoe %s. Do not edit:\n"
      "// run it again. Each entry: rows, columns, in a row, misere, X's and O's marks\n"
      "// in the canonical frame, the searched move there, its proven score, and the\n"
      "// positions its search took.\n",
      TICTACTOE_VERSION);
  std::printf("constexpr std::string_view kBookVersion = \"%s\";\n", TICTACTOE_VERSION);
  std::printf("constexpr std::array<BookEntry, %zu> kBook{{\n", book.size());
  for (const Made& made : book) {
    std::printf(
        "    {%d, %d, %d, %s, 0x%llxULL, 0x%llxULL, %d, %d, %llu},  // %s\n", made.variant.rows,
        made.variant.columns, made.variant.line, made.variant.misere ? "true" : "false",
        static_cast<unsigned long long>(made.position.x),
        static_cast<unsigned long long>(made.position.o), made.choice.cell, made.choice.score,
        static_cast<unsigned long long>(made.positions), made.what.c_str());
  }
  std::printf("}};\n");
  return 0;
}
