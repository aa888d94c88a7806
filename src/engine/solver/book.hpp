// The opening book: the perfect level's first replies on the boards where the search to
// the end takes longest, made by the project's own solver (bench/make_book.cpp, run by
// scripts/make-book) and compiled in from data/book.inc. Each entry holds one position
// in its canonical frame (the least of its symmetric images), the move the search chose
// there and that move's proven score, so that every image of the position is found.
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
};

// The version of the program that made the book.
std::string_view book_version();
std::span<const BookEntry> book_entries();

// The book's move for `position` of `variant`, in the position's own frame, when the book
// holds one of its images. A rows x columns board also finds the entries made for
// columns x rows.
std::optional<Choice> book_move(const Variant& variant, Position position);

}  // namespace ttt
