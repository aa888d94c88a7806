/*
 * Checks how numbers are read from a stream and how the screen is cleared, with string streams in
 * place of a terminal. The table drives several reads on one stream, so each case also shows where
 * a read leaves the next one to start.
 */
#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "console.hpp"
#include "support.hpp"

namespace ttt {
namespace {

struct Expected {
  ReadStatus status;
  int value;
};

struct ReadCase {
  const char* name;
  std::string input;
  std::vector<Expected> reads;  // the reads made one after another
  std::string left;             // what stays unread after them
};

class ReadNumber : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadNumber, ReadsWholeNumbersAndStopsWhereTheyEnd) {
  const ReadCase& c = GetParam();
  std::istringstream in(c.input);
  for (std::size_t i = 0; i < c.reads.size(); ++i) {
    const NumberRead read = read_number(in);
    EXPECT_EQ(read.status, c.reads[i].status) << "read " << i;
    // The value matters only with a number; the 0 beside the other statuses in the table is a
    // filler.
    if (read.status == ReadStatus::number) {
      EXPECT_EQ(read.value, c.reads[i].value) << "read " << i;
    }
  }
  // Stream buffer iterators skip no blanks and ignore the stream's state, so even a lone newline
  // shows up here after a read has met the end.
  const std::string left{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(left, c.left);
}

constexpr auto kNumber = ReadStatus::number;
constexpr auto kInvalid = ReadStatus::invalid;
constexpr auto kEnded = ReadStatus::ended;

// A number leaves what follows it: "12ab" gives 12 and keeps "ab". An invalid read takes the rest
// of its line, newline included: after 32768 the 1 beside it is gone, and the next read gives 2.
// The NUL case passes its length, 5, since a plain literal would end at the first byte.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ReadNumber,
    testing::Values(
        ReadCase{"Plain", "2\n", {{kNumber, 2}}, "\n"},
        ReadCase{"BlanksAndEmptyLinesFirst", " \t\r\n\n\v\f 3\n", {{kNumber, 3}}, "\n"},
        ReadCase{"TwoOnOneLine", "1 3\n", {{kNumber, 1}, {kNumber, 3}}, "\n"},
        ReadCase{"CarriageReturnLines", "1\r\n2\r\n", {{kNumber, 1}, {kNumber, 2}}, "\r\n"},
        ReadCase{"Signs", "+2 -7 -0", {{kNumber, 2}, {kNumber, -7}, {kNumber, 0}}, ""},
        ReadCase{"StopsAtTheFirstOtherCharacter", "12ab\n", {{kNumber, 12}}, "ab\n"},
        ReadCase{"OutOfRangeForTheGameIsStillANumber", "9 1\n", {{kNumber, 9}}, " 1\n"},
        ReadCase{"LeadingZeros", "0000000000000000000003\n", {{kNumber, 3}}, "\n"},
        ReadCase{"SixteenBitLimits", "32767 -32768\n", {{kNumber, 32767}, {kNumber, -32768}}, "\n"},
        ReadCase{"TooLargeDropsTheLine", "32768 1\n2\n", {{kInvalid, 0}, {kNumber, 2}}, "\n"},
        ReadCase{"TooSmallDropsTheLine", "-32769\n", {{kInvalid, 0}}, ""},
        ReadCase{"HugeNumber", std::string(5000, '9') + "\n1", {{kInvalid, 0}, {kNumber, 1}}, ""},
        ReadCase{"WordDropsTheLine", "two 2\n3\n", {{kInvalid, 0}, {kNumber, 3}}, "\n"},
        ReadCase{"LoneSign", "- 1\n+\n2", {{kInvalid, 0}, {kInvalid, 0}, {kNumber, 2}}, ""},
        ReadCase{"NulByte", std::string("\0 1\n2", 5), {{kInvalid, 0}, {kNumber, 2}}, ""},
        ReadCase{"HighByte", "\xff\xfe\n1", {{kInvalid, 0}, {kNumber, 1}}, ""},
        ReadCase{"NumberAtTheVeryEnd", "3", {{kNumber, 3}, {kEnded, 0}}, ""},
        ReadCase{"NothingLeft", "", {{kEnded, 0}, {kEnded, 0}}, ""},
        ReadCase{"OnlyBlanks", " \n\t\n", {{kEnded, 0}}, ""},
        ReadCase{"WordAtTheEnd", "abc", {{kInvalid, 0}, {kEnded, 0}}, ""}),
    test::CaseName());

// Holds what is written until the stream is flushed, as a terminal's buffer would.
class HeldOutput : public std::streambuf {
 public:
  // Room for 256 characters; there is no overflow(), so a longer text would make the stream fail
  // instead of reaching `flushed`.
  HeldOutput() { setp(held_.data(), held_.data() + held_.size()); }
  std::string flushed;

 protected:
  int sync() override {
    flushed.append(pbase(), pptr());
    // Empties the buffer, or the next flush would append the same text again.
    setp(held_.data(), held_.data() + held_.size());
    return 0;
  }

 private:
  std::array<char, 256> held_{};
};

TEST(ReadNumber, FlushesTheTiedStreamBeforeReading) {
  HeldOutput screen;
  std::ostream prompt(&screen);
  std::istringstream in("1\n");
  // An input stream flushes the stream tied to it before it reads, which ends in sync() above.
  in.tie(&prompt);
  prompt << "Enter row:   ";
  // Shows that the prompt is still held, so that its arrival below can only come from the read.
  ASSERT_EQ(screen.flushed, "");
  ASSERT_EQ(read_number(in).status, ReadStatus::number);
  EXPECT_EQ(screen.flushed, "Enter row:   ");
}

TEST(ClearScreen, WritesTheSequenceOnlyToATerminal) {
  std::ostringstream terminal;
  clear_screen(terminal, true);
  // Cursor to the top left, then erase the screen, then the lines scrolled off it.
  EXPECT_EQ(terminal.str(), "\x1b[H\x1b[2J\x1b[3J");

  std::ostringstream pipe;
  clear_screen(pipe, false);
  EXPECT_EQ(pipe.str(), "");
}

}  // namespace
}  // namespace ttt
