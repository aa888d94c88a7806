#include "board.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <numeric>

namespace ttt {

namespace {

// A set of cells, one bit per cell: bit row * kSize + column.
using CellSet = std::uint32_t;

constexpr CellSet cell_bit(int row, int column) { return CellSet{1} << (row * kSize + column); }

// One family of lines: the direction it runs in and the cells it may start from.
struct Scan {
  // cppcheck-suppress unusedStructMember ; read at compile time, when the lines are built
  int row_step;
  // cppcheck-suppress unusedStructMember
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

constexpr int count_lines() {
  return std::accumulate(kScans.begin(), kScans.end(), 0, [](int count, const Scan& scan) {
    return count +
           (scan.last_row - scan.first_row + 1) * (scan.last_column - scan.first_column + 1);
  });
}

// Every line as the set of its cells, in scan order, worked out once at compile time
// so that the winner test, the innermost step of the search, only compares bits.
constexpr std::array<CellSet, count_lines()> kLines = [] {
  std::array<CellSet, count_lines()> lines{};
  int index = 0;
  for (const Scan& scan : kScans) {
    for (int row = scan.first_row; row <= scan.last_row; ++row) {
      for (int column = scan.first_column; column <= scan.last_column; ++column) {
        CellSet line = 0;
        for (int step = 0; step < kLineLength; ++step) {
          line |= cell_bit(row + step * scan.row_step, column + step * scan.column_step);
        }
        lines[index++] = line;
      }
    }
  }
  return lines;
}();

static_assert(kLines.size() == 8 && kLines[0] == 0b100'010'001 && kLines[1] == 0b001'010'100,
              "the diagonals are scanned first");

// True when `cells` holds every cell of at least one line.
bool fills_line(CellSet cells) {
  return std::ranges::any_of(kLines, [cells](CellSet line) { return (cells & line) == line; });
}

// The cells that hold `mark`, read afresh from the board. The first eight cells are
// compared at once, a byte each, within one 64-bit word.
CellSet cells_holding(const Board& board, char mark) {
  static_assert(kCells == 9, "eight cells in a word and one more");
  static_assert(std::endian::native == std::endian::little, "cell i is byte i of the word");
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7f;
  // Multiplying the byte flags by this gathers bit 8 * i to bit 56 + i.
  constexpr std::uint64_t kGather = 0x0102040810204080;

  std::uint64_t word = 0;
  std::memcpy(&word, &board, sizeof word);
  const std::uint64_t diff = word ^ (kOnes * static_cast<unsigned char>(mark));
  // The top bit of each byte is set exactly where the byte is zero: where the cell
  // holds the mark.
  const std::uint64_t zero = ~(((diff & kLow7) + kLow7) | diff | kLow7);
  const auto first_eight = static_cast<CellSet>(((zero >> 7) * kGather) >> 56);
  const CellSet last = board[kSize - 1][kSize - 1] == mark ? CellSet{1} : CellSet{0};
  return first_eight | last << (kCells - 1);
}

}  // namespace

void initialize_board(Board& board) {
  for (Row& row : board) {
    row.fill(kEmpty);
  }
}

char check_win_base(const Board& board, char mark) {
  return fills_line(cells_holding(board, mark)) ? mark : kNoMark;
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
