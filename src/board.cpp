#include "board.hpp"

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace ttt {

namespace {

constexpr CellSet cell_bit(int row, int column) { return CellSet{1} << (row * kSize + column); }

// One family of lines: the direction it runs in and the cells it may start from.
struct Scan {
  int row_step;
  int column_step;
  int first_row;
  int last_row;
  int first_column;
  int last_column;
};

// Diagonals first, then columns, then rows; a line is found the same in any order.
constexpr std::array<Scan, 4> kScans{{
    {1, 1, 0, kSize - kLineLength, 0, kSize - kLineLength},       // down-right
    {-1, 1, kLineLength - 1, kSize - 1, 0, kSize - kLineLength},  // up-right
    {1, 0, 0, kSize - kLineLength, 0, kSize - 1},                 // down a column
    {0, 1, 0, kSize - 1, 0, kSize - kLineLength},                 // along a row
}};

// A family of lines as bit operations: the cells its lines may start from, and how far
// apart in bits two neighbouring cells of one line stand (negative when the line runs
// toward lower bits).
struct Family {
  CellSet starts;
  // cppcheck-suppress unusedStructMember ; read where the family is a template argument
  int stride;
};

constexpr Family family_of(const Scan& scan) {
  Family family{0, scan.row_step * kSize + scan.column_step};
  for (int row = scan.first_row; row <= scan.last_row; ++row) {
    for (int column = scan.first_column; column <= scan.last_column; ++column) {
      family.starts |= cell_bit(row, column);
    }
  }
  return family;
}

// Worked out once, at compile time, from the scans.
constexpr std::array<Family, kScans.size()> kFamilies{family_of(kScans[0]), family_of(kScans[1]),
                                                      family_of(kScans[2]), family_of(kScans[3])};

static_assert(kFamilies[0].starts == cell_bit(0, 0) && kFamilies[1].starts == cell_bit(2, 0) &&
                  kFamilies[2].starts == 0b111 && kFamilies[3].starts == 0b001'001'001,
              "a start cell for each of the eight lines");

// `cells` moved by `distance` bits toward bit 0.
constexpr CellSet moved_down(CellSet cells, int distance) {
  return distance >= 0 ? cells >> distance : cells << -distance;
}

// The start cells of the family's lines that `cells` fills: a start survives when the
// cells one stride on, two strides on, and so on, are in the set too.
template <Family family>
constexpr CellSet filled_lines(CellSet cells) {
  CellSet starts = cells & family.starts;
  for (int step = 1; step < kLineLength; ++step) {
    starts &= moved_down(cells, step * family.stride);
  }
  return starts;
}

template <std::size_t... index>
constexpr CellSet filled_starts(CellSet cells, std::index_sequence<index...> /*families*/) {
  return (filled_lines<kFamilies[index]>(cells) | ...);
}

// The start cells of every line that `cells` fills. Every family is tested with
// constant masks and shifts, and no branch is left for the search to mispredict.
constexpr CellSet filled_starts(CellSet cells) {
  return filled_starts(cells, std::make_index_sequence<kFamilies.size()>{});
}

static_assert(filled_starts(0b100'010'001) != 0 && filled_starts(0b001'010'100) != 0 &&
                  filled_starts(0b111'000'000) != 0 && filled_starts(0b010'010'010) != 0 &&
                  filled_starts(0b011'101'110) == 0 && filled_starts(0) == 0,
              "lines are found, and only lines");

}  // namespace

#if defined(__SSE2__) && defined(__x86_64__) && !defined(TICTACTOE_PORTABLE)

// All nine cells are compared at once, a byte each, in one vector register. The cells
// are read as a word and a byte: nothing outside the board is touched.
CellSet cells_holding(const Board& board, char mark) {
  static_assert(kCells == 9, "eight cells in a word and one more");
  std::uint64_t first_eight = 0;
  std::memcpy(&first_eight, &board, sizeof first_eight);
  const auto last = static_cast<unsigned char>(board[kSize - 1][kSize - 1]);
  const __m128i cells = _mm_unpacklo_epi64(_mm_cvtsi64_si128(static_cast<long long>(first_eight)),
                                           _mm_cvtsi32_si128(last));
  const int equal = _mm_movemask_epi8(_mm_cmpeq_epi8(cells, _mm_set1_epi8(mark)));
  constexpr CellSet kAllCells = (CellSet{1} << kCells) - 1;
  return static_cast<CellSet>(equal) & kAllCells;  // the bytes past the ninth are not cells
}

#else

CellSet cells_holding(const Board& board, char mark) {
  CellSet cells = 0;
  for (int row = 0; row < kSize; ++row) {
    for (int column = 0; column < kSize; ++column) {
      cells |= board[row][column] == mark ? cell_bit(row, column) : 0;
    }
  }
  return cells;
}

#endif

void initialize_board(Board& board) {
  for (Row& row : board) {
    row.fill(kEmpty);
  }
}

char check_win_base(const Board& board, char mark) {
  return filled_starts(cells_holding(board, mark)) != 0 ? mark : kNoMark;
}

char check_win(const Board& board) {
  if (check_win_base(board, kPlayer) != kNoMark) {
    return kPlayer;
  }
  if (check_win_base(board, kComputer) != kNoMark) {
    return kComputer;
  }
  return kNoMark;
}

bool draw(const Board& board, char first, char second) {
  const auto filled = [first, second](char cell) { return cell == first || cell == second; };
  return std::ranges::all_of(
      board, [&filled](const Row& row) { return std::ranges::all_of(row, filled); });
}

}  // namespace ttt
