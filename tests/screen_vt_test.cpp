// The full screen as VT sequences, as the Windows console gets it: the painted canvas
// turned into one string per frame, with colours or without, and the request for a larger
// window.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "match.hpp"
#include "screen_canvas.hpp"
#include "screen_vt.hpp"

namespace ttt::screen {
namespace {

// The frame of `match` in a window of `lines` by `columns`, the cursor on (row, column).
std::string frame_of(const Match& match, int lines, int columns, bool colour, int row = 0,
                     int column = 0) {
  Canvas canvas(lines, columns);
  paint(canvas, match, View{row, column, "", ""}, colour);
  return vt_frame(canvas);
}

// A match against the computer with `moves` placed in turn, X first.
Match played(const std::vector<std::pair<int, int>>& moves) {
  Match match(MatchSetup{}, 1);
  for (const auto& [row, column] : moves) {
    match.place(row, column);
  }
  return match;
}

TEST(VtFrame, WritesEachLineWithItsLooksAndClearsTheRest) {
  Canvas canvas(3, 8);
  canvas.put_text(0, 0, "ab");
  canvas.put_char(0, 3, 'X', Style{.bold = true, .colours = kXColours});
  canvas.put_text(2, 1, "  ", Style{.reverse = true});
  canvas.put_text(2, 6, "cdef");  // cut at the right edge: the line is full
  EXPECT_EQ(vt_frame(canvas),
            "\x1b[1;1Hab \x1b[0;1;31mX\x1b[0m\x1b[K"
            "\x1b[2;1H\x1b[K"
            "\x1b[3;1H \x1b[0;7m  \x1b[0m   cd");
}

// Text that is not ASCII goes out in UTF-8, a wide character once for its two columns, a
// mark after the character it is on; a line filled to its end is not cleared.
TEST(VtFrame, WritesTextInUtf8AWideCharacterOnce) {
  Canvas canvas(2, 8);
  canvas.put_text(0, 0, "\xe4\xb8\xad\xc3\xa9\xf0\x9f\x98\x80");
  canvas.put_text(0, 5, "e\xcc\x81", Style{.bold = true});
  canvas.put_text(1, 5, "a\xe4\xb8\xad", Style{.reverse = true});
  EXPECT_EQ(vt_frame(canvas),
            "\x1b[1;1H\xe4\xb8\xad\xc3\xa9\xf0\x9f\x98\x80\x1b[0;1me\xcc\x81\x1b[0m\x1b[K"
            "\x1b[2;1H     \x1b[0;7ma\xe4\xb8\xad\x1b[0m");
}

// The console's cells: a wide character in two, flagged as its leading and trailing halves;
// one past the Basic Multilingual Plane as U+FFFD in each of its columns; its look on both.
TEST(ConsoleCells, FillTwoCellsForAWideCharacter) {
  Canvas canvas(1, 7);
  canvas.put_text(0, 0, "a\xe4\xb8\xad\xf0\x9f\x98\x80\xc3\xa9");
  canvas.put_text(0, 6, "e\xcc\x81", Style{.bold = true});
  constexpr std::uint16_t kPlain = 0x07;
  EXPECT_EQ(console_cells(canvas, kPlain), (std::vector<ConsoleCell>{{u'a', kPlain},
                                                                     {u'\u4E2D', kPlain | 0x0100},
                                                                     {u'\u4E2D', kPlain | 0x0200},
                                                                     {u'\uFFFD', kPlain},
                                                                     {u'\uFFFD', kPlain},
                                                                     {u'\u00E9', kPlain},
                                                                     {u'e', 0x0F}}));
}

// The smallest window of the usual board: the column numbers on top, the row numbers
// left, the frame, the cursor reversed, the computer's last move underlined, the status
// bold, the blank message line, the coach's empty line and the legend.
TEST(VtFrame, DrawsASmallBoardExactly) {
  const Match match = played({{1, 1}, {0, 0}});
  EXPECT_EQ(frame_of(match, 12, 16, true, 2, 1),
            "\x1b[1;1H     1   2   3\x1b[K"
            "\x1b[2;1H   +---+---+---+"
            "\x1b[3;1H 1 | \x1b[0;1;4;36mO\x1b[0m |   |   |"
            "\x1b[4;1H   +---+---+---+"
            "\x1b[5;1H 2 |   | \x1b[0;1;31mX\x1b[0m |   |"
            "\x1b[6;1H   +---+---+---+"
            "\x1b[7;1H 3 |   |\x1b[0;7m   \x1b[0m|   |"
            "\x1b[8;1H   +---+---+---+"
            "\x1b[9;1H\x1b[0;1mYour move as X\x1b[0m\x1b[K"
            "\x1b[10;1H\x1b[0;1mLevel: perfect\x1b[0m\x1b[K"
            "\x1b[11;1H\x1b[K"
            "\x1b[12;1Hhjkl 1-9 u ? q\x1b[K");
}

// The line of the board's first row, in the frame `frame` of the smallest window.
std::string first_row(const std::string& frame) {
  const std::size_t begin = frame.find("\x1b[3;1H");
  return frame.substr(begin, frame.find("\x1b[4;1H") - begin);
}

struct LooksCase {
  const char* name;
  std::vector<std::pair<int, int>> moves;
  bool colour;
  std::string first_row;
};

class BoardLooks : public testing::TestWithParam<LooksCase> {};

TEST_P(BoardLooks, FollowColoursOrTheirAbsence) {
  const LooksCase& c = GetParam();
  EXPECT_EQ(first_row(frame_of(played(c.moves), 12, 16, c.colour, 2, 2)), c.first_row);
}

const std::vector<std::pair<int, int>> kTopRowWon{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}};

INSTANTIATE_TEST_SUITE_P(
    Looks, BoardLooks,
    testing::Values(
        LooksCase{"MarksInTheirColours",
                  {{0, 0}, {0, 1}},
                  true,
                  "\x1b[3;1H 1 | \x1b[0;1;31mX\x1b[0m | \x1b[0;1;4;36mO\x1b[0m |   |"},
        LooksCase{"MarksWithoutColours",
                  {{0, 0}, {0, 1}},
                  false,
                  "\x1b[3;1H 1 | \x1b[0;1mX\x1b[0m | \x1b[0;1;4mO\x1b[0m |   |"},
        LooksCase{"WinningLineInColour", kTopRowWon, true,
                  "\x1b[3;1H 1 |\x1b[0;1;30;42m X \x1b[0m|\x1b[0;1;30;42m X \x1b[0m|"
                  "\x1b[0;1;30;42m X \x1b[0m|"},
        LooksCase{
            "WinningLineUnderlined", kTopRowWon, false,
            "\x1b[3;1H 1 |\x1b[0;1;4m X \x1b[0m|\x1b[0;1;4m X \x1b[0m|\x1b[0;1;4m X \x1b[0m|"}),
    [](const testing::TestParamInfo<LooksCase>& tested) { return tested.param.name; });

// A window too small for the board: the request for a larger one, bold, and the rest of
// each line cleared; no board.
TEST(VtFrame, AsksForALargerWindow) {
  EXPECT_EQ(frame_of(played({}), 3, 24, true),
            "\x1b[1;1H\x1b[0;1mToo small: 16 by 12.\x1b[0m\x1b[K"
            "\x1b[2;1H\x1b[K"
            "\x1b[3;1H\x1b[K");
}

struct AttributesCase {
  const char* name;
  Style style;
  std::uint16_t plain;  // the console's own colours
  std::uint16_t attributes;
};

class ConsoleAttributes : public testing::TestWithParam<AttributesCase> {};

TEST_P(ConsoleAttributes, ShowEachLookWithTheConsolesColours) {
  const AttributesCase& c = GetParam();
  EXPECT_EQ(console_attributes(c.style, c.plain), c.attributes);
}

// The console's colours: 0x07 grey on black, 0x1E yellow on blue; 0x08 bright, 0x8000
// underlined.
INSTANTIATE_TEST_SUITE_P(
    Looks, ConsoleAttributes,
    testing::Values(AttributesCase{"Plain", Style{}, 0x07, 0x07},
                    AttributesCase{"PlainKeepsTheConsolesColours", Style{}, 0x1E, 0x1E},
                    AttributesCase{"Bold", Style{.bold = true}, 0x07, 0x0F},
                    AttributesCase{"Underlined", Style{.underline = true}, 0x07, 0x8007},
                    AttributesCase{"ReverseSwapsTheColours", Style{.reverse = true}, 0x1E, 0xE1},
                    AttributesCase{"XRedOnTheBackground", Style{.bold = true, .colours = kXColours},
                                   0x1E, 0x1C},
                    AttributesCase{"OCyan", Style{.colours = kOColours}, 0x07, 0x03},
                    AttributesCase{"OLastMove",
                                   Style{.bold = true, .underline = true, .colours = kOColours},
                                   0x07, 0x800B},
                    AttributesCase{"WinningBlackOnGreen",
                                   Style{.bold = true, .colours = kWinningColours}, 0x1E, 0x28},
                    AttributesCase{"TheConsolesOwnFlagsDropped", Style{}, 0x4007, 0x07}),
    [](const testing::TestParamInfo<AttributesCase>& tested) { return tested.param.name; });

}  // namespace
}  // namespace ttt::screen
