// Reading game records: SGF text (FF[4], GM[4]) into the games it holds, strictly. Whatever
// the text, the reader ends with the games or with one fault that names the game and what
// is wrong; it never trusts a size, a move or a count that the text gives.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record.hpp"

namespace ttt {

// The largest record read: a game tree is a few hundred bytes, so this holds thousands.
constexpr std::size_t kMaxRecordBytes = std::size_t{1} << 20U;

// What is wrong with a record: in which game, counted from 1 (0 for the file as a whole),
// and what, in words that name the property or the move.
struct RecordFault {
  int game = 0;
  std::string what;
};

// The games of a record, or the first fault found; no games then.
struct RecordReading {
  std::vector<GameRecord> games;
  std::optional<RecordFault> fault;
};

// Reads every game tree of `text`. Comments, unknown properties, escapes, line breaks and
// spaces between tokens are read as SGF allows them; of the variations the main line, the
// first child each time, is the game. Each game is checked: GM[4], a board of 3 to 8 a
// side, moves on empty cells of the board, X (B) first and then each side in turn, none
// after the game's end, no property twice.
RecordReading read_records(std::string_view text);

// Reads the file at `path`, at most kMaxRecordBytes of it, with read_records.
RecordReading read_record_file(const std::string& path);

// The one line that says what is wrong with the record `path`: "FILE: game N: what", the
// file's name escaped as error lines show what was typed.
std::string fault_line(const std::string& path, const RecordFault& fault);

// True when `game`'s moves end it: a line made or every cell filled.
bool finished(const GameRecord& game);

}  // namespace ttt
