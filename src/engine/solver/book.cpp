#include "book.hpp"

#include <algorithm>
#include <array>
#include <bit>

#include "symmetry.hpp"

namespace ttt {

namespace {

// NOLINTBEGIN(*-avoid-c-arrays)
#include "book.inc"
#include "cube_book.inc"
// NOLINTEND(*-avoid-c-arrays)

// The book that holds `variant`'s entries.
std::span<const BookEntry> book_of(const Variant& variant) {
  if (variant.cube()) {
    return kCubeBook;
  }
  return kBook;
}

// A rows x columns position seen as the columns x rows board's: cell (r, c) goes to (c, r).
Cells transposed(const Variant& variant, Cells cells) {
  Cells result = 0;
  for (Cells rest = cells; rest != 0; rest &= rest - 1) {
    const int cell = std::countr_zero(rest);
    result |= Cells{1} << ((cell % variant.columns) * variant.rows + cell / variant.columns);
  }
  return result;
}

const BookEntry* find(const Variant& variant, Position key) {
  const std::span<const BookEntry> book = book_of(variant);
  const auto found = std::ranges::find_if(book, [&](const BookEntry& entry) {
    return entry.layers == variant.layers && entry.rows == variant.rows &&
           entry.columns == variant.columns && entry.line == variant.line &&
           entry.misere == variant.misere && entry.x == key.x && entry.o == key.o;
  });
  return found == book.end() ? nullptr : &*found;
}

std::optional<Choice> lookup(const Variant& variant, Position position) {
  const Symmetries symmetries(variant);
  int frame = 0;
  const Position key = symmetries.canonical(position, frame);
  const BookEntry* const entry = find(variant, key);
  if (entry == nullptr) {
    return std::nullopt;
  }
  return Choice{symmetries.cell_preimage(frame, entry->cell), entry->score, true};
}

}  // namespace

// cppcheck-suppress unusedFunction ; the tests and the book's maker read it
std::string_view book_version() { return kBookVersion; }
// cppcheck-suppress unusedFunction ; the tests read it
std::span<const BookEntry> book_entries() { return kBook; }
// cppcheck-suppress unusedFunction ; the tests read it
std::string_view cube_book_version() { return kCubeBookVersion; }
// cppcheck-suppress unusedFunction ; the tests read it
std::span<const BookEntry> cube_book_entries() { return kCubeBook; }

std::optional<Choice> planned_move(const Variant& variant, Position position) {
  if (!variant.cube()) {
    return std::nullopt;
  }
  std::optional<Choice> found = lookup(variant, position);
  if (!found || found->score != kUnproven) {
    return std::nullopt;
  }
  found->proven = false;
  return found;
}

std::optional<Choice> book_move(const Variant& variant, Position position) {
  if (counts_distance(variant)) {
    return std::nullopt;  // searched at once, to the exact distance
  }
  if (std::optional<Choice> found = lookup(variant, position)) {
    return found->score == kUnproven ? std::nullopt : found;
  }
  if (variant.rows == variant.columns || variant.cube()) {
    return std::nullopt;
  }
  const Variant turned{variant.columns, variant.rows, variant.line, variant.misere};
  const std::optional<Choice> found =
      lookup(turned, {transposed(variant, position.x), transposed(variant, position.o)});
  if (!found) {
    return std::nullopt;
  }
  const int cell = found->cell;  // (c, r) on the turned board: (r, c) here
  return Choice{(cell % variant.rows) * variant.columns + cell / variant.rows, found->score, true};
}

}  // namespace ttt
