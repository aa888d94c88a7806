// Network play over loopback: the protocol's lines, two real games playing each other,
// and each side against a hostile peer written here.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "connection.hpp"
#include "exit_status.hpp"
#include "game.hpp"
#include "game_process.hpp"
#include "host.hpp"
#include "input_watch.hpp"
#include "join.hpp"
#include "match.hpp"
#include "network_error.hpp"
#include "options.hpp"
#include "peer.hpp"
#include "protocol.hpp"
#include "remote_seat.hpp"
#include "support.hpp"
#include "terms.hpp"
#include "watched_input.hpp"

namespace ttt {
namespace {

using namespace std::chrono_literals;
using test::Build;
using test::Clock;
using test::Game;
using test::kPatience;
// Divides the protocol's waits for the tests of silence: the greeting's 10 seconds become
// 500 ms, a heartbeat is due every 750 ms, and 45 silent seconds become 2250 ms.
constexpr int kDivisor = 20;
const std::string kDivided = "TICTACTOE_NET_TIME_DIVISOR=" + std::to_string(kDivisor);

// ---------------------------------------------------------------------------------------
// The protocol's lines, read and written without a connection.

struct LineCase {
  const char* name;
  std::string line;
  std::optional<Message> message;  // nothing: the line is refused
  int move_axes = kFlatMoveAxes;   // the numbers of a move in the match
};

Message move(std::vector<int> coordinates) {
  Message message{Verb::move};
  message.coordinates = std::move(coordinates);
  return message;
}

// A greeting: the host's form when it offers a board and games.
Message hello(int version, std::optional<std::pair<Variant, int>> offer = std::nullopt) {
  Message message{Verb::hello, version, offer.has_value()};
  if (offer) {
    message.board = offer->first;
    message.games = offer->second;
  }
  return message;
}

// A version 1 host's offer of a board of `size`, or a version 2 host's.
std::pair<Variant, int> square(int size, int games) {
  return {Variant{size, size, 3, false}, games};
}
std::pair<Variant, int> offer(Variant board, int games) { return {board, games}; }

class ProtocolLines : public testing::TestWithParam<LineCase> {};

TEST_P(ProtocolLines, AreReadOrRefused) {
  const LineCase& c = GetParam();
  const std::optional<Message> read = parse_message(c.line, c.move_axes);
  ASSERT_EQ(read.has_value(), c.message.has_value());
  if (read) {
    EXPECT_EQ(read->verb, c.message->verb);
    EXPECT_EQ(read->version, c.message->version);
    EXPECT_EQ(read->offer, c.message->offer);
    EXPECT_EQ(read->board, c.message->board);
    EXPECT_EQ(read->games, c.message->games);
    EXPECT_EQ(read->coordinates, c.message->coordinates);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Protocol, ProtocolLines,
    testing::Values(
        LineCase{"Move", "MOVE 1 3", move({1, 3})},
        LineCase{"MoveOutsideIsStillAMove", "MOVE 0 9999", move({0, 9999})},
        LineCase{"MoveNumberTooLong", "MOVE 1 10000", std::nullopt},
        LineCase{"MoveSigned", "MOVE +1 2", std::nullopt},
        LineCase{"MoveMissingColumn", "MOVE 1", std::nullopt},
        LineCase{"MoveExtraWord", "MOVE 1 2 3", std::nullopt},
        LineCase{"MoveLowerCase", "move 1 2", std::nullopt},
        LineCase{"DoubleSpace", "MOVE 1  2", std::nullopt},
        LineCase{"LeadingSpace", " MOVE 1 2", std::nullopt},
        LineCase{"TrailingSpace", "MOVE 1 2 ", std::nullopt},
        LineCase{"Tab", "MOVE\t1 2", std::nullopt},
        LineCase{"NotAscii", "MOVE 1 2\xc3\xa9", std::nullopt},
        LineCase{"NulByte", std::string("ALIVE\0", 6), std::nullopt},
        LineCase{"Alive", "ALIVE", Message{Verb::alive}},
        LineCase{"Bye", "BYE", Message{Verb::bye}}, LineCase{"Empty", "", std::nullopt},
        LineCase{"GuestGreeting", "HELLO TICTACTOE 1", hello(1)},
        LineCase{"HostGreeting", "HELLO TICTACTOE 1 BOARD 3 GAMES 12", hello(1, square(3, 12))},
        LineCase{"OtherVersionReadToItsNumber", "HELLO TICTACTOE 7 SOMETHING NEW", hello(7)},
        LineCase{"GuestGreetingTwo", "HELLO TICTACTOE 2", hello(2)},
        LineCase{"HostGreetingTwo", "HELLO TICTACTOE 2 BOARD 4x5 LINE 4 GAMES 3",
                 hello(2, offer({4, 5, 4, false}, 3))},
        LineCase{"HostGreetingTwoMisere", "HELLO TICTACTOE 2 BOARD 3x3 LINE 3 GAMES 1 MISERE",
                 hello(2, offer({3, 3, 3, true}, 1))},
        LineCase{"HostGreetingTwoWithLeadingZeros",
                 "HELLO TICTACTOE 0002 BOARD 0008x0008 LINE 0008 GAMES 1000 MISERE",
                 hello(2, offer({8, 8, 8, true}, 1000))},
        // Read as written: whether the board can be played is the guest's check.
        LineCase{"HostGreetingTwoOfNoBoard", "HELLO TICTACTOE 2 BOARD 0x9999 LINE 0 GAMES 0",
                 hello(2, offer({0, 9999, 0, false}, 0))},
        LineCase{"GreetingTwoInTheFirstForm", "HELLO TICTACTOE 2 BOARD 3 GAMES 1", std::nullopt},
        LineCase{"GreetingTwoWithoutLine", "HELLO TICTACTOE 2 BOARD 4x4 GAMES 1", std::nullopt},
        LineCase{"GreetingTwoCapitalBy", "HELLO TICTACTOE 2 BOARD 4X4 LINE 3 GAMES 1",
                 std::nullopt},
        LineCase{"GreetingTwoHalfABoard", "HELLO TICTACTOE 2 BOARD 4x LINE 3 GAMES 1",
                 std::nullopt},
        LineCase{"GreetingTwoThreeSides", "HELLO TICTACTOE 2 BOARD 4x4x4 LINE 3 GAMES 1",
                 std::nullopt},
        LineCase{"GreetingTwoLowerCaseFlag", "HELLO TICTACTOE 2 BOARD 4x4 LINE 3 GAMES 1 misere",
                 std::nullopt},
        LineCase{"GreetingTwoFlagTwice", "HELLO TICTACTOE 2 BOARD 4x4 LINE 3 GAMES 1 MISERE MISERE",
                 std::nullopt},
        LineCase{"GreetingTwoJunkAfter", "HELLO TICTACTOE 2 BOARD 4x4 LINE 3 GAMES 1 EVIL",
                 std::nullopt},
        // Version 3 offers a cube, its layers first; its moves carry a layer too.
        LineCase{"GuestGreetingThree", "HELLO TICTACTOE 3", hello(3)},
        LineCase{"HostGreetingThree", "HELLO TICTACTOE 3 BOARD 4x4x4 LINE 4 GAMES 2",
                 hello(3, offer(Variant{4, 4, 4, false, 4}, 2))},
        LineCase{"HostGreetingThreeMisere", "HELLO TICTACTOE 3 BOARD 4x3x3 LINE 3 GAMES 1 MISERE",
                 hello(3, offer(Variant{3, 3, 3, true, 4}, 1))},
        LineCase{"HostGreetingThreeOfNoCube", "HELLO TICTACTOE 3 BOARD 0x9999x0 LINE 0 GAMES 0",
                 hello(3, offer(Variant{9999, 0, 0, false, 0}, 0))},
        LineCase{"GreetingThreeOfAFlatBoard", "HELLO TICTACTOE 3 BOARD 4x4 LINE 3 GAMES 1",
                 std::nullopt},
        LineCase{"GreetingThreeOfFourSides", "HELLO TICTACTOE 3 BOARD 3x3x3x3 LINE 3 GAMES 1",
                 std::nullopt},
        LineCase{"GreetingThreeHalfACube", "HELLO TICTACTOE 3 BOARD 3x3x LINE 3 GAMES 1",
                 std::nullopt},
        LineCase{"GreetingThreeWithoutLine", "HELLO TICTACTOE 3 BOARD 3x3x3 GAMES 1", std::nullopt},
        LineCase{"CubeMove", "MOVE 1 2 3", move({1, 2, 3}), 3},
        LineCase{"CubeMoveWithLeadingZeros", "MOVE 0004 04 4", move({4, 4, 4}), 3},
        LineCase{"CubeMoveOutsideIsStillAMove", "MOVE 0 9999 5", move({0, 9999, 5}), 3},
        LineCase{"CubeMoveOfTwoNumbers", "MOVE 1 2", std::nullopt, 3},
        LineCase{"CubeMoveOfFourNumbers", "MOVE 1 2 3 4", std::nullopt, 3},
        LineCase{"CubeMoveSigned", "MOVE 1 -2 3", std::nullopt, 3},
        // Version 4 offers the ultimate board alone, by name; its moves are a row and a
        // column of the 9 x 9 grid.
        LineCase{"GuestGreetingFour", "HELLO TICTACTOE 4", hello(4)},
        LineCase{"HostGreetingFour", "HELLO TICTACTOE 4 BOARD ULTIMATE GAMES 3",
                 hello(4, offer(kUltimateVariant, 3))},
        LineCase{"HostGreetingFourWithLeadingZeros",
                 "HELLO TICTACTOE 0004 BOARD ULTIMATE GAMES 0999",
                 hello(4, offer(kUltimateVariant, 999))},
        LineCase{"HostGreetingFourOfNoGames", "HELLO TICTACTOE 4 BOARD ULTIMATE GAMES 0",
                 hello(4, offer(kUltimateVariant, 0))},
        LineCase{"GreetingFourLowerCaseBoard", "HELLO TICTACTOE 4 BOARD ultimate GAMES 1",
                 std::nullopt},
        LineCase{"GreetingFourOfAFlatBoard", "HELLO TICTACTOE 4 BOARD 9x9 LINE 3 GAMES 1",
                 std::nullopt},
        LineCase{"GreetingFourOfACube", "HELLO TICTACTOE 4 BOARD 3x3x3 LINE 3 GAMES 1",
                 std::nullopt},
        LineCase{"GreetingFourWithALine", "HELLO TICTACTOE 4 BOARD ULTIMATE LINE 3 GAMES 1",
                 std::nullopt},
        LineCase{"GreetingFourMisere", "HELLO TICTACTOE 4 BOARD ULTIMATE GAMES 1 MISERE",
                 std::nullopt},
        LineCase{"GreetingFourWithoutGames", "HELLO TICTACTOE 4 BOARD ULTIMATE", std::nullopt},
        LineCase{"GreetingFourWordsSwapped", "HELLO TICTACTOE 4 GAMES 1 BOARD ULTIMATE",
                 std::nullopt},
        LineCase{"GreetingFourOfAnotherName", "HELLO TICTACTOE 4 BOARD ULTIMATES GAMES 1",
                 std::nullopt},
        LineCase{"UltimateBoardInVersionOne", "HELLO TICTACTOE 1 BOARD ULTIMATE GAMES 1",
                 std::nullopt},
        LineCase{"UltimateBoardInVersionTwo", "HELLO TICTACTOE 2 BOARD ULTIMATE LINE 3 GAMES 1",
                 std::nullopt},
        LineCase{"UltimateBoardInVersionThree", "HELLO TICTACTOE 3 BOARD ULTIMATE GAMES 1",
                 std::nullopt},
        LineCase{"VersionFiveReadToItsNumber", "HELLO TICTACTOE 5 BOARD ULTIMATE GAMES 1",
                 hello(5)},
        LineCase{"UltimateMove", "MOVE 9 09", move({9, 9})},
        LineCase{"GreetingOneWithAFlag", "HELLO TICTACTOE 1 BOARD 3 GAMES 1 MISERE", std::nullopt},
        LineCase{"GreetingWithoutVersion", "HELLO TICTACTOE", std::nullopt},
        LineCase{"GreetingOfAnotherGame", "HELLO CHESS 1", std::nullopt},
        LineCase{"GreetingWordsSwapped", "HELLO TICTACTOE 1 GAMES 3 BOARD 3", std::nullopt},
        LineCase{"GreetingWithLeadingZeros", "HELLO TICTACTOE 01 BOARD 03 GAMES 0012",
                 hello(1, square(3, 12))},
        LineCase{"HostGreetingOfNoBoard", "HELLO TICTACTOE 1 BOARD 0 GAMES 0",
                 hello(1, square(0, 0))},
        LineCase{"GreetingCut", "HELLO TICTACTOE 1 BOARD 3", std::nullopt}),
    test::CaseName{});

TEST(ProtocolLines, AreWrittenAsTheyAreRead) {
  // The 3x3 game is offered in version 1, as a game of that version offers it.
  EXPECT_EQ(host_greeting(Variant{}, 5), "HELLO TICTACTOE 1 BOARD 3 GAMES 5\n");
  EXPECT_EQ(host_greeting(Variant{3, 5, 3, false}, 2),
            "HELLO TICTACTOE 2 BOARD 3x5 LINE 3 GAMES 2\n");
  EXPECT_EQ(host_greeting(Variant{3, 3, 3, true}, 1),
            "HELLO TICTACTOE 2 BOARD 3x3 LINE 3 GAMES 1 MISERE\n");
  EXPECT_EQ(guest_greeting(1), "HELLO TICTACTOE 1\n");
  EXPECT_EQ(guest_greeting(2), "HELLO TICTACTOE 2\n");
  EXPECT_EQ(host_greeting(Variant{3, 3, 3, false, 3}, 2),
            "HELLO TICTACTOE 3 BOARD 3x3x3 LINE 3 GAMES 2\n");
  EXPECT_EQ(host_greeting(Variant{3, 4, 4, true, 3}, 1),
            "HELLO TICTACTOE 3 BOARD 3x3x4 LINE 4 GAMES 1 MISERE\n");
  EXPECT_EQ(guest_greeting(3), "HELLO TICTACTOE 3\n");
  EXPECT_EQ(host_greeting(kUltimateVariant, 2), "HELLO TICTACTOE 4 BOARD ULTIMATE GAMES 2\n");
  EXPECT_EQ(guest_greeting(4), "HELLO TICTACTOE 4\n");
  for (const Variant& board :
       {Variant{}, Variant{4, 4, 4, false}, Variant{8, 3, 8, true}, Variant{3, 3, 3, false, 3},
        Variant{4, 3, 4, true, 4}, kUltimateVariant}) {
    const std::string line = host_greeting(board, 7);
    const std::optional<Message> read = parse_message(line.substr(0, line.size() - 1));
    ASSERT_TRUE(read.has_value()) << line;
    EXPECT_EQ(read->version, greeting_version(board));
    EXPECT_EQ(read->board, board) << line;
    EXPECT_EQ(read->games, 7);
    EXPECT_TRUE(playable(*read)) << line;
  }
  EXPECT_EQ(move_line(0, 2), "MOVE 1 3\n");
  const std::string line = move_line(2, 1);
  const std::optional<Message> read = parse_message(line.substr(0, line.size() - 1));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->coordinates, (std::vector{3, 2}));
  for (const std::string& sent :
       {host_greeting(Variant{}, kMaxGames), host_greeting(Variant{8, 8, 8, true}, kMaxGames),
        host_greeting(Variant{4, 4, 4, true, 4}, kMaxGames),
        host_greeting(kUltimateVariant, kMaxGames), guest_greeting(kProtocolVersion),
        move_line(7, 7)}) {
    EXPECT_LE(sent.size(), kMaxLineLength) << sent;
  }
}

// Every cell of every flat board goes on the wire as its row and column from 1, the very
// bytes that the row and column give, and reads back as that cell; a move whose numbers
// lie off the board names no cell.
TEST(ProtocolMoves, CarryEveryCellOfEveryBoard) {
  for (int rows = kMinSide; rows <= kMaxSide; ++rows) {
    for (int columns = kMinSide; columns <= kMaxSide; ++columns) {
      const FlatGame game(Variant{rows, columns, kMinLine, false});
      for (int cell = 0; cell < game.cells(); ++cell) {
        const std::string line = move_line(game, cell);
        EXPECT_EQ(line, move_line(cell / columns, cell % columns));
        const std::optional<Message> read = parse_message(line.substr(0, line.size() - 1));
        ASSERT_TRUE(read.has_value()) << line;
        EXPECT_EQ(move_cell(game, *read), cell) << line;
      }
      for (const auto& [row, column] :
           {std::pair{0, 1}, std::pair{1, 0}, std::pair{rows + 1, 1}, std::pair{1, columns + 1}}) {
        EXPECT_EQ(move_cell(game, move({row, column})), kNoCell) << row << " " << column;
      }
    }
  }
}

// Every cell of every cube goes on the wire as its layer, row and column from 1, and reads
// back as that cell; a move with any number off the cube names no cell, nor does one with
// a flat board's two numbers.
TEST(ProtocolMoves, CarryEveryCellOfEveryCube) {
  for (int layers = kMinCubeSide; layers <= kMaxCubeSide; ++layers) {
    for (int rows = kMinCubeSide; rows <= kMaxCubeSide; ++rows) {
      for (int columns = kMinCubeSide; columns <= kMaxCubeSide; ++columns) {
        const Variant variant{rows, columns, kMinLine, false, layers};
        const CubeGame game(variant);
        for (int cell = 0; cell < game.cells(); ++cell) {
          const std::string line = move_line(game, cell);
          const int layer = cell / (rows * columns);
          EXPECT_EQ(line, "MOVE " + std::to_string(layer + 1) + " " +
                              std::to_string(cell / columns % rows + 1) + " " +
                              std::to_string(cell % columns + 1) + "\n");
          const std::optional<Message> read = parse_message(line.substr(0, line.size() - 1), 3);
          ASSERT_TRUE(read.has_value()) << line;
          EXPECT_EQ(move_cell(game, *read), cell) << line;
        }
        for (const std::vector<int>& off :
             {std::vector{0, 1, 1}, std::vector{1, 0, 1}, std::vector{1, 1, 0},
              std::vector{layers + 1, 1, 1}, std::vector{1, rows + 1, 1},
              std::vector{1, 1, columns + 1}, std::vector{1, 1}}) {
          EXPECT_EQ(move_cell(game, move(off)), kNoCell) << off.size() << " numbers";
        }
      }
    }
  }
}

// Every cell of the ultimate board goes on the wire as its row and column of the 9 x 9 grid,
// from 1, and reads back as that cell; a move off the grid names no cell, nor does a cube's.
TEST(ProtocolMoves, CarryEveryCellOfTheUltimateBoard) {
  const UltimateGame game;
  for (int cell = 0; cell < game.cells(); ++cell) {
    const std::string line = move_line(game, cell);
    EXPECT_EQ(line, move_line(cell / kUltimateSide, cell % kUltimateSide));
    const std::optional<Message> read = parse_message(line.substr(0, line.size() - 1));
    ASSERT_TRUE(read.has_value()) << line;
    EXPECT_EQ(move_cell(game, *read), cell) << line;
  }
  EXPECT_EQ(move_line(game, 2), "MOVE 1 3\n");  // the top-right cell of the top-left board
  EXPECT_EQ(move_line(game, 80), "MOVE 9 9\n");
  for (const std::vector<int>& off : {std::vector{0, 1}, std::vector{1, 0}, std::vector{10, 1},
                                      std::vector{1, 10}, std::vector{1, 1, 1}}) {
    EXPECT_EQ(move_cell(game, move(off)), kNoCell) << off[0] << " " << off[1];
  }
}

struct OfferCase {
  const char* name;
  std::string greeting;
  bool playable;
};

class Offers : public testing::TestWithParam<OfferCase> {};

// A cube is played with sides of 3 or 4 and a line of 3 to its longest side.
TEST_P(Offers, ArePlayableWithinTheirVersionsBounds) {
  const std::optional<Message> offer = parse_message(GetParam().greeting);
  ASSERT_TRUE(offer.has_value());
  EXPECT_EQ(playable(*offer), GetParam().playable);
}

INSTANTIATE_TEST_SUITE_P(
    Protocol, Offers,
    testing::Values(
        OfferCase{"Cube", "HELLO TICTACTOE 3 BOARD 3x3x3 LINE 3 GAMES 1", true},
        OfferCase{"Qubic", "HELLO TICTACTOE 3 BOARD 4x4x4 LINE 4 GAMES 1000 MISERE", true},
        OfferCase{"LineOfTheLongestSide", "HELLO TICTACTOE 3 BOARD 3x3x4 LINE 4 GAMES 1", true},
        OfferCase{"LineOfTheLongestLayers", "HELLO TICTACTOE 3 BOARD 4x3x3 LINE 4 GAMES 1", true},
        OfferCase{"LineLongerThanTheCube", "HELLO TICTACTOE 3 BOARD 3x3x3 LINE 4 GAMES 1", false},
        OfferCase{"LineTooShort", "HELLO TICTACTOE 3 BOARD 4x4x4 LINE 2 GAMES 1", false},
        OfferCase{"FiveLayers", "HELLO TICTACTOE 3 BOARD 5x4x4 LINE 4 GAMES 1", false},
        OfferCase{"FiveRows", "HELLO TICTACTOE 3 BOARD 4x5x4 LINE 4 GAMES 1", false},
        OfferCase{"FiveColumns", "HELLO TICTACTOE 3 BOARD 4x4x5 LINE 4 GAMES 1", false},
        OfferCase{"TwoLayers", "HELLO TICTACTOE 3 BOARD 2x3x3 LINE 3 GAMES 1", false},
        OfferCase{"NoGames", "HELLO TICTACTOE 3 BOARD 3x3x3 LINE 3 GAMES 0", false},
        OfferCase{"TooManyGames", "HELLO TICTACTOE 3 BOARD 3x3x3 LINE 3 GAMES 1001", false},
        OfferCase{"Ultimate", "HELLO TICTACTOE 4 BOARD ULTIMATE GAMES 1", true},
        OfferCase{"UltimateMatch", "HELLO TICTACTOE 4 BOARD ULTIMATE GAMES 1000", true},
        OfferCase{"UltimateOfNoGames", "HELLO TICTACTOE 4 BOARD ULTIMATE GAMES 0", false},
        OfferCase{"UltimateOfTooManyGames", "HELLO TICTACTOE 4 BOARD ULTIMATE GAMES 1001", false},
        OfferCase{"FlatBoardStillPlayable", "HELLO TICTACTOE 2 BOARD 8x8 LINE 5 GAMES 1", true}),
    test::CaseName{});

// The opponent's move is checked against this side's own rules: one off the board, one
// out of turn and one onto a taken cell are refused, whether named by a cell or by a row
// and a column.
TEST(RemoteSeat, RefusesWhatTheRulesRefuse) {
  const auto refusal = [](const std::function<void()>& move) -> std::string {
    try {
      move();
    } catch (const NetworkError& error) {
      return error.what();
    }
    return "";
  };
  MatchSetup setup;
  setup.network = Network::guest;  // the host, over there, moves first
  Match match(setup, 1);
  EXPECT_EQ(refusal([&] { place_remote_move(match, kNoCell); }),
            "the opponent moved outside the board");
  EXPECT_EQ(refusal([&] { place_remote_move(match, 3, 0); }),
            "the opponent moved outside the board");
  EXPECT_EQ(refusal([&] { place_remote_move(match, 4); }), "");
  EXPECT_NE(match.at_cell(4), kEmpty);
  EXPECT_EQ(refusal([&] { place_remote_move(match, 0); }), "the opponent moved out of turn");
  ASSERT_EQ(match.place_cell(0), Placed::placed);
  EXPECT_EQ(refusal([&] { place_remote_move(match, 1, 1); }),
            "the opponent moved onto a taken cell");
  EXPECT_EQ(refusal([&] { place_remote_move(match, 4); }), "the opponent moved onto a taken cell");
  EXPECT_EQ(refusal([&] { place_remote_move(match, 2, 2); }), "");
  EXPECT_NE(match.at_cell(8), kEmpty);
}

// On the ultimate board the opponent's move must also keep to the small boards it may
// play: the one its last move sent it to, or any open one when that one is closed. An
// empty cell elsewhere is refused, and so is one of a won board, while a cell off the grid
// is still outside the board.
TEST(RemoteSeat, RefusesASmallBoardTheOpponentMayNotPlay) {
  const auto refusal = [](Match& match, int row, int column) -> std::string {
    try {
      place_remote_move(match, row - 1, column - 1);
    } catch (const NetworkError& error) {
      return error.what();
    }
    return "";
  };
  const auto local = [](Match& match, int row, int column) {
    return match.place(row - 1, column - 1);
  };
  MatchSetup setup;
  setup.variant = kUltimateVariant;
  setup.network = Network::guest;  // the opponent is X
  Match match(setup, 1);
  const std::string closed = "the opponent moved outside the small boards open to it";
  EXPECT_EQ(refusal(match, 10, 1), "the opponent moved outside the board");
  EXPECT_EQ(refusal(match, 3, 6), "");            // the top board's bottom right: O to bottom-right
  ASSERT_EQ(local(match, 7, 8), Placed::placed);  // X to the top board
  EXPECT_EQ(refusal(match, 9, 9), closed);        // the board O was just sent to, not X
  EXPECT_EQ(refusal(match, 1, 1), closed);
  EXPECT_EQ(refusal(match, 3, 6), "the opponent moved onto a taken cell");
  EXPECT_EQ(refusal(match, 3, 4), "");
  ASSERT_EQ(local(match, 7, 2), Placed::placed);
  EXPECT_EQ(refusal(match, 3, 5), "");            // X wins the top board's bottom row
  ASSERT_EQ(local(match, 7, 5), Placed::placed);  // which sends X back to the closed top board
  EXPECT_EQ(refusal(match, 1, 4), closed);        // empty, but closed
  EXPECT_EQ(refusal(match, 9, 9), "");            // anywhere open
  EXPECT_EQ(match.at_cell(80), kMarkX);
  EXPECT_EQ(match.at_cell(3), kEmpty);
}

// TICTACTOE_NET_TIME_DIVISOR divides the waits by 1 to 1000, leading zeros allowed; any
// other value is ignored and the waits are whole.
TEST(ProtocolWaits, AreDividedOnlyByADivisorInRange) {
  const char* saved = std::getenv("TICTACTOE_NET_TIME_DIVISOR");  // NOLINT(concurrency-mt-unsafe)
  const std::string kept = saved != nullptr ? saved : "";
  for (const auto& [value, greeting] :
       {std::pair{"20", 500}, std::pair{"0020", 500}, std::pair{"1000", 10}, std::pair{"1", 10000},
        std::pair{"0", 10000}, std::pair{"1001", 10000}, std::pair{"-5", 10000},
        std::pair{"2x", 10000}, std::pair{"", 10000}}) {
    SCOPED_TRACE(value);
    setenv("TICTACTOE_NET_TIME_DIVISOR", value, 1);  // NOLINT(concurrency-mt-unsafe)
    const Timeouts waits = network_timeouts();
    EXPECT_EQ(waits.greeting.count(), greeting);
    EXPECT_EQ(waits.silence.count(), greeting * 45 / 10);
  }
  if (saved != nullptr) {
    setenv("TICTACTOE_NET_TIME_DIVISOR", kept.c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
  } else {
    unsetenv("TICTACTOE_NET_TIME_DIVISOR");  // NOLINT(concurrency-mt-unsafe)
  }
}

// A wait is told in whole seconds, one second in the singular, and a shortened one that is
// not whole in milliseconds.
TEST(ProtocolWaits, AreToldInSecondsOrMilliseconds) {
  for (const auto& [time, text] :
       {std::pair{1000ms, "1 second"}, std::pair{10000ms, "10 seconds"},
        std::pair{45000ms, "45 seconds"}, std::pair{500ms, "500 milliseconds"},
        std::pair{2250ms, "2250 milliseconds"}}) {
    EXPECT_EQ(wait_text(time), text);
  }
}

// ---------------------------------------------------------------------------------------
// A peer written here: plain sockets on loopback.

// Throws, naming `what` and errno, unless `ok`.
void check(bool ok, const char* what) {
  if (!ok) {
    throw std::runtime_error(std::string(what) + ": " + std::to_string(errno));
  }
}

class Socket {
 public:
  explicit Socket(int fd = -1) : fd_(fd) {}
  Socket(Socket&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)), received_(std::move(other.received_)) {}
  Socket& operator=(Socket&& other) noexcept {
    if (this != &other) {
      close_now();
      fd_ = std::exchange(other.fd_, -1);
      received_ = std::move(other.received_);
    }
    return *this;
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() { close_now(); }

  [[nodiscard]] int fd() const { return fd_; }

  void close_now() {
    if (fd_ >= 0) {
      close(fd_);
      fd_ = -1;
    }
  }

  // Sends `text`, as much of it as the other side takes before it closes.
  void send_text(const std::string& text) const {
    std::size_t sent = 0;
    while (sent < text.size()) {
      const ssize_t n = ::send(fd_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n <= 0) {
        return;
      }
      sent += static_cast<std::size_t>(n);
    }
  }

  // The next line received, without its line break; nothing when the connection ends or
  // the patience runs out first.
  std::optional<std::string> read_line() {
    const auto deadline = Clock::now() + kPatience;
    for (;;) {
      if (const auto end = received_.find('\n'); end != std::string::npos) {
        std::string line = received_.substr(0, end);
        received_.erase(0, end + 1);
        return line;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      pollfd fd{fd_, POLLIN, 0};
      if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
        return std::nullopt;
      }
      std::array<char, 4096> chunk{};
      const ssize_t n = recv(fd_, chunk.data(), chunk.size(), 0);
      if (n <= 0) {
        return std::nullopt;
      }
      received_.append(chunk.data(), static_cast<std::size_t>(n));
    }
  }

  // Reads lines until one that is not a heartbeat; nothing when the connection ends first.
  std::optional<std::string> read_message() {
    for (;;) {
      std::optional<std::string> line = read_line();
      if (!line || *line != "ALIVE") {
        return line;
      }
    }
  }

 private:
  int fd_;
  std::string received_;
};

sockaddr_in loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A socket bound to 127.0.0.1, on a port the system chose. Bound, it keeps the port from
// everyone else; until it listens, a connection to the port is refused.
Socket bind_on_loopback(std::uint16_t& port) {
  Socket bound(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address = loopback(0);
  check(bind(bound.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "bind");
  socklen_t length = sizeof address;
  check(getsockname(bound.fd(), reinterpret_cast<sockaddr*>(&address), &length) == 0,
        "getsockname");
  port = ntohs(address.sin_port);
  return bound;
}

// A socket listening on 127.0.0.1, on a port the system chose.
Socket listen_on_loopback(std::uint16_t& port) {
  Socket listener = bind_on_loopback(port);
  check(listen(listener.fd(), 8) == 0, "listen");
  return listener;
}

Socket connect_to_loopback(std::uint16_t port) {
  Socket connection(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address = loopback(port);
  check(connect(connection.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0,
        "connect");
  return connection;
}

// Waits up to the patience for a connection on `listener`; a closed socket, the failure
// recorded, when none comes.
Socket accept_one(const Socket& listener) {
  pollfd fd{listener.fd(), POLLIN, 0};
  if (poll(&fd, 1, static_cast<int>(std::chrono::milliseconds(kPatience).count())) <= 0) {
    ADD_FAILURE() << "waited for the game to connect until the patience ran out";
    return Socket();
  }
  return Socket(accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC));
}

// What a hostile peer's line must never do: reach the terminal.
constexpr const char* kMarker = "EVIL-TEXT";

const std::string kMegabyteLine(1 << 20, 'A');

// The one line that a failed game writes to standard error.
std::string failure(const std::string& what) { return "tictactoe: " + what + "\n"; }

void expect_network_failure(const test::Run& run, const std::string& what) {
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, kNetworkFailed) << run.out << run.err;
  EXPECT_EQ(run.err, failure(what));
  EXPECT_EQ(run.out.find(kMarker), std::string::npos);
}

// Every drawing of the board in a transcript, in order: three rows of three cells between
// two separators.
std::vector<std::string> boards_in(const std::string& transcript) {
  std::vector<std::string> lines;
  std::istringstream text(transcript);
  for (std::string line; std::getline(text, line);) {
    lines.push_back(line);
  }
  const auto is_row = [](const std::string& line) {
    return line.size() == 11 && line[0] == ' ' && line[3] == '|' && line[7] == '|';
  };
  std::vector<std::string> boards;
  for (std::size_t i = 0; i + 4 < lines.size(); ++i) {
    if (is_row(lines[i]) && lines[i + 1] == "---+---+---" && is_row(lines[i + 2]) &&
        lines[i + 3] == "---+---+---" && is_row(lines[i + 4])) {
      std::string board;
      for (std::size_t j = i; j < i + 5; ++j) {
        board += lines[j] + "\n";
      }
      boards.push_back(board);
      i += 4;
    }
  }
  return boards;
}

// The reasons in the host's lines about the callers it dropped; a line of any other kind
// is given whole, so that it cannot match a reason.
std::vector<std::string> drop_reasons(const std::string& errors) {
  const std::string opening = "tictactoe: dropped a connection from 127.0.0.1 port ";
  std::vector<std::string> reasons;
  std::istringstream lines(errors);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t colon = line.find(": ", opening.size());
    const bool port_only = colon != std::string::npos &&
                           line.find_first_not_of("0123456789", opening.size()) == colon &&
                           colon > opening.size();
    reasons.push_back(line.starts_with(opening) && port_only ? line.substr(colon + 2)
                                                             : "[other] " + line);
  }
  return reasons;
}

// The text between the first `from` and the next `to` in `text`, or "" when either is missing.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
  const auto start = text.find(from);
  const auto end = start == std::string::npos ? start : text.find(to, start + from.size());
  return end == std::string::npos ? "" : text.substr(start, end - start);
}

// ---------------------------------------------------------------------------------------
// Two real games playing each other.

struct Addresses {
  const char* name;
  const char* host_option;
  const char* connect_to;  // the host's address as --connect takes it
  const char* shown;       // and as the game names it
};

class RealOpponents : public testing::TestWithParam<Addresses> {};

// A match of two: the host wins the first game with the top row; in the second the guest
// moves first and the game is drawn. Both sides see the same boards and opposite results.
TEST_P(RealOpponents, PlayAMatchAndAgreeOnEveryBoard) {
  Game host({GetParam().host_option, "--games=2"});
  const std::uint16_t port = host.announced_port();
  ASSERT_NE(port, 0);
  Game guest({"--connect=" + std::string(GetParam().connect_to) + ":" + std::to_string(port)}, {},
             Build::own);

  host.move(1, 1, 1);
  guest.move(1, 2, 1);
  host.move(2, 1, 2);
  guest.move(2, 2, 2);
  host.move(3, 1, 3);

  const std::array<std::array<int, 2>, 9> draw{
      {{1, 1}, {2, 2}, {1, 2}, {1, 3}, {3, 1}, {2, 1}, {2, 3}, {3, 2}, {3, 3}}};
  std::array<int, 2> turns{3, 3};  // the next row prompt of the host and the guest
  for (std::size_t i = 0; i < draw.size(); ++i) {
    const bool guests_move = i % 2 == 0;  // X, the guest, moves first in game 2
    Game& side = guests_move ? guest : host;
    side.move(turns[guests_move ? 1 : 0]++, draw[i][0], draw[i][1]);
  }

  const test::Run hosted = host.finish();
  const test::Run joined = guest.finish();
  EXPECT_EQ(hosted.exit_code, kPlayedToTheEnd) << hosted.out << hosted.err;
  EXPECT_EQ(joined.exit_code, kPlayedToTheEnd) << joined.out << joined.err;
  EXPECT_EQ(hosted.err, "");
  EXPECT_EQ(joined.err, "");

  const std::vector<std::string> boards = boards_in(hosted.out);
  EXPECT_EQ(boards.size(), 1 + 5 + 1 + 9);
  EXPECT_EQ(boards, boards_in(joined.out));
  EXPECT_EQ(boards.back(), " X | X | O \n---+---+---\n O | O | X \n---+---+---\n X | O | X \n");

  EXPECT_EQ(between(hosted.out, "This is", "\n\n"),
            "This is TIC TAC TOE game.\nWaiting for an opponent on port " + std::to_string(port) +
                ".\nAn opponent has joined.");
  EXPECT_EQ(between(joined.out, "This is", "\n\n"),
            std::string("This is TIC TAC TOE game.\nConnecting to ") + GetParam().shown + " port " +
                std::to_string(port) + ".\nJoined the host's match of 2 games.");
  const std::string waiting = "\nWaiting for the opponent's move...\n";
  EXPECT_NE(joined.out.find("\nGame 1 of 2.\nYou play O; the opponent moves first.\n\n" +
                            boards[0] + waiting),
            std::string::npos)
      << joined.out;
  // Each game opens with its number, then the side this player takes.
  EXPECT_NE(hosted.out.find("joined.\n\nGame 1 of 2.\nYou play X and move first.\n\n"),
            std::string::npos)
      << hosted.out;
  EXPECT_NE(hosted.out.find("\nScore after 1 of 2 games: You 1, Opponent 0, draws 0.\n\nGame 2 of "
                            "2.\nYou play O; the opponent moves first.\n\n"),
            std::string::npos)
      << hosted.out;
  EXPECT_NE(joined.out.find("\nScore after 1 of 2 games: You 0, Opponent 1, draws 0.\n\nGame 2 of "
                            "2.\nYou play X and move first.\n\n"),
            std::string::npos)
      << joined.out;
  for (const auto& [out, first, second] :
       {std::tuple{hosted.out, "You play X and move first.",
                   "You play O; the opponent moves first."},
        std::tuple{joined.out, "You play O; the opponent moves first.",
                   "You play X and move first."}}) {
    const std::string game_one = between(out, first, "Score after 1");
    const std::string game_two = between(out, second, "Score after 2");
    EXPECT_NE(game_one, "") << out;
    EXPECT_NE(game_two, "") << out;
    EXPECT_NE(game_two.find("\nDRAW\n"), std::string::npos) << out;
  }
  EXPECT_NE(hosted.out.find("\nYou won.\nScore after 1 of 2 games: You 1, Opponent 0, draws 0.\n"),
            std::string::npos);
  EXPECT_NE(
      joined.out.find("\nOpponent won.\nScore after 1 of 2 games: You 0, Opponent 1, draws 0.\n"),
      std::string::npos);
  EXPECT_TRUE(
      hosted.out.ends_with("\nDRAW\nScore after 2 of 2 games: You 1, Opponent 0, draws 1.\n"));
  EXPECT_TRUE(
      joined.out.ends_with("\nDRAW\nScore after 2 of 2 games: You 0, Opponent 1, draws 1.\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Network, RealOpponents,
    testing::Values(Addresses{"Ipv4", "--host=127.0.0.1:0", "127.0.0.1", "127.0.0.1"},
                    Addresses{"Ipv6", "--host=[::1]:0", "[::1]", "::1"},
                    Addresses{"EveryInterfaceReachedByIpv4", "--host=0", "127.0.0.1", "127.0.0.1"},
                    Addresses{"EveryInterfaceReachedByIpv6", "--host=0", "[::1]", "::1"},
                    Addresses{"ByName", "--host=127.0.0.1:0", "localhost", "localhost"}),
    test::CaseName{});

// The coach speaks to the side that asked for it, right after its move, and to nobody else.
TEST(RealOpponents, TheCoachAdvisesOnlyTheSideThatAskedForIt) {
  Game host({"--host=127.0.0.1:0", "--coach"});
  const std::uint16_t port = host.announced_port();
  Game guest({"--connect=127.0.0.1:" + std::to_string(port)}, {}, Build::own);
  host.move(1, 1, 1);
  guest.move(1, 2, 1);
  host.move(2, 1, 2);
  guest.move(2, 2, 2);
  host.move(3, 3, 3);  // passes over the win at row 1, column 3
  guest.move(3, 2, 3);
  const test::Run hosted = host.finish();
  const test::Run joined = guest.finish();
  EXPECT_EQ(hosted.exit_code, kPlayedToTheEnd) << hosted.err;
  EXPECT_EQ(joined.exit_code, kPlayedToTheEnd) << joined.err;
  EXPECT_NE(hosted.out.find(" X | X | ~ \n---+---+---\n O | O | ~ \n---+---+---\n ~ | ~ | X \n"
                            "\nCoach: Your move misses a win: row 1, column 3 would have won.\n"
                            "Waiting for the opponent's move...\n"),
            std::string::npos)
      << hosted.out;
  EXPECT_EQ(hosted.out.find("Coach:"), hosted.out.rfind("Coach:"));  // one line only
  EXPECT_TRUE(hosted.out.ends_with("\nOpponent won.\n"));
  EXPECT_EQ(joined.out.find("Coach:"), std::string::npos);
  EXPECT_TRUE(joined.out.ends_with("\nYou won.\n"));
}

// A search of the coach's that outlasts the silence allowed (4 s against 2.25 s here) keeps
// the connection: heartbeats go out and come in while it runs, on both sides, and the move
// goes out once it is judged.
TEST(RealOpponents, TheCoachsLongSearchKeepsTheConnection) {
  Game host({"--host=127.0.0.1:0", "--coach", "--size=8", "--think=4"}, {kDivided});
  const std::uint16_t port = host.announced_port();
  Game guest({"--connect=127.0.0.1:" + std::to_string(port)}, {kDivided}, Build::own);
  host.move(1, 4, 4);
  guest.move(1, 1, 1);
  ASSERT_TRUE(host.wait_for("Enter row:   ", 2)) << host.out();
  host.end_input();
  const test::Run hosted = host.finish();
  EXPECT_EQ(hosted.exit_code, kInputEnded) << hosted.out << hosted.err;
  EXPECT_EQ(hosted.err, "");
  expect_network_failure(guest.finish(), "the opponent left the game");
}

// The guest learns a variant from the host's greeting: in misère the host, who makes the
// top row, loses on both sides. A guest that kept the usual rules would call it the host's
// win.
TEST(RealOpponents, TheGuestPlaysTheHostsVariant) {
  Game host({"--host=127.0.0.1:0", "--misere"});
  const std::uint16_t port = host.announced_port();
  Game guest({"--connect=127.0.0.1:" + std::to_string(port)}, {}, Build::own);
  ASSERT_TRUE(guest.wait_for("Joined the host's match: 3x3 board, 3 in a row loses.\n"))
      << guest.out();
  host.move(1, 1, 1);
  guest.move(1, 2, 1);
  host.move(2, 1, 2);
  guest.move(2, 2, 2);
  host.move(3, 1, 3);
  const test::Run hosted = host.finish();
  const test::Run joined = guest.finish();
  EXPECT_EQ(hosted.exit_code, kPlayedToTheEnd) << hosted.err;
  EXPECT_EQ(joined.exit_code, kPlayedToTheEnd) << joined.err;
  EXPECT_EQ(boards_in(hosted.out), boards_in(joined.out));
  EXPECT_TRUE(hosted.out.ends_with("\nOpponent won.\n")) << hosted.out;
  EXPECT_TRUE(joined.out.ends_with("\nYou won.\n")) << joined.out;
}

// The end of one side's input ends its game as it always does, and the other side learns
// that its opponent left, whichever side it was.
TEST(RealOpponents, OneSideEndingItsInputTellsTheOther) {
  for (const bool host_quits : {true, false}) {
    SCOPED_TRACE(host_quits ? "the host quits" : "the guest quits");
    Game host({"--host=127.0.0.1:0"}, {}, Build::own);
    const std::uint16_t port = host.announced_port();
    Game guest({"--connect=127.0.0.1:" + std::to_string(port)});
    ASSERT_TRUE(host.wait_for("Enter row:   "));
    if (!host_quits) {
      host.type("2\n2\n");
      ASSERT_TRUE(guest.wait_for("Enter row:   "));
    }
    Game& quitter = host_quits ? host : guest;
    Game& other = host_quits ? guest : host;
    quitter.end_input();
    const test::Run quit = quitter.finish();
    EXPECT_EQ(quit.exit_code, kInputEnded);
    EXPECT_TRUE(quit.out.ends_with("Enter row:   \nInput ended. Game abandoned.\n")) << quit.out;
    EXPECT_EQ(quit.err, "");
    expect_network_failure(other.finish(), "the opponent left the game");
  }
}

// ---------------------------------------------------------------------------------------
// Each side against a hostile peer once the game is under way.

enum class Side { host, guest };

// One thing the hostile peer does.
struct Step {
  enum Kind {
    send,     // sends `text`
    prompt,   // waits for the game's next row prompt
    type,     // types `text` at the game
    receive,  // expects `text` as the next line other than a heartbeat
    hang_up,  // closes the connection
  } kind;
  std::string text;
};

struct HostileCase {
  const char* name;
  std::vector<Step> against_host;  // the game hosts, the peer is its guest
  std::vector<Step> against_guest;
  std::string error;     // the game's line on standard error, after "tictactoe: "
  bool divided = false;  // the protocol's waits are shortened
};

// A real game playing `side` against a peer written here, once their greetings are
// exchanged; `game` and `peer` are set up for the steps.
struct Encounter {
  std::unique_ptr<Game> game;
  Socket peer;
  Socket listener;
};

// The match that the host offers: its options, its greeting (without the line break) and
// the guest's answer.
struct Offer {
  std::vector<std::string> options;
  std::string greeting;
  std::string answer;
};

const Offer kClassic{{}, "HELLO TICTACTOE 1 BOARD 3 GAMES 1", "HELLO TICTACTOE 1"};

// A `shell` line starts the game, as Game does, with the game built alongside the tests.
Encounter meet(Side side, bool divided, const std::string& shell = "",
               const Offer& offer = kClassic) {
  const std::vector<std::string> environment =
      divided ? std::vector<std::string>{kDivided} : std::vector<std::string>{};
  const Build build = shell.empty() ? Build::tested : Build::own;
  Encounter meeting;
  if (side == Side::host) {
    std::vector<std::string> args{"--host=127.0.0.1:0"};
    args.insert(args.end(), offer.options.begin(), offer.options.end());
    meeting.game = std::make_unique<Game>(args, environment, build, shell);
    meeting.peer = connect_to_loopback(meeting.game->announced_port());
    // The answer goes before the host's greeting is read: the host finds it waiting, and
    // its wait for it cannot run out (500 ms with the waits divided) however slow the test.
    meeting.peer.send_text(offer.answer + "\n");
    EXPECT_EQ(meeting.peer.read_line(), offer.greeting);
  } else {
    std::uint16_t port = 0;
    meeting.listener = listen_on_loopback(port);
    meeting.game = std::make_unique<Game>(
        std::vector<std::string>{"--connect=127.0.0.1:" + std::to_string(port)}, environment, build,
        shell);
    meeting.peer = accept_one(meeting.listener);
    meeting.peer.send_text(offer.greeting + "\n");
    EXPECT_EQ(meeting.peer.read_line(), offer.answer);
  }
  return meeting;
}

// The peer of `meeting` takes `steps`; the game's prompt for a move's first number is
// `first_prompt`.
void take_steps(Encounter& meeting, const std::vector<Step>& steps,
                const std::string& first_prompt = "Enter row:   ") {
  Game& game = *meeting.game;
  int prompts = 0;
  for (const Step& step : steps) {
    switch (step.kind) {
      case Step::send:
        meeting.peer.send_text(step.text);
        break;
      case Step::prompt:
        ASSERT_TRUE(game.wait_for(first_prompt, ++prompts)) << game.out();
        break;
      case Step::type:
        game.type(step.text);
        break;
      case Step::receive:
        EXPECT_EQ(meeting.peer.read_message(), step.text);
        break;
      case Step::hang_up:
        meeting.peer.close_now();
        break;
    }
  }
}

class HostilePeer : public testing::TestWithParam<HostileCase> {};

TEST_P(HostilePeer, EndsTheGameWithOneLine) {
  const HostileCase& c = GetParam();
  for (const Side side : {Side::host, Side::guest}) {
    SCOPED_TRACE(side == Side::host ? "against the host" : "against the guest");
    Encounter meeting = meet(side, c.divided);
    take_steps(meeting, side == Side::host ? c.against_host : c.against_guest);
    expect_network_failure(meeting.game->finish(), c.error);
  }
}

const Step kPrompt{Step::prompt, ""};
const Step kHangUp{Step::hang_up, ""};
Step send(std::string text) { return {Step::send, std::move(text)}; }
Step type(std::string text) { return {Step::type, std::move(text)}; }
Step receive(std::string text) { return {Step::receive, std::move(text)}; }

INSTANTIATE_TEST_SUITE_P(
    Network, HostilePeer,
    testing::Values(
        HostileCase{"Garbage",
                    {kPrompt, send(std::string(kMarker) + "\n")},
                    {send(std::string(kMarker) + "\n")},
                    "the opponent sent a line that is not part of the protocol"},
        HostileCase{"GreetingAgain",
                    {kPrompt, send("HELLO TICTACTOE 1\n")},
                    {send("HELLO TICTACTOE 1 BOARD 3 GAMES 1\n")},
                    "the opponent sent a line that is not part of the protocol"},
        HostileCase{"MegabyteLine",
                    {kPrompt, send(kMegabyteLine)},
                    {send(kMegabyteLine)},
                    "the opponent sent a line longer than 64 bytes"},
        // The CR of a CR LF is part of the line's 64 bytes: 63 and CR LF are one too many.
        HostileCase{"CarriageReturnCountsTowardTheLimit",
                    {kPrompt, send(std::string(63, 'A') + "\r\n")},
                    {send(std::string(63, 'A') + "\r\n")},
                    "the opponent sent a line longer than 64 bytes"},
        HostileCase{"MoveOutOfTurn",
                    {kPrompt, send("MOVE 2 2\n")},
                    {send("MOVE 1 1\n"), kPrompt, send("MOVE 2 2\n")},
                    "the opponent moved out of turn"},
        HostileCase{
            "MoveAheadOfTurnInTheSameWrite",
            {kPrompt, type("1\n1\n2\n2\n"), receive("MOVE 1 1"), send("MOVE 3 3\nMOVE 3 1\n")},
            {send("MOVE 1 1\n"), kPrompt, type("2\n2\n3\n3\n"), receive("MOVE 2 2"),
             send("MOVE 1 2\nMOVE 3 1\n")},
            "the opponent moved out of turn"},
        HostileCase{"MoveOutsideTheBoard",
                    {kPrompt, type("1\n1\n"), receive("MOVE 1 1"), send("MOVE 4 1\n")},
                    {send("MOVE 0 2\n")},
                    "the opponent moved outside the board"},
        HostileCase{
            "MoveOntoATakenCell",
            {kPrompt, type("1\n1\n"), receive("MOVE 1 1"), send("MOVE 1 1\n")},
            {send("MOVE 2 2\n"), kPrompt, type("1\n1\n"), receive("MOVE 1 1"), send("MOVE 2 2\n")},
            "the opponent moved onto a taken cell"},
        HostileCase{"HangsUp",
                    {kPrompt, kHangUp},
                    {send("MOVE 2 2\n"), kPrompt, kHangUp},
                    "the opponent left the game"},
        HostileCase{
            "SaysGoodbye", {kPrompt, send("BYE\n")}, {send("BYE\n")}, "the opponent left the game"},
        HostileCase{"FallsSilent",
                    {kPrompt},
                    {},
                    "the opponent has sent no line for 2250 milliseconds",
                    true}),
    test::CaseName{});

// ---------------------------------------------------------------------------------------
// A board other than 3x3, offered in version 2: the guest learns it from the greeting, and
// each side takes the moves on that board and refuses those outside it.

struct BoardCase {
  const char* name;
  Offer offer;
  std::string joined;   // the guest's line once it has joined
  std::string inside;   // a move on this board that the 3x3 board has no cell for
  std::string outside;  // a move just outside this board
};

class OfferedBoard : public testing::TestWithParam<BoardCase> {};

TEST_P(OfferedBoard, TakesMovesOnItsCellsAndRefusesOthers) {
  const BoardCase& c = GetParam();
  for (const Side side : {Side::host, Side::guest}) {
    SCOPED_TRACE(side == Side::host ? "against the host" : "against the guest");
    Encounter meeting = meet(side, false, "", c.offer);
    // The move after `inside` is the one refused: `inside` was taken.
    if (side == Side::host) {
      take_steps(meeting, {kPrompt, type("1\n1\n"), receive("MOVE 1 1"), send(c.inside), kPrompt,
                           type("1\n2\n"), receive("MOVE 1 2"), send(c.outside)});
    } else {
      take_steps(meeting,
                 {send(c.inside), kPrompt, type("1\n1\n"), receive("MOVE 1 1"), send(c.outside)});
    }
    const test::Run run = meeting.game->finish();
    expect_network_failure(run, "the opponent moved outside the board");
    if (side == Side::guest) {
      EXPECT_NE(run.out.find("\n" + c.joined + "\n"), std::string::npos) << run.out;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Network, OfferedBoard,
    testing::Values(BoardCase{"FourByFour",
                              {{"--size=4", "--line=3"},
                               "HELLO TICTACTOE 2 BOARD 4x4 LINE 3 GAMES 1",
                               "HELLO TICTACTOE 2"},
                              "Joined the host's match: 4x4 board, 3 in a row wins.",
                              "MOVE 4 4\n",
                              "MOVE 4 5\n"},
                    BoardCase{"ThreeByFive",
                              {{"--size=3x5", "--line=3"},
                               "HELLO TICTACTOE 2 BOARD 3x5 LINE 3 GAMES 1",
                               "HELLO TICTACTOE 2"},
                              "Joined the host's match: 3x5 board, 3 in a row wins.",
                              "MOVE 3 5\n",
                              "MOVE 4 1\n"},
                    BoardCase{"EightByEightMisere",
                              {{"--size=8", "--misere"},
                               "HELLO TICTACTOE 2 BOARD 8x8 LINE 5 GAMES 1 MISERE",
                               "HELLO TICTACTOE 2"},
                              "Joined the host's match: 8x8 board, 5 in a row loses.",
                              "MOVE 8 8\n",
                              "MOVE 9 8\n"}),
    test::CaseName{});

// ---------------------------------------------------------------------------------------
// A cube, offered in version 3: each move carries a layer, a row and a column, and each
// side checks all three against its own copy of the cube.

const Offer kCubeOffer{
    {"--size=3x3x3"}, "HELLO TICTACTOE 3 BOARD 3x3x3 LINE 3 GAMES 1", "HELLO TICTACTOE 3"};
const Step kLayerPrompt{Step::prompt, ""};  // the prompt for a layer, a cube move's first number

class HostileCubePeer : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileCubePeer, EndsTheGameWithOneLine) {
  const HostileCase& c = GetParam();
  for (const Side side : {Side::host, Side::guest}) {
    SCOPED_TRACE(side == Side::host ? "against the host" : "against the guest");
    Encounter meeting = meet(side, c.divided, "", kCubeOffer);
    take_steps(meeting, side == Side::host ? c.against_host : c.against_guest, "Enter layer:   ");
    const test::Run run = meeting.game->finish();
    expect_network_failure(run, c.error);
    if (side == Side::guest) {
      EXPECT_NE(run.out.find("\nJoined the host's match: 3x3x3 board, 3 in a row wins.\n"),
                std::string::npos)
          << run.out;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Network, HostileCubePeer,
    testing::Values(
        HostileCase{"LayerOutsideTheCube",
                    {kLayerPrompt, type("1\n1\n1\n"), receive("MOVE 1 1 1"), send("MOVE 4 1 1\n")},
                    {send("MOVE 0 2 2\n")},
                    "the opponent moved outside the board"},
        HostileCase{"ColumnOutsideTheCube",
                    {kLayerPrompt, type("3\n3\n3\n"), receive("MOVE 3 3 3"), send("MOVE 2 2 4\n")},
                    {send("MOVE 2 2 2\n"), kLayerPrompt, type("1\n1\n1\n"), receive("MOVE 1 1 1"),
                     send("MOVE 1 4 1\n")},
                    "the opponent moved outside the board"},
        HostileCase{"OntoATakenCellOfAnotherLayer",
                    {kLayerPrompt, type("2\n1\n3\n"), receive("MOVE 2 1 3"), send("MOVE 2 1 3\n")},
                    {send("MOVE 3 2 1\n"), kLayerPrompt, type("1\n2\n1\n"), receive("MOVE 1 2 1"),
                     send("MOVE 3 2 1\n")},
                    "the opponent moved onto a taken cell"},
        // A flat board's move, or one of four numbers, is no line of a cube's match.
        HostileCase{"FlatMoveOnACube",
                    {kLayerPrompt, type("1\n1\n1\n"), receive("MOVE 1 1 1"), send("MOVE 2 2\n")},
                    {send("MOVE 2 2\n")},
                    "the opponent sent a line that is not part of the protocol"},
        HostileCase{"FourNumbers",
                    {kLayerPrompt, send("MOVE 1 1 1 1\n")},
                    {send("MOVE 1 1 1 1\n")},
                    "the opponent sent a line that is not part of the protocol"},
        HostileCase{"OutOfTurn",
                    {kLayerPrompt, send("MOVE 2 2 2\n")},
                    {send("MOVE 1 1 1\n"), kLayerPrompt, send("MOVE 2 2 2\n")},
                    "the opponent moved out of turn"}),
    test::CaseName{});

// A flat board's match takes no cube's move: three numbers are no line of its protocol,
// as before cubes were offered.
TEST(HostilePeer, SendsACubesMoveOnAFlatBoard) {
  for (const Side side : {Side::host, Side::guest}) {
    SCOPED_TRACE(side == Side::host ? "against the host" : "against the guest");
    Encounter meeting = meet(side, false);
    take_steps(meeting, side == Side::host ? std::vector<Step>{kPrompt, send("MOVE 1 1 1\n")}
                                           : std::vector<Step>{send("MOVE 1 1 1\n")});
    expect_network_failure(meeting.game->finish(),
                           "the opponent sent a line that is not part of the protocol");
  }
}

// Enters a move on a cube at `game`, each number once its prompt is on screen: the game's
// `turn`th move at this keyboard.
void cube_move(Game& game, int turn, int layer, int row, int column) {
  for (const auto& [prompt, number] :
       {std::pair{"Enter layer:   ", layer}, std::pair{"Enter row:   ", row},
        std::pair{"Enter column:   ", column}}) {
    ASSERT_TRUE(game.wait_for(prompt, turn)) << game.out();
    game.type(std::to_string(number) + "\n");
  }
}

// Two games play a cube: the host wins down the space diagonal, through every layer, and
// both sides draw the same cube move by move and see opposite results.
TEST(RealOpponents, PlayACubeThroughItsLayers) {
  Game host({"--host=127.0.0.1:0", "--size=3x3x3"});
  const std::uint16_t port = host.announced_port();
  ASSERT_NE(port, 0);
  Game guest({"--connect=127.0.0.1:" + std::to_string(port)}, {}, Build::own);
  ASSERT_TRUE(guest.wait_for("Joined the host's match: 3x3x3 board, 3 in a row wins.\n"))
      << guest.out();
  cube_move(host, 1, 1, 1, 1);
  cube_move(guest, 1, 1, 1, 2);
  cube_move(host, 2, 2, 2, 2);
  cube_move(guest, 2, 3, 1, 1);
  cube_move(host, 3, 3, 3, 3);
  const test::Run hosted = host.finish();
  const test::Run joined = guest.finish();
  EXPECT_EQ(hosted.exit_code, kPlayedToTheEnd) << hosted.out << hosted.err;
  EXPECT_EQ(joined.exit_code, kPlayedToTheEnd) << joined.out << joined.err;
  EXPECT_EQ(hosted.err, "");
  EXPECT_EQ(joined.err, "");
  EXPECT_TRUE(hosted.out.ends_with("\nYou won.\n")) << hosted.out;
  EXPECT_TRUE(joined.out.ends_with("\nOpponent won.\n")) << joined.out;
  // The last cube as both sides draw it, its layers side by side.
  const std::string last =
      "    Layer 1     Layer 2     Layer 3\n"
      "   1   2   3   1   2   3   1   2   3\n"
      "1  X | O | ~   ~ | ~ | ~   O | ~ | ~ \n"
      "  ---+---+--- ---+---+--- ---+---+---\n"
      "2  ~ | ~ | ~   ~ | X | ~   ~ | ~ | ~ \n"
      "  ---+---+--- ---+---+--- ---+---+---\n"
      "3  ~ | ~ | ~   ~ | ~ | ~   ~ | ~ | X \n";
  EXPECT_NE(hosted.out.find(last), std::string::npos) << hosted.out;
  EXPECT_NE(joined.out.find(last), std::string::npos) << joined.out;
}

// ---------------------------------------------------------------------------------------
// The ultimate board, offered in version 4: each move is a row and a column of its grid,
// and each side checks it against its own copy of the rules, the small board that the
// last move sent the mover to included.

const Offer kUltimateOffer{
    {"--ultimate"}, "HELLO TICTACTOE 4 BOARD ULTIMATE GAMES 1", "HELLO TICTACTOE 4"};

class HostileUltimatePeer : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileUltimatePeer, EndsTheGameWithOneLine) {
  const HostileCase& c = GetParam();
  for (const Side side : {Side::host, Side::guest}) {
    SCOPED_TRACE(side == Side::host ? "against the host" : "against the guest");
    Encounter meeting = meet(side, c.divided, "", kUltimateOffer);
    take_steps(meeting, side == Side::host ? c.against_host : c.against_guest);
    const test::Run run = meeting.game->finish();
    expect_network_failure(run, c.error);
    if (side == Side::guest) {
      EXPECT_NE(
          run.out.find("\nJoined the host's match: Ultimate board, 3 small boards in a row win.\n"),
          std::string::npos)
          << run.out;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Network, HostileUltimatePeer,
    testing::Values(
        // The top-right cell of the top-left board sends the other side to the top-right
        // board: the middle one is not its to play. As guest, the middle cell of the top-right
        // board sends the host to the middle board, and the top-left one is refused.
        HostileCase{
            "IntoABoardItWasNotSentTo",
            {kPrompt, type("1\n3\n"), receive("MOVE 1 3"), send("MOVE 5 5\n")},
            {send("MOVE 1 3\n"), kPrompt, type("2\n8\n"), receive("MOVE 2 8"), send("MOVE 1 1\n")},
            "the opponent moved outside the small boards open to it"},
        HostileCase{"OffTheGrid",
                    {kPrompt, type("9\n9\n"), receive("MOVE 9 9"), send("MOVE 10 9\n")},
                    {send("MOVE 0 5\n")},
                    "the opponent moved outside the board"},
        HostileCase{
            "OntoATakenCell",
            {kPrompt, type("5\n5\n"), receive("MOVE 5 5"), send("MOVE 5 5\n")},
            {send("MOVE 5 5\n"), kPrompt, type("4\n4\n"), receive("MOVE 4 4"), send("MOVE 5 5\n")},
            "the opponent moved onto a taken cell"},
        HostileCase{"CubesMove",
                    {kPrompt, send("MOVE 1 1 1\n")},
                    {send("MOVE 1 1 1\n")},
                    "the opponent sent a line that is not part of the protocol"},
        HostileCase{"OutOfTurn",
                    {kPrompt, send("MOVE 1 1\n")},
                    {send("MOVE 1 1\n"), kPrompt, send("MOVE 2 2\n")},
                    "the opponent moved out of turn"}),
    test::CaseName{});

// Every drawing of the ultimate board's grid in a transcript, in order: its column numbers
// and the 17 lines below them.
std::vector<std::string> grids_in(const std::string& transcript) {
  const std::string heading = "   1   2   3   4   5   6   7   8   9\n";
  constexpr int kGridLines = 17;
  std::vector<std::string> grids;
  for (std::size_t at = transcript.find(heading); at != std::string::npos;
       at = transcript.find(heading, at + 1)) {
    std::size_t end = at + heading.size();
    for (int line = 0; line < kGridLines && end != std::string::npos; ++line) {
      end = transcript.find('\n', end);
      end = end == std::string::npos ? end : end + 1;
    }
    grids.push_back(transcript.substr(at, end == std::string::npos ? end : end - at));
  }
  return grids;
}

// Two games play the ultimate board to its end: X, the host, wins the top-left, the top and
// the top-right boards. On the way X wins a board that O then sends it back to, and moves
// freely; so does O, sent to closed boards. Both sides draw every grid alike and see
// opposite results.
TEST(RealOpponents, PlayTheUltimateBoardToAWin) {
  Game host({"--host=127.0.0.1:0", "--ultimate"});
  const std::uint16_t port = host.announced_port();
  ASSERT_NE(port, 0);
  Game guest({"--connect=127.0.0.1:" + std::to_string(port)}, {}, Build::own);
  ASSERT_TRUE(
      guest.wait_for("Joined the host's match: Ultimate board, 3 small boards in a row win.\n"))
      << guest.out();
  const std::array<std::array<int, 2>, 17> moves{{{3, 6},
                                                  {7, 8},
                                                  {3, 4},
                                                  {7, 2},
                                                  {3, 5},
                                                  {7, 5},
                                                  {3, 2},
                                                  {7, 4},
                                                  {3, 3},
                                                  {7, 7},
                                                  {3, 1},
                                                  {7, 1},
                                                  {1, 7},
                                                  {4, 2},
                                                  {1, 8},
                                                  {4, 7},
                                                  {1, 9}}};
  for (std::size_t i = 0; i < moves.size(); ++i) {
    Game& side = i % 2 == 0 ? host : guest;
    side.move(static_cast<int>(i / 2) + 1, moves[i][0], moves[i][1]);
  }
  const test::Run hosted = host.finish();
  const test::Run joined = guest.finish();
  EXPECT_EQ(hosted.exit_code, kPlayedToTheEnd) << hosted.out << hosted.err;
  EXPECT_EQ(joined.exit_code, kPlayedToTheEnd) << joined.out << joined.err;
  EXPECT_EQ(hosted.err, "");
  EXPECT_EQ(joined.err, "");
  EXPECT_TRUE(hosted.out.ends_with("\nYou won.\n")) << hosted.out;
  EXPECT_TRUE(joined.out.ends_with("\nOpponent won.\n")) << joined.out;
  const std::vector<std::string> grids = grids_in(hosted.out);
  EXPECT_EQ(grids.size(), 1 + moves.size()) << hosted.out;
  EXPECT_EQ(grids, grids_in(joined.out));
  ASSERT_FALSE(grids.empty());
  EXPECT_NE(grids.back().find("\n1  ~ | ~ | ~ # ~ | ~ | ~ # X | X | X \n"), std::string::npos)
      << grids.back();
  EXPECT_NE(grids.back().find("\n3  X | X | X # X | X | X # ~ | ~ | ~ \n"), std::string::npos)
      << grids.back();
}

// While its player thinks, a game tells the other side that it is still there; when its
// input ends, it says goodbye.
TEST(HostilePeer, HearsHeartbeatsAndAGoodbye) {
  Encounter meeting = meet(Side::host, true);
  ASSERT_TRUE(meeting.game->wait_for("Enter row:   "));
  EXPECT_EQ(meeting.peer.read_line(), "ALIVE");
  meeting.peer.send_text("ALIVE\n");
  meeting.game->end_input();
  EXPECT_EQ(meeting.peer.read_message(), "BYE");
  const test::Run run = meeting.game->finish();
  EXPECT_EQ(run.exit_code, kInputEnded);
  EXPECT_EQ(run.err, "");
}

// Silence is judged by whole lines: bytes that never make one do not keep a peer alive.
TEST(HostilePeer, TricklingBytesWithoutALineBreakIsSilence) {
  Encounter meeting = meet(Side::host, true);
  ASSERT_TRUE(meeting.game->wait_for("Enter row:   "));
  const int fd = meeting.peer.fd();
  std::thread trickle([fd] {
    // 30 bytes over 3 seconds: longer than the silence allowed, shorter than a line.
    for (int i = 0; i < 30 && ::send(fd, "A", 1, MSG_NOSIGNAL) == 1; ++i) {
      std::this_thread::sleep_for(100ms);
    }
  });
  const test::Run run = meeting.game->finish();
  trickle.join();
  expect_network_failure(run, "the opponent has sent no line for 2250 milliseconds");
}

// A game started with its standard input and error closed: its input ends at once, as
// at the end of a file, and it says goodbye; no connection takes the closed descriptors.
TEST(ClosedDescriptors, EndTheInputAndLeaveTheConnectionAlone) {
  for (const Side side : {Side::host, Side::guest}) {
    SCOPED_TRACE(side == Side::host ? "the host" : "the guest");
    Encounter meeting = meet(side, false, R"(exec "$0" "$@" <&- 2>&-)");
    if (side == Side::guest) {
      meeting.peer.send_text("MOVE 1 1\n");
    }
    EXPECT_EQ(meeting.peer.read_message(), "BYE");
    meeting.peer.close_now();
    const test::Run run = meeting.game->finish();
    EXPECT_EQ(run.exit_code, kInputEnded);
    EXPECT_TRUE(run.out.ends_with("Enter row:   \nInput ended. Game abandoned.\n")) << run.out;
  }
}

// A peer that keeps sending after the goodbye is waited for no longer than the farewell.
TEST(HostilePeer, KeepsNoGameWaitingAfterItsGoodbye) {
  Encounter meeting = meet(Side::host, true);
  ASSERT_TRUE(meeting.game->wait_for("Enter row:   "));
  meeting.game->end_input();
  ASSERT_EQ(meeting.peer.read_message(), "BYE");
  const int fd = meeting.peer.fd();
  std::thread flood([fd] {
    std::string lines;
    while (lines.size() < 64 * 1024) {
      lines += "ALIVE\n";
    }
    while (::send(fd, lines.data(), lines.size(), MSG_NOSIGNAL) > 0) {
    }
  });
  const test::Run run = meeting.game->finish();
  shutdown(fd, SHUT_RDWR);  // ends the flood if the game is still there
  flood.join();
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, kInputEnded);
  EXPECT_EQ(run.err, "");
}

// ---------------------------------------------------------------------------------------
// The guest against a host that does not greet as it should.

struct GreetingCase {
  const char* name;
  std::string greeting;  // what the host sends first
  bool hang_up;          // the host then closes
  std::string error;     // after "the host at 127.0.0.1 port N "
  // The protocol's waits are shortened: only where the guest's wait must run out. Elsewhere
  // the guest's 500 ms would run against how soon this test greets it.
  bool divided = false;
};

class HostileHost : public testing::TestWithParam<GreetingCase> {};

TEST_P(HostileHost, IsLeftWithOneLine) {
  const GreetingCase& c = GetParam();
  std::uint16_t port = 0;
  const Socket listener = listen_on_loopback(port);
  Game guest({"--connect=127.0.0.1:" + std::to_string(port)},
             c.divided ? std::vector<std::string>{kDivided} : std::vector<std::string>{});
  Socket host = accept_one(listener);
  host.send_text(c.greeting);
  if (c.hang_up) {
    host.close_now();
  }
  expect_network_failure(guest.finish(),
                         "the host at 127.0.0.1 port " + std::to_string(port) + " " + c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Network, HostileHost,
    testing::Values(
        GreetingCase{"Garbage", std::string(kMarker) + "\n", false,
                     "sent a line that is not a tictactoe greeting"},
        GreetingCase{"GuestsGreeting", "HELLO TICTACTOE 1\n", false, "sent a guest's greeting"},
        GreetingCase{"OtherVersion", "HELLO TICTACTOE 5 BOARD 3 GAMES 1\n", false,
                     "speaks protocol version 5; this game speaks versions 1 to 4"},
        GreetingCase{"VersionZero", "HELLO TICTACTOE 0\n", false,
                     "speaks protocol version 0; this game speaks versions 1 to 4"},
        // Version 4 offers the ultimate board alone, by its name.
        GreetingCase{"VersionFourOfAFlatBoard", "HELLO TICTACTOE 4 BOARD 9x9 LINE 3 GAMES 1\n",
                     false, "sent a line that is not a tictactoe greeting"},
        GreetingCase{"VersionFourMisere", "HELLO TICTACTOE 4 BOARD ULTIMATE GAMES 1 MISERE\n",
                     false, "sent a line that is not a tictactoe greeting"},
        GreetingCase{"VersionFourGuestsGreeting", "HELLO TICTACTOE 4\n", false,
                     "sent a guest's greeting"},
        GreetingCase{"UltimateOfNoGames", "HELLO TICTACTOE 4 BOARD ULTIMATE GAMES 0\n", false,
                     "offered a match this game cannot play (board ultimate, games 0)"},
        GreetingCase{"UltimateOfTooManyGames", "HELLO TICTACTOE 4 BOARD ULTIMATE GAMES 1001\n",
                     false, "offered a match this game cannot play (board ultimate, games 1001)"},
        // Version 3 offers cubes alone, in a form of its own.
        GreetingCase{"VersionThreeOfAFlatBoard", "HELLO TICTACTOE 3 BOARD 4x4 LINE 3 GAMES 1\n",
                     false, "sent a line that is not a tictactoe greeting"},
        GreetingCase{"VersionThreeGuestsGreeting", "HELLO TICTACTOE 3\n", false,
                     "sent a guest's greeting"},
        GreetingCase{"CubeSideTooLong", "HELLO TICTACTOE 3 BOARD 3x5x3 LINE 3 GAMES 1\n", false,
                     "offered a match this game cannot play (board 3x5x3, line 3, games 1)"},
        GreetingCase{"CubeOfTwoLayers", "HELLO TICTACTOE 3 BOARD 2x4x4 LINE 3 GAMES 1\n", false,
                     "offered a match this game cannot play (board 2x4x4, line 3, games 1)"},
        GreetingCase{"LineLongerThanTheCube",
                     "HELLO TICTACTOE 3 BOARD 3x3x3 LINE 4 GAMES 1 MISERE\n", false,
                     "offered a match this game cannot play (board 3x3x3, line 4, games 1)"},
        GreetingCase{"CubeOfThousands", "HELLO TICTACTOE 3 BOARD 9999x3x3 LINE 3 GAMES 9999\n",
                     false,
                     "offered a match this game cannot play (board 9999x3x3, line 3, games 9999)"},
        // Version 2 has a form of its own; the first version's is not one of its lines.
        GreetingCase{"VersionTwoInTheFirstForm", "HELLO TICTACTOE 2 BOARD 3 GAMES 1\n", false,
                     "sent a line that is not a tictactoe greeting"},
        GreetingCase{"VersionTwoGuestsGreeting", "HELLO TICTACTOE 2\n", false,
                     "sent a guest's greeting"},
        GreetingCase{"VersionTwoJunkAfter", "HELLO TICTACTOE 2 BOARD 4x4 LINE 3 GAMES 1 WIDE\n",
                     false, "sent a line that is not a tictactoe greeting"},
        GreetingCase{"SideTooShort", "HELLO TICTACTOE 2 BOARD 2x5 LINE 3 GAMES 1\n", false,
                     "offered a match this game cannot play (board 2x5, line 3, games 1)"},
        GreetingCase{"SideTooLong", "HELLO TICTACTOE 2 BOARD 4x9 LINE 4 GAMES 1\n", false,
                     "offered a match this game cannot play (board 4x9, line 4, games 1)"},
        GreetingCase{"SideOfThousands", "HELLO TICTACTOE 2 BOARD 9999x9999 LINE 3 GAMES 1\n", false,
                     "offered a match this game cannot play (board 9999x9999, line 3, games 1)"},
        GreetingCase{"LineLongerThanTheBoard", "HELLO TICTACTOE 2 BOARD 3x4 LINE 5 GAMES 1\n",
                     false, "offered a match this game cannot play (board 3x4, line 5, games 1)"},
        GreetingCase{"LineTooShort", "HELLO TICTACTOE 2 BOARD 5x5 LINE 2 GAMES 1\n", false,
                     "offered a match this game cannot play (board 5x5, line 2, games 1)"},
        GreetingCase{"VersionTwoNoGames", "HELLO TICTACTOE 2 BOARD 4x4 LINE 4 GAMES 0 MISERE\n",
                     false, "offered a match this game cannot play (board 4x4, line 4, games 0)"},
        GreetingCase{"VersionTwoTooManyGames", "HELLO TICTACTOE 2 BOARD 8x8 LINE 8 GAMES 1001\n",
                     false,
                     "offered a match this game cannot play (board 8x8, line 8, games 1001)"},
        GreetingCase{"OtherBoard", "HELLO TICTACTOE 1 BOARD 4 GAMES 1\n", false,
                     "offered a match this game cannot play (board 4, games 1)"},
        GreetingCase{"NoGames", "HELLO TICTACTOE 1 BOARD 3 GAMES 0\n", false,
                     "offered a match this game cannot play (board 3, games 0)"},
        GreetingCase{"TooManyGames", "HELLO TICTACTOE 1 BOARD 3 GAMES 1001\n", false,
                     "offered a match this game cannot play (board 3, games 1001)"},
        GreetingCase{"MegabyteLine", kMegabyteLine, false, "sent a line longer than 64 bytes"},
        GreetingCase{"HangsUp", "", true, "left the game"},
        GreetingCase{"Silent", "", false, "sent no greeting for 500 milliseconds", true}),
    test::CaseName{});

// ---------------------------------------------------------------------------------------
// The host while it waits: callers that are not a tictactoe game come and go.

// Waits until the host has closed `caller`; false when it keeps it open.
bool dropped(Socket& caller) {
  while (const auto line = caller.read_line()) {
    if (*line != "BYE" && !line->starts_with("HELLO TICTACTOE 1")) {
      return false;
    }
  }
  return true;
}

TEST(WaitingHost, DropsEveryBadCallerThenPlaysARealOpponent) {
  Game host({"--host=127.0.0.1:0"});
  const std::uint16_t port = host.announced_port();
  ASSERT_NE(port, 0);

  Socket silent = connect_to_loopback(port);  // stays until a game begins
  { Socket scanner = connect_to_loopback(port); }
  for (const std::string& words :
       {std::string(kMarker) + "\n", std::string("HELLO TICTACTOE 2\n"),
        std::string("HELLO TICTACTOE 1 BOARD 3 GAMES 1\n"),
        std::string("HELLO TICTACTOE 1 BOARD 0 GAMES 5\n"), std::string("BYE\n"), kMegabyteLine}) {
    Socket caller = connect_to_loopback(port);
    caller.send_text(words);
    EXPECT_TRUE(dropped(caller)) << words.substr(0, 40);
  }
  constexpr int kFlood = 50;
  {
    std::vector<Socket> flood;
    for (int i = 0; i < kFlood; ++i) {
      flood.push_back(connect_to_loopback(port));
    }
  }

  // Every caller so far has been dropped (the silent one is still waiting) before the
  // real opponent comes.
  ASSERT_TRUE(host.wait_for_error_lines(1 + 6 + kFlood)) << host.out();
  Game guest({"--connect=127.0.0.1:" + std::to_string(port)}, {}, Build::own);
  ASSERT_TRUE(host.wait_for("An opponent has joined.")) << host.out();
  EXPECT_TRUE(dropped(silent));
  // Nobody else can join once the game is under way.
  const Socket late(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address = loopback(port);
  EXPECT_NE(connect(late.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  host.move(1, 1, 1);
  guest.move(1, 2, 1);
  host.move(2, 1, 2);
  guest.move(2, 2, 2);
  host.move(3, 1, 3);
  const test::Run hosted = host.finish();
  const test::Run joined = guest.finish();
  EXPECT_EQ(hosted.exit_code, kPlayedToTheEnd) << hosted.err;
  EXPECT_EQ(joined.exit_code, kPlayedToTheEnd) << joined.err;
  EXPECT_TRUE(hosted.out.ends_with("\nYou won.\n"));
  EXPECT_TRUE(joined.out.ends_with("\nOpponent won.\n"));
  EXPECT_EQ(hosted.out.find(kMarker), std::string::npos);

  // One line for each caller that was dropped, saying why, and nothing they sent.
  const std::vector<std::string> reasons = drop_reasons(hosted.err);
  const auto times = [&reasons](const std::string& reason) {
    return std::count(reasons.begin(), reasons.end(), reason);
  };
  EXPECT_EQ(reasons.size(), 1 + 6 + kFlood + 1);
  EXPECT_EQ(times("it declined the match"), 1);
  EXPECT_EQ(times("it sent a line that is not a tictactoe greeting"), 1);
  EXPECT_EQ(times("it speaks protocol version 2; this game speaks version 1"), 1);
  EXPECT_EQ(times("it sent a host's greeting"), 2);
  EXPECT_EQ(times("it sent a line longer than 64 bytes"), 1);
  // The scanner, the flood and the silent caller: a flood that outruns the host's room for
  // waiting callers makes the oldest of them, the silent one perhaps, give way instead.
  EXPECT_EQ(times("it closed without a greeting") + times("it made way for a newer caller") +
                times("a game has begun"),
            1 + kFlood + 1);
  EXPECT_LE(times("a game has begun"), 1);
}

// The host of a variant offers it in version 2, and takes only a version 2 answer: a
// version 1 game refuses the greeting with a goodbye, and one that answers in version 1
// anyway is dropped too.
TEST(WaitingHost, OffersAVariantInVersionTwoOnly) {
  Game host({"--host=127.0.0.1:0", "--size=3x5", "--line=3", "--games=2"});
  const std::uint16_t port = host.announced_port();
  const std::string greeting = "HELLO TICTACTOE 2 BOARD 3x5 LINE 3 GAMES 2";
  for (const std::string& answer : {std::string("BYE\n"), std::string("HELLO TICTACTOE 1\n")}) {
    Socket caller = connect_to_loopback(port);
    EXPECT_EQ(caller.read_line(), greeting);
    caller.send_text(answer);
    EXPECT_TRUE(dropped(caller)) << answer;
  }
  ASSERT_TRUE(host.wait_for_error_lines(2)) << host.out();
  Socket guest = connect_to_loopback(port);
  EXPECT_EQ(guest.read_line(), greeting);
  guest.send_text("HELLO TICTACTOE 2\n");
  ASSERT_TRUE(host.wait_for("Enter row:   ")) << host.out();
  host.end_input();
  EXPECT_EQ(guest.read_message(), "BYE");
  guest.close_now();
  const test::Run run = host.finish();
  EXPECT_EQ(run.exit_code, kInputEnded) << run.err;
  EXPECT_EQ(drop_reasons(run.err),
            (std::vector<std::string>{"it declined the match",
                                      "it speaks protocol version 1; this game speaks version 2"}));
}

// The host of a cube offers it in version 3, and takes only a version 3 answer: a game of
// an older version refuses the greeting with a goodbye, and one that answers in its own
// version anyway is dropped too, saying which versions met.
TEST(WaitingHost, OffersACubeInVersionThreeOnly) {
  Game host({"--host=127.0.0.1:0", "--size=4x4x4", "--misere"});
  const std::uint16_t port = host.announced_port();
  const std::string greeting = "HELLO TICTACTOE 3 BOARD 4x4x4 LINE 4 GAMES 1 MISERE";
  for (const std::string& answer : {std::string("BYE\n"), std::string("HELLO TICTACTOE 2\n"),
                                    std::string("HELLO TICTACTOE 1\n")}) {
    Socket caller = connect_to_loopback(port);
    EXPECT_EQ(caller.read_line(), greeting);
    caller.send_text(answer);
    EXPECT_TRUE(dropped(caller)) << answer;
  }
  ASSERT_TRUE(host.wait_for_error_lines(3)) << host.out();
  Socket guest = connect_to_loopback(port);
  EXPECT_EQ(guest.read_line(), greeting);
  guest.send_text("HELLO TICTACTOE 3\n");
  ASSERT_TRUE(host.wait_for("Enter layer:   ")) << host.out();
  host.type("4\n4\n1\n");
  EXPECT_EQ(guest.read_message(), "MOVE 4 4 1");
  guest.send_text("MOVE 1 1 4\n");
  ASSERT_TRUE(host.wait_for("Enter layer:   ", 2)) << host.out();
  host.end_input();
  EXPECT_EQ(guest.read_message(), "BYE");
  guest.close_now();
  const test::Run run = host.finish();
  EXPECT_EQ(run.exit_code, kInputEnded) << run.err;
  EXPECT_EQ(drop_reasons(run.err),
            (std::vector<std::string>{"it declined the match",
                                      "it speaks protocol version 2; this game speaks version 3",
                                      "it speaks protocol version 1; this game speaks version 3"}));
}

// The host of the ultimate board offers it in version 4, and takes only a version 4
// answer: a game of an older version refuses the greeting with a goodbye, and one that
// answers in its own version anyway is dropped, saying which versions met.
TEST(WaitingHost, OffersTheUltimateBoardInVersionFourOnly) {
  Game host({"--host=127.0.0.1:0", "--ultimate", "--games=3"});
  const std::uint16_t port = host.announced_port();
  const std::string greeting = "HELLO TICTACTOE 4 BOARD ULTIMATE GAMES 3";
  for (const std::string& answer :
       {std::string("BYE\n"), std::string("HELLO TICTACTOE 3\n"),
        std::string("HELLO TICTACTOE 2\n"), std::string("HELLO TICTACTOE 1\n"),
        std::string("HELLO TICTACTOE 4 BOARD ULTIMATE GAMES 3\n")}) {
    Socket caller = connect_to_loopback(port);
    EXPECT_EQ(caller.read_line(), greeting);
    caller.send_text(answer);
    EXPECT_TRUE(dropped(caller)) << answer;
  }
  ASSERT_TRUE(host.wait_for_error_lines(5)) << host.out();
  Socket guest = connect_to_loopback(port);
  EXPECT_EQ(guest.read_line(), greeting);
  guest.send_text("HELLO TICTACTOE 4\n");
  ASSERT_TRUE(host.wait_for("Enter row:   ")) << host.out();
  host.type("1\n9\n");
  EXPECT_EQ(guest.read_message(), "MOVE 1 9");
  guest.send_text("MOVE 3 9\n");  // in the top-right board, where X's corner sent it
  ASSERT_TRUE(host.wait_for("Enter row:   ", 2)) << host.out();
  host.end_input();
  EXPECT_EQ(guest.read_message(), "BYE");
  guest.close_now();
  const test::Run run = host.finish();
  EXPECT_EQ(run.exit_code, kInputEnded) << run.err;
  EXPECT_EQ(drop_reasons(run.err),
            (std::vector<std::string>{"it declined the match",
                                      "it speaks protocol version 3; this game speaks version 4",
                                      "it speaks protocol version 2; this game speaks version 4",
                                      "it speaks protocol version 1; this game speaks version 4",
                                      "it sent a host's greeting"}));
}

// Idle callers by the hundred, at a host allowed few descriptors: the oldest give way to
// the newest, the host neither fails nor stops listening, and a real guest still plays.
TEST(WaitingHost, OutlastsAFloodOfIdleCallersWithFewDescriptors) {
  Game host({"--host=127.0.0.1:0"}, {}, Build::own, R"(ulimit -n 64 && exec "$0" "$@")");
  const std::uint16_t port = host.announced_port();
  ASSERT_NE(port, 0);
  constexpr int kIdle = 200;
  std::vector<Socket> idle;
  for (int i = 0; i < kIdle; ++i) {
    idle.push_back(connect_to_loopback(port));
  }
  Game guest({"--connect=127.0.0.1:" + std::to_string(port)}, {}, Build::own);
  ASSERT_TRUE(host.wait_for("An opponent has joined.")) << host.out();
  host.move(1, 1, 1);
  guest.move(1, 2, 1);
  host.move(2, 1, 2);
  guest.move(2, 2, 2);
  host.move(3, 1, 3);
  const test::Run hosted = host.finish();
  const test::Run joined = guest.finish();
  EXPECT_EQ(hosted.exit_code, kPlayedToTheEnd) << hosted.err;
  EXPECT_EQ(joined.exit_code, kPlayedToTheEnd) << joined.err;
  EXPECT_TRUE(hosted.out.ends_with("\nYou won.\n"));

  // Each idle caller was dropped once: to make way, for its silence, or at the start.
  const std::vector<std::string> reasons = drop_reasons(hosted.err);
  EXPECT_EQ(reasons.size(), kIdle);
  EXPECT_GT(std::count(reasons.begin(), reasons.end(), "it made way for a newer caller"), 0);
  for (const std::string& reason : reasons) {
    EXPECT_TRUE(reason == "it made way for a newer caller" || reason == "a game has begun" ||
                reason == "it sent no greeting for 10 seconds")
        << reason;
  }
}

// A host allowed very few descriptors either plays or says why it cannot, with status 4:
// it never waits in silence for a caller it could not take. Ten are enough to play.
TEST(WaitingHost, PlaysOrSaysWhyWithVeryFewDescriptors) {
#ifdef __SANITIZE_ADDRESS__
  // Out of descriptors, Asio gives up building its reactor part way, and the sanitizers'
  // own checks of that unwinding (inside Asio) need descriptors that are not there.
  GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
  for (const int limit : {6, 7, 8, 9, 10}) {
    SCOPED_TRACE("ulimit -n " + std::to_string(limit));
    Game host({"--host=127.0.0.1:0"}, {}, Build::own,
              "ulimit -n " + std::to_string(limit) + R"( && exec "$0" "$@")");
    if (!host.wait_for("Waiting for an opponent on port ")) {
      const test::Run run = host.finish();
      EXPECT_EQ(run.exit_code, kNetworkFailed);
      EXPECT_EQ(run.err, failure("cannot listen on port 0 of 127.0.0.1: Too many open files"));
      EXPECT_LT(limit, 10);
      continue;
    }
    Socket guest = connect_to_loopback(host.announced_port());
    if (guest.read_line() != "HELLO TICTACTOE 1 BOARD 3 GAMES 1") {
      const test::Run run = host.finish();
      EXPECT_EQ(run.exit_code, kNetworkFailed);
      EXPECT_EQ(run.err, failure("cannot take a caller: Too many open files"));
      EXPECT_LT(limit, 10);
      continue;
    }
    guest.send_text("HELLO TICTACTOE 1\n");
    ASSERT_TRUE(host.wait_for("Enter row:   ")) << host.out();
    host.end_input();
    EXPECT_EQ(guest.read_message(), "BYE");
    guest.close_now();
    const test::Run run = host.finish();
    EXPECT_EQ(run.exit_code, kInputEnded) << run.err;
    EXPECT_EQ(run.err, "");
  }
}

// Callers that reset their connections at once: each is named by its address while it has
// one, and as "a caller" once it has not.
TEST(WaitingHost, NamesACallerThatResetAtOnceWithoutAnAddress) {
  Game host({"--host=127.0.0.1:0"});
  const std::uint16_t port = host.announced_port();
  ASSERT_NE(port, 0);
  constexpr int kResets = 20;
  for (int i = 0; i < kResets; ++i) {
    Socket caller = connect_to_loopback(port);
    const linger reset{1, 0};
    setsockopt(caller.fd(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  }
  ASSERT_TRUE(host.wait_for_error_lines(kResets)) << host.out();
  Socket guest = connect_to_loopback(port);
  EXPECT_EQ(guest.read_line(), "HELLO TICTACTOE 1 BOARD 3 GAMES 1");
  guest.send_text("HELLO TICTACTOE 1\n");
  ASSERT_TRUE(host.wait_for("Enter row:   "));
  host.end_input();
  EXPECT_EQ(guest.read_message(), "BYE");
  guest.close_now();
  const test::Run run = host.finish();
  EXPECT_EQ(run.exit_code, kInputEnded);
  std::istringstream lines(run.err);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(drop_reasons(line + "\n") ==
                    std::vector<std::string>{"it closed without a greeting"} ||
                line == "tictactoe: dropped a caller: it closed without a greeting")
        << line;
  }
}

TEST(WaitingHost, DropsASilentCallerAfterTheGreetingTime) {
  Game host({"--host=127.0.0.1:0"}, {kDivided});
  const std::uint16_t port = host.announced_port();
  Socket silent = connect_to_loopback(port);
  EXPECT_TRUE(dropped(silent));
  Socket guest = connect_to_loopback(port);
  guest.send_text("HELLO TICTACTOE 1\n");  // waiting for the host, whose 500 ms then never end
  EXPECT_EQ(guest.read_line(), "HELLO TICTACTOE 1 BOARD 3 GAMES 1");
  ASSERT_TRUE(host.wait_for("Enter row:   "));
  host.end_input();
  const test::Run run = host.finish();
  EXPECT_EQ(run.exit_code, kInputEnded);
  EXPECT_EQ(drop_reasons(run.err),
            std::vector<std::string>{"it sent no greeting for 500 milliseconds"});
}

// ---------------------------------------------------------------------------------------
// What cannot be done at all.

TEST(NetworkErrors, APortInUseCannotBeListenedOn) {
  std::uint16_t port = 0;
  const Socket taken = listen_on_loopback(port);
  const test::Run run = test::run_game({"--host=127.0.0.1:" + std::to_string(port)}, "");
  expect_network_failure(run, "cannot listen on port " + std::to_string(port) +
                                  " of 127.0.0.1: Address already in use");
}

TEST(NetworkErrors, AHostThatIsNotThereCannotBeReached) {
  std::uint16_t port = 0;
  // Kept bound and not listening: the port stays refused, and no other test can take it.
  const Socket refusing = bind_on_loopback(port);
  const test::Run run = test::run_game({"--connect=127.0.0.1:" + std::to_string(port)}, "");
  expect_network_failure(
      run, "cannot reach 127.0.0.1 port " + std::to_string(port) + ": Connection refused");
}

// ---------------------------------------------------------------------------------------
// The network options, read.

struct EndpointCase {
  const char* name;
  std::vector<std::string> args;
  std::optional<Endpoint> host;
  std::optional<Endpoint> connect;
  std::string error;  // when the command line is wrong
};

CommandLine parse(std::vector<std::string> args) {
  args.insert(args.begin(), "tictactoe");
  std::vector<char*> argv;
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  return parse_command_line(static_cast<int>(args.size()), argv.data());
}

class NetworkOptions : public testing::TestWithParam<EndpointCase> {};

TEST_P(NetworkOptions, NameWhereToListenOrConnect) {
  const EndpointCase& c = GetParam();
  const CommandLine line = parse(c.args);
  EXPECT_EQ(line.error, c.error);
  ASSERT_EQ(line.action, c.error.empty() ? Action::play : Action::error);
  if (!c.error.empty()) {
    return;
  }
  for (const auto& [read, expected] :
       {std::pair{line.settings.host, c.host}, std::pair{line.settings.connect, c.connect}}) {
    ASSERT_EQ(read.has_value(), expected.has_value());
    if (read) {
      EXPECT_EQ(read->address, expected->address);
      EXPECT_EQ(read->port, expected->port);
    }
  }
}

const std::string kBadHost =
    "' for --host: expected PORT, ADDRESS:PORT or [ADDRESS]:PORT, port 0 to 65535";
const std::string kBadConnect =
    "' for --connect: expected HOST, HOST:PORT or [ADDRESS]:PORT, port 1 to 65535";

INSTANTIATE_TEST_SUITE_P(
    Network, NetworkOptions,
    testing::Values(
        EndpointCase{"HostDefault", {"--host"}, Endpoint{"", kDefaultPort}, {}, ""},
        EndpointCase{"HostPort", {"--host=4000"}, Endpoint{"", 4000}, {}, ""},
        EndpointCase{"HostAnyPort", {"--host=0"}, Endpoint{"", 0}, {}, ""},
        EndpointCase{
            "HostAddress", {"--host=127.0.0.1"}, Endpoint{"127.0.0.1", kDefaultPort}, {}, ""},
        EndpointCase{"HostAddressPort", {"--host=127.0.0.1:0"}, Endpoint{"127.0.0.1", 0}, {}, ""},
        EndpointCase{"HostIpv6Port", {"--host=[::1]:5"}, Endpoint{"::1", 5}, {}, ""},
        EndpointCase{"HostBareIpv6", {"--host=::1"}, Endpoint{"::1", kDefaultPort}, {}, ""},
        EndpointCase{"HostWithAMatch",
                     {"--host", "--games=3", "--coach"},
                     Endpoint{"", kDefaultPort},
                     {},
                     ""},
        EndpointCase{
            "HostPortTooLarge", {"--host=65536"}, {}, {}, "invalid value '65536" + kBadHost},
        EndpointCase{"HostBracketOpen", {"--host=[::1"}, {}, {}, "invalid value '[::1" + kBadHost},
        EndpointCase{
            "Connect", {"--connect=example.org"}, {}, Endpoint{"example.org", kDefaultPort}, ""},
        EndpointCase{"ConnectPort", {"--connect=h:65535"}, {}, Endpoint{"h", 65535}, ""},
        EndpointCase{"ConnectIpv6", {"--connect=[::1]:9"}, {}, Endpoint{"::1", 9}, ""},
        EndpointCase{"ConnectBareIpv6", {"--connect=::1"}, {}, Endpoint{"::1", kDefaultPort}, ""},
        EndpointCase{
            "ConnectPortZero", {"--connect=h:0"}, {}, {}, "invalid value 'h:0" + kBadConnect},
        EndpointCase{"ConnectNoHost", {"--connect="}, {}, {}, "invalid value '" + kBadConnect},
        EndpointCase{
            "ConnectNoValue", {"--connect"}, {}, {}, "option '--connect' requires a value"},
        EndpointCase{"BothSides",
                     {"--host", "--connect=h"},
                     {},
                     {},
                     "--host cannot be used with --connect: one side hosts, the other connects"},
        EndpointCase{"GuestSetsNoMatch",
                     {"--connect=h", "--games=2"},
                     {},
                     {},
                     "--connect cannot be used with --games: the host sets the match"},
        EndpointCase{"NoComputerLevel",
                     {"--host", "--level=easy"},
                     {},
                     {},
                     "--host cannot be used with --level: the opponent is a person"},
        EndpointCase{"NoFirst",
                     {"--connect=h", "--first=human"},
                     {},
                     {},
                     "--connect cannot be used with --first: the opponent is a person"},
        EndpointCase{"NoTwoPlayers",
                     {"--host", "--two-players"},
                     {},
                     {},
                     "--host cannot be used with --two-players"}),
    test::CaseName{});

// ---------------------------------------------------------------------------------------
// The player's input as the front ends hand it to the waits on the opponent, in process.

// A pipe whose read end stands for the player's input: polled beside the connection, or
// looked at between short steps as a Windows console is; ready on its `ready_on`th look
// when given, else once a byte waits in it.
class PipeInput : public InputWatch {
 public:
  explicit PipeInput(bool polled, int ready_on = 0) : polled_(polled), ready_on_(ready_on) {
    EXPECT_EQ(pipe(ends_.data()), 0);
  }
  PipeInput(const PipeInput&) = delete;
  PipeInput& operator=(const PipeInput&) = delete;
  PipeInput(PipeInput&&) = delete;
  PipeInput& operator=(PipeInput&&) = delete;
  ~PipeInput() override {
    for (const int end : ends_) {
      close(end);
    }
  }

  [[nodiscard]] int descriptor() const override { return polled_ ? ends_[0] : -1; }
  [[nodiscard]] bool ready() const override {
    ++looks_;
    return ready_on_ > 0 ? looks_ >= ready_on_ : waiting();
  }

  void type() const { ASSERT_EQ(write(ends_[1], "x", 1), 1); }
  // True while a byte typed waits to be read: nobody else read it.
  [[nodiscard]] bool waiting() const {
    pollfd end{ends_[0], POLLIN, 0};
    return poll(&end, 1, 0) == 1;
  }
  void take() const {
    char byte = 0;
    ASSERT_EQ(read(ends_[0], &byte, 1), 1);
  }
  [[nodiscard]] int looks() const { return looks_; }

 private:
  std::array<int, 2> ends_{-1, -1};
  bool polled_;
  int ready_on_;
  mutable int looks_ = 0;
};

// A host and its guest over loopback, each the other's peer.
struct PeerPair {
  std::optional<Peer> host;
  std::optional<Peer> guest;
};

PeerPair connected_pair() {
  Listener listener(Endpoint{"127.0.0.1", 0});
  PeerPair pair;
  std::thread accepting(
      [&listener, &pair] { pair.host = listener.accept(Terms{}, [](const std::string&) {}); });
  pair.guest = join(Endpoint{"127.0.0.1", listener.port()});
  accepting.join();
  return pair;
}

class WatchedInputs : public testing::TestWithParam<bool> {};

TEST_P(WatchedInputs, EndAWaitOnceTypedAndAreLeftUnread) {
  PeerPair pair = connected_pair();
  ASSERT_TRUE(pair.host && pair.guest);
  const PipeInput input(GetParam());
  input.type();
  const Clock::time_point until = Clock::now() + kPatience;
  pair.guest->wait_for_input(&input, until);
  EXPECT_LT(Clock::now(), until);
  EXPECT_TRUE(input.waiting());
  pair.host->wait_between_games(input);
  EXPECT_TRUE(input.waiting());
}

TEST_P(WatchedInputs, GoFirstAndTheMoveWaitsForTheNextWait) {
  PeerPair pair = connected_pair();
  ASSERT_TRUE(pair.host && pair.guest);
  const PipeInput input(GetParam());
  const FlatGame game(Variant{});
  pair.host->send_move(game, 5);
  input.type();
  EXPECT_EQ(pair.guest->receive_move_or_input(game, input), std::nullopt);
  input.take();
  EXPECT_EQ(pair.guest->receive_move_or_input(game, input), std::optional{5});
}

INSTANTIATE_TEST_SUITE_P(PolledOrStepped, WatchedInputs, testing::Bool());

// The peers speak cells of the game, both ways, every cell of the board; a move off the
// board reaches the other side as no cell.
TEST(PeerMoves, CarryCellsOfTheGame) {
  PeerPair pair = connected_pair();
  ASSERT_TRUE(pair.host && pair.guest);
  const FlatGame game(Variant{4, 5, 4, false});
  const PipeInput input(false);
  const int last = game.cells() - 1;
  for (int cell = 0; cell <= last; ++cell) {
    pair.host->send_move(game, cell);
    EXPECT_EQ(pair.guest->receive_move_or_input(game, input), std::optional{cell});
    pair.guest->send_move(game, last - cell);
    EXPECT_EQ(pair.host->receive_move(game), last - cell);
  }
  pair.host->send_move(FlatGame(Variant{5, 5, 4, false}), 20);  // MOVE 5 1
  EXPECT_EQ(pair.guest->receive_move(game), kNoCell);
}

TEST(UnpolledInput, IsLookedAtBetweenStepsUntilReady) {
  PeerPair pair = connected_pair();
  ASSERT_TRUE(pair.host && pair.guest);
  const PipeInput input(false, 3);
  const Clock::time_point until = Clock::now() + kPatience;
  pair.guest->wait_for_input(&input, until);
  EXPECT_LT(Clock::now(), until);
  EXPECT_EQ(input.looks(), 3);
}

// A pipe watched for its end while a host waits: the answers of ended() are `typed`'s.
class PipeEnd : public InputEnd {
 public:
  PipeEnd() { EXPECT_EQ(pipe(ends_.data()), 0); }
  PipeEnd(const PipeEnd&) = delete;
  PipeEnd& operator=(const PipeEnd&) = delete;
  PipeEnd(PipeEnd&&) = delete;
  PipeEnd& operator=(PipeEnd&&) = delete;
  ~PipeEnd() override {
    for (const int end : ends_) {
      if (end >= 0) {
        close(end);
      }
    }
  }

  [[nodiscard]] int descriptor() const override { return ends_[0]; }
  [[nodiscard]] bool ended(bool hung_up) override {
    asked.push_back(hung_up);
    return hung_up;
  }

  void type() const { ASSERT_EQ(write(ends_[1], "x", 1), 1); }
  void hang_up() {
    close(ends_[1]);
    ends_[1] = -1;
  }

  std::vector<bool> asked;  // hung_up, each time ended() was asked

 private:
  std::array<int, 2> ends_{-1, -1};
};

TEST(WaitingHost, StopsWhenItsInputEnds) {
  Listener listener(Endpoint{"127.0.0.1", 0});
  PipeEnd input;
  input.hang_up();
  EXPECT_FALSE(listener
                   .accept(
                       Terms{}, [](const std::string&) {}, &input)
                   .has_value());
  EXPECT_EQ(input.asked, std::vector<bool>{true});
}

TEST(WaitingHost, LeavesTypedInputAndWatchesItNoMore) {
  Listener listener(Endpoint{"127.0.0.1", 0});
  PipeEnd input;
  input.type();
  std::optional<Peer> host;
  std::thread accepting([&listener, &host, &input] {
    host = listener.accept(
        Terms{}, [](const std::string&) {}, &input);
  });
  const Peer guest = join(Endpoint{"127.0.0.1", listener.port()});
  accepting.join();
  EXPECT_TRUE(host.has_value());
  EXPECT_EQ(input.asked, std::vector<bool>{false});
}

TEST(WaitingHost, WatchesTheEndOfATerminalOnly) {
  std::array<int, 2> ends{};
  ASSERT_EQ(pipe(ends.data()), 0);
  EXPECT_EQ(TerminalEnd(ends[0]).descriptor(), -1);
  EXPECT_EQ(TerminalEnd(-1).descriptor(), -1);
  for (const int end : ends) {
    close(end);
  }
}

}  // namespace
}  // namespace ttt
