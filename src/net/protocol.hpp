// The line protocol between two games (doc/protocol.md): its messages read and written,
// its limits and its waits. No sockets here: the network layer carries the lines.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game.hpp"
#include "variant.hpp"

namespace ttt {

// The versions this game speaks: version 1 offers the 3x3 game only, and is still spoken
// for it, so that a game of that version can play it; version 2 offers every flat board,
// and is still spoken for them; version 3 offers the cubes, whose moves carry a layer too;
// version 4 offers the ultimate board, whose moves are a row and a column of its 9 x 9 grid.
constexpr int kFirstProtocolVersion = 1;
constexpr int kBoardProtocolVersion = 2;
constexpr int kCubeProtocolVersion = 3;
constexpr int kUltimateProtocolVersion = 4;
constexpr int kProtocolVersion = kUltimateProtocolVersion;
// The numbers of a move on a flat board, its row and column; a cube's move has three.
constexpr int kFlatMoveAxes = 2;
// The longest line either side may send, its line break included.
constexpr std::size_t kMaxLineLength = 64;

// The protocol's waits. TICTACTOE_NET_TIME_DIVISOR=N in the environment divides each of
// them by N (1 to 1000), so that the tests need not wait for them in full.
struct Timeouts {
  std::chrono::milliseconds connect;    // to reach the host
  std::chrono::milliseconds greeting;   // for the other side's greeting
  std::chrono::milliseconds heartbeat;  // at most this long without sending a line
  std::chrono::milliseconds silence;    // a peer this long silent is gone
  std::chrono::milliseconds farewell;   // for the other side to close at the end
};
Timeouts network_timeouts();

enum class Verb { hello, move, alive, bye };

// One line of the protocol, read. A greeting carries `version`, and from the host also
// `board` and `games` (`offer` tells the host's form from the guest's); a move carries its
// `coordinates`, one on each axis of the game (row and column; layer, row and column on a
// cube), counted from 1. The numbers are as the line gave them, unchecked: a version 1
// host's BOARD N reads as N by N cells, three in a row; a version 4 host's board is always
// the ultimate one.
struct Message {
  Verb verb = Verb::bye;
  int version = 0;
  bool offer = false;
  Variant board{};
  int games = 0;
  std::vector<int> coordinates{};
};

// Reads one line, without its line break. Nothing when the line is not a message of the
// protocol, where a move has `move_axes` numbers; a greeting of a version this game does
// not speak is read as far as its version only.
std::optional<Message> parse_message(std::string_view line, int move_axes = kFlatMoveAxes);

// The cell of `game` that the move `move` names, its coordinates taken as the game's
// axes: kNoCell when they name none.
int move_cell(const Game& game, const Message& move);

// True when `offer`, a host's greeting of a version this game speaks, offers a match that
// it can play: a board of 3 (version 1), sides of 3 to 8 and a line of 3 to the longer side
// (version 2), a cube's sides of 3 or 4 and a line of 3 to its longest (version 3), or the
// ultimate board (version 4); 1 to kMaxGames games.
bool playable(const Message& offer);

// What a peer that spoke `version` did wrong, where this side speaks `spoken`, or every
// version it knows when `spoken` is 0: "speaks protocol version 3; this game speaks ...".
std::string version_fault(int version, int spoken);

// The version of the host's greeting for a match on `variant`: version 1 for the 3x3
// game, so that a game of that version can still join it; version 2 for any other flat
// board, for the same reason; version 3 for a cube; version 4 for the ultimate board.
int greeting_version(const Variant& variant);

// The lines this side sends, line break included. The guest answers in the version of the
// host's greeting.
std::string host_greeting(const Variant& variant, int games);
std::string guest_greeting(int version);
std::string move_line(int row, int column);
// The move to `cell` of `game`: its coordinates on the game's axes in order, each counted
// from 1 ("MOVE 2 3"; on a cube "MOVE 1 2 3", the layer first; on the ultimate board the
// row and column of its 9 x 9 grid, "MOVE 7 9").
std::string move_line(const Game& game, int cell);
std::string alive_line();
std::string goodbye_line();

}  // namespace ttt
