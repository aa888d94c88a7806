// What the manual, --help and the README tell of the full screen's keys: the same, and
// what the game does.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support.hpp"

namespace ttt {
namespace {

enum class Document { usage, manual, readme };

// `text` with each run of blanks and line breaks made one blank, as a reader takes it.
std::string collapsed(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\t';
    if (!blank || (!out.empty() && out.back() != ' ')) {
      out += blank ? ' ' : c;
    }
  }
  return out;
}

// The contents of the file at `path` in the source tree.
std::string source_file(const std::string& path) {
  std::ifstream file(std::string(TICTACTOE_SOURCE_DIR) + "/" + path);
  EXPECT_TRUE(file) << path;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The document as a reader gets it: --help's output, the manual page as man shows it (on
// lines too long to be broken, so that no word is hyphenated), the README's text.
std::string read(Document document) {
  switch (document) {
    case Document::usage:
      return collapsed(test::run_game({"--help"}, "").out);
    case Document::manual: {
      const test::Run shown =
          test::run_program({"env", "MANWIDTH=1000", "man", "-l",
                             std::string(TICTACTOE_SOURCE_DIR) + "/man/tictactoe.6"},
                            "");
      EXPECT_EQ(shown.exit_code, 0) << shown.err;
      return collapsed(shown.out);
    }
    case Document::readme:
      break;
  }
  return collapsed(source_file("README.md"));
}

struct SayingCase {
  const char* name;
  Document document;
  std::string words;
  bool said;  // or, for what the game does not do, never said
};

class KeysDocumented : public testing::TestWithParam<SayingCase> {};

TEST_P(KeysDocumented, SayWhatTheGameDoes) {
  const SayingCase& c = GetParam();
  EXPECT_EQ(read(c.document).find(c.words) != std::string::npos, c.said) << c.words;
}

// A digit places a mark on 3x3 and takes the cursor to its column elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Usage, KeysDocumented,
    testing::Values(
        SayingCase{"DigitsOnThreeByThree", Document::usage,
                   "a digit, 1 to 9 place a mark on that cell, counted row by row, on 3 by 3;",
                   true},
        SayingCase{"DigitsElsewhere", Document::usage,
                   "on other boards, move the cursor to that column", true}),
    test::CaseName());

// The digits, the keys once a game is over, and Ctrl-\ with its exit status.
INSTANTIATE_TEST_SUITE_P(
    Manual, KeysDocumented,
    testing::Values(
        SayingCase{"DigitsOnThreeByThree", Document::manual,
                   "On a 3 by 3 board, place your mark on the cell counted row by row", true},
        SayingCase{"DigitsElsewhere", Document::manual,
                   "On any other board, move the cursor to that column", true},
        SayingCase{"AnyOtherKeyAfterAGame", Document::manual,
                   "any other key starts the next game, or after the last game leaves", true},
        SayingCase{"UndoAfterAGame", Document::manual,
                   "u takes the last moves back against the computer (with two players or over "
                   "the network it is a key like any other)",
                   true},
        SayingCase{"NotAnyKeyButQ", Document::manual, "any key but q starts the next game", false},
        SayingCase{"ControlBackslash", Document::manual,
                   "On Ctrl-C, Ctrl-\\, or the signal TERM or HUP", true},
        SayingCase{"SignalStatuses", Document::manual,
                   "128 plus the signal's number (130, 131, 143 and 129)", true}),
    test::CaseName());

INSTANTIATE_TEST_SUITE_P(
    Readme, KeysDocumented,
    testing::Values(
        SayingCase{"DigitsOnThreeByThree", Document::readme,
                   "on a 3x3 board, place your mark on a cell counted row by row", true},
        SayingCase{"DigitsElsewhere", Document::readme,
                   "On any other board, move the cursor to that column", true},
        SayingCase{"AnyOtherKeyAfterAGame", Document::readme,
                   "any other key starts the next game, or after the last game leaves", true},
        SayingCase{"UndoAfterAGame", Document::readme,
                   "`u` takes the last moves back against the computer (with two players or "
                   "over the network it is a key like any other)",
                   true},
        SayingCase{"NotAnyKeyButUAndQ", Document::readme, "Any key but `u` and `q` starts", false},
        SayingCase{"ControlBackslash", Document::readme,
                   "Ctrl-C, `Ctrl-\\`, and the signals TERM and HUP", true}),
    test::CaseName());

// What --proof-file keeps and when it saves, the same in all three.
INSTANTIATE_TEST_SUITE_P(
    ProofFile, KeysDocumented,
    testing::Values(
        SayingCase{"UsageSavedHoweverItEnds", Document::usage,
                   "save it there however the solve ends, by Ctrl-C or SIGTERM (status 143) too",
                   true},
        SayingCase{"UsageKept", Document::usage,
                   "FILE is kept, to tell an ended proof again at once", true},
        SayingCase{"ManualRenamed", Document::manual,
                   "Each save is written to FILE.PID.part (PID the run's process number", true},
        SayingCase{"ManualKept", Document::manual,
                   "The file is kept once the proof has ended: a run with it tells the value "
                   "again at once.",
                   true},
        SayingCase{"ManualRefused", Document::manual,
                   "is refused with one line that names it, and status 2", true},
        SayingCase{"ReadmeRenamed", Document::readme,
                   "Each save is written to `FILE.PID.part` (PID the", true},
        SayingCase{"ReadmeKept", Document::readme,
                   "The file is kept when the proof has ended, so that a run with it tells the "
                   "value again at once.",
                   true},
        SayingCase{"ReadmeLastLine", Document::readme, "`Over all runs: N positions in T seconds.`",
                   true}),
    test::CaseName());

}  // namespace
}  // namespace ttt
