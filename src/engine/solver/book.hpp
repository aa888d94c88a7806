// The opening book: the perfect level's first replies on the boards where the search to
// the end takes longest, made by the project's own solver (bench/make_book.cpp, run by
// scripts/make-book) and compiled in from data/book.inc. Each entry holds one position
// in its canonical frame (the least of its symmetric images), the move the search chose
// there and that move's proven score, so that every image of the position is found.
// The cubes have a book of their own, data/cube_book.inc, made by the cube book's maker
// (bench/make_cube_book.cpp): X's proved winning moves along the games of every defence,
// so deep as it has been run.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "solver.hpp"

namespace ttt {

struct BookEntry {
  int rows = 0;
  int columns = 0;
  int line = 0;
  bool misere = false;
  Cells x = 0;  // the position, in its canonical frame
  Cells o = 0;
  int cell = -1;                // the searched move, in the same frame
  int score = 0;                // its proven score, as Solver::best_move gives it
  std::uint64_t positions = 0;  // positions the search for the move took: its cost
  int layers = 1;               // a cube's layers; 1 on a flat board
};

// The version of the program that made the book.
std::string_view book_version();
std::span<const BookEntry> book_entries();
// The cubes' book, in the same form.
std::string_view cube_book_version();
std::span<const BookEntry> cube_book_entries();

// The book's move for `position` of `variant`, in the position's own frame, when the book
// holds one of its images. A rows x columns board also finds the entries made for
// columns x rows; a cube, those of its own shape alone.
std::optional<Choice> book_move(const Variant& variant, Position position);

// A cube's move that the book plans but has not proved yet (its score kUnproven), in the
// position's own frame: the move the book's walk went on from, which the game plays so
// that the book's proved entries further on are the ones it meets. book_move never gives it.
std::optional<Choice> planned_move(const Variant& variant, Position position);

}  // namespace ttt
