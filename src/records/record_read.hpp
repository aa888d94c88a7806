// Reading game records: SGF text (FF[1] to FF[4], GM[4]) into the games it holds, strictly.
// Whatever the text, the reader ends with the games or with one fault that names the game
// and what is wrong; it never trusts a size, a move or a count that the text gives. It
// takes time in proportion to the text's length, whatever the text holds.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record.hpp"

namespace ttt {

// The largest record read: a guard against hostile files, not a cap on history. A game tree
// is a few hundred bytes, so this holds a few hundred thousand games.
constexpr std::size_t kMaxRecordBytes = std::size_t{64} << 20U;

// What is wrong with a record: in which game, counted from 1 (0 for the file as a whole),
// and what, in words that name the property or the move.
struct RecordFault {
  int game = 0;
  std::string what;
};

// The game tree that the text ends inside, well-formed as far as it goes: what a crash or a
// power cut leaves of a game being appended (NUL bytes ending the file count as such a tree).
struct CutGame {
  int game = 0;            // counted from 1
  std::size_t offset = 0;  // where its tree begins in the text: the whole games end before it
};

// The games of a record, or the first fault found; no games then. A record whose last tree
// is cut off gives the whole games before it and `cut`; when no whole game comes before the
// cut, that is a fault (and `cut` still says where the tree begins).
struct RecordReading {
  std::vector<GameRecord> games;
  std::optional<RecordFault> fault;
  std::optional<CutGame> cut;
};

// Reads every game tree of `text`. Comments, unknown properties, escapes, line breaks and
// spaces between tokens are read as SGF allows them, and so are the small letters that
// older records put in property names (AddBlack is AB); of the variations the main line,
// the first child each time, is the game, and the others are checked for their form. Each
// game is checked: GM[4], a board of 3 to 8 a side (or with LY a cube's layers, 3 or 4,
// side by side, of 3 or 4 rows and columns; or with UT[1] the ultimate board, SZ[9]), moves
// on empty cells of the board (on the ultimate board in a small board that the last move
// sent to, or any open one), X (B) first and then each side in turn, none after the game's
// end, no property twice, and a result that its board does not contradict (an unknown
// result is never a contradiction).
RecordReading read_records(std::string_view text);

// Reads the file at `path` with read_records; one larger than kMaxRecordBytes is refused.
RecordReading read_record_file(const std::string& path);

// The one line that says what is wrong with the record `path`: "FILE: game N: what", the
// file's name escaped as error lines show what was typed.
std::string fault_line(const std::string& path, const RecordFault& fault);

// The one line that warns that the record `path` ends inside a game: "FILE: game 50 is cut
// off before its end; read up to game 49", the file's name escaped as in fault_line.
std::string cut_line(const std::string& path, const CutGame& cut);

// True when `game`'s moves end it: a line made or every cell filled (on the ultimate board,
// three small boards won in a row or every small board closed).
bool finished(const GameRecord& game);

}  // namespace ttt
