// The full screen's canvas: text of any kind written a column a cell, wide characters over
// two, marks on the character before them, and every cut made between characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_canvas.hpp"
#include "support.hpp"
#include "utf8.hpp"

namespace ttt::screen {
namespace {

using Cells = std::vector<std::string>;

// Line `y` of `canvas` a cell at a time: each character in UTF-8 with the marks on it, and
// an empty string for the right half of a wide character.
Cells cells_of(const Canvas& canvas, int y = 0) {
  Cells cells;
  for (int x = 0; x < canvas.columns(); ++x) {
    const Canvas::Cell& cell = canvas.at(y, x);
    std::string shown;
    if (!cell.right_half) {
      utf8::append(shown, cell.character);
      for (const char32_t mark : cell.marks) {
        if (mark != 0) {
          utf8::append(shown, mark);
        }
      }
    }
    cells.push_back(shown);
  }
  return cells;
}

struct TextCase {
  const char* name;
  std::string text;
  int x;        // where it is written
  int columns;  // of the one-line canvas
  Cells cells;
};

class CanvasText : public testing::TestWithParam<TextCase> {};

TEST_P(CanvasText, TakesAColumnACellAndCutsBetweenCharacters) {
  const TextCase& c = GetParam();
  Canvas canvas(1, c.columns);
  canvas.put_text(0, c.x, c.text);
  EXPECT_EQ(cells_of(canvas), c.cells);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CanvasText,
    testing::Values(
        TextCase{"Ascii", "ab", 1, 4, {" ", "a", "b", " "}},
        TextCase{"AccentedLatin",
                 "J\xc3\xa9r\xc3\xb4me",
                 0,
                 6,
                 {"J", "\xc3\xa9", "r", "\xc3\xb4", "m", "e"}},
        TextCase{"CjkTwoColumns",
                 "\xe4\xb8\xad\xe6\x96\x87",
                 0,
                 5,
                 {"\xe4\xb8\xad", "", "\xe6\x96\x87", "", " "}},
        TextCase{"EmojiOutsideTheBasicPlane",
                 "\xf0\x9f\x98\x80!",
                 0,
                 4,
                 {"\xf0\x9f\x98\x80", "", "!", " "}},
        TextCase{"CombiningMarkOnTheCharacterBefore", "e\xcc\x81x", 0, 3, {"e\xcc\x81", "x", " "}},
        TextCase{"MarksPastTwoLeftOut",
                 "a\xcc\x81\xcc\x82\xcc\x83"
                 "b",
                 0,
                 2,
                 {"a\xcc\x81\xcc\x82", "b"}},
        TextCase{"MarkWithNothingBeforeItLeftOut",
                 "\xcc\x81"
                 "a",
                 0,
                 2,
                 {"a", " "}},
        TextCase{"MarkOnAWideCharacter",
                 "\xe4\xb8\xad\xcc\x81"
                 "a",
                 0,
                 3,
                 {"\xe4\xb8\xad\xcc\x81", "", "a"}},
        TextCase{"JoinersAndVariationSelectorsLeftOut",
                 "a\xe2\x80\x8d"
                 "b\xef\xb8\x8f"
                 "c",
                 0,
                 3,
                 {"a", "b", "c"}},
        TextCase{"CutAtTheRightEdgeThroughAWideCharacter", "a\xe4\xb8\xad", 0, 2, {"a", " "}},
        TextCase{"WideCharacterInTheLastTwoColumns",
                 "ab\xe4\xb8\xad",
                 0,
                 4,
                 {"a", "b", "\xe4\xb8\xad", ""}},
        TextCase{"MarkAfterTheLastColumnKept",
                 "ae\xcc\x81"
                 "z",
                 0,
                 2,
                 {"a", "e\xcc\x81"}},
        TextCase{"CutAtTheLeftEdgeThroughAWideCharacter",
                 "\xe4\xb8\xad"
                 "b",
                 -1,
                 3,
                 {" ", "b", " "}},
        TextCase{"IllFormedBytesReplacedEach",
                 "a\xff\xe4\xb8",
                 0,
                 4,
                 {"a", "\xef\xbf\xbd", "\xef\xbf\xbd", "\xef\xbf\xbd"}},
        TextCase{"SurrogateReplaced",
                 "\xed\xa0\x80",
                 0,
                 3,
                 {"\xef\xbf\xbd", "\xef\xbf\xbd", "\xef\xbf\xbd"}},
        TextCase{"ControlsReplaced",
                 "\x1b[\xc2\x9b"
                 "1",
                 0,
                 4,
                 {"\xef\xbf\xbd", "[", "\xef\xbf\xbd", "1"}}),
    test::CaseName());

struct OverwriteCase {
  const char* name;
  std::string first;
  int x;
  char32_t over;
  Cells cells;
};

class CanvasOverwrite : public testing::TestWithParam<OverwriteCase> {};

// A character written over half of a wide character leaves a space in its other half.
TEST_P(CanvasOverwrite, LeavesNoHalfOfAWideCharacterAlone) {
  const OverwriteCase& c = GetParam();
  Canvas canvas(1, 4);
  canvas.put_text(0, 0, c.first);
  EXPECT_TRUE(canvas.put_char(0, c.x, c.over));
  EXPECT_EQ(cells_of(canvas), c.cells);
}

INSTANTIATE_TEST_SUITE_P(
    Overwrites, CanvasOverwrite,
    testing::Values(
        OverwriteCase{
            "RightHalf", "\xe4\xb8\xad\xe6\x96\x87", 1, U'x', {" ", "x", "\xe6\x96\x87", ""}},
        OverwriteCase{
            "LeftHalf", "\xe4\xb8\xad\xe6\x96\x87", 2, U'y', {"\xe4\xb8\xad", "", "y", " "}},
        OverwriteCase{"WideAcrossTwoWide",
                      "\xe4\xb8\xad\xe6\x96\x87",
                      1,
                      U'\u5B57',
                      {" ", "\xe5\xad\x97", "", " "}},
        OverwriteCase{"WideOverNarrow", "abcd", 1, U'\u5B57', {"a", "\xe5\xad\x97", "", "d"}}),
    test::CaseName());

TEST(CanvasChar, RefusesWhatDoesNotFitWholeOrTakesNoColumn) {
  Canvas canvas(2, 3);
  EXPECT_FALSE(canvas.put_char(0, 2, U'\u4E2D'));  // its right half would be off the edge
  EXPECT_FALSE(canvas.put_char(0, 0, U'\u0301'));
  EXPECT_FALSE(canvas.put_char(2, 0, U'a'));
  EXPECT_FALSE(canvas.put_char(0, -1, U'a'));
  EXPECT_EQ(cells_of(canvas), (Cells{" ", " ", " "}));
  const Style bold{.bold = true};
  EXPECT_TRUE(canvas.put_char(1, 1, U'\u4E2D', bold));
  EXPECT_EQ(cells_of(canvas, 1), (Cells{" ", "\xe4\xb8\xad", ""}));
  EXPECT_EQ(canvas.at(1, 2).style, bold);  // both halves drawn alike
  EXPECT_FALSE(canvas.at(1, 2).blank());
}

}  // namespace
}  // namespace ttt::screen
