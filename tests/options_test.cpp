// The command line: what each one is read as, and what the built game answers to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options.hpp"
#include "support.hpp"

namespace ttt {
namespace {

CommandLine parse(std::vector<std::string> args) {
  args.insert(args.begin(), "tictactoe");
  std::vector<char*> argv;
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  return parse_command_line(static_cast<int>(args.size()), argv.data());
}

struct ParseCase {
  const char* name;
  std::vector<std::string> args;
  Action action;
  Settings settings;  // for Action::play
  std::string error;  // for Action::error
};

Settings with(void (*change)(Settings&)) {
  Settings settings;
  change(settings);
  return settings;
}

class ParseCommandLine : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLine, ReadsTheSettingsOrSaysWhatIsWrong) {
  const ParseCase& c = GetParam();
  const CommandLine line = parse(c.args);
  ASSERT_EQ(line.action, c.action) << line.error;
  EXPECT_EQ(line.error, c.error);
  if (c.action == Action::play) {
    EXPECT_EQ(line.settings.first, c.settings.first);
    EXPECT_EQ(line.settings.games, c.settings.games);
    EXPECT_EQ(line.settings.two_players, c.settings.two_players);
    EXPECT_EQ(line.settings.level, c.settings.level);
    EXPECT_EQ(line.settings.seed, c.settings.seed);
    EXPECT_EQ(line.settings.coach, c.settings.coach);
  }
}

constexpr auto kPlay = Action::play;
constexpr auto kError = Action::error;

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ParseCommandLine,
    testing::Values(
        ParseCase{"None", {}, kPlay, {}, ""},
        ParseCase{
            "ExplicitDefaults", {"--first=human", "--games=1", "--level=perfect"}, kPlay, {}, ""},
        ParseCase{"ComputerFirst",
                  {"--first=computer"},
                  kPlay,
                  with([](Settings& s) { s.first = First::computer; }),
                  ""},
        ParseCase{"ValueAsNextArgument",
                  {"--games", "5"},
                  kPlay,
                  with([](Settings& s) { s.games = 5; }),
                  ""},
        ParseCase{
            "MostGames", {"--games=1000"}, kPlay, with([](Settings& s) { s.games = 1000; }), ""},
        ParseCase{"LastOneCounts",
                  {"--games=3", "--games=4"},
                  kPlay,
                  with([](Settings& s) { s.games = 4; }),
                  ""},
        ParseCase{"TwoPlayersMatch",
                  {"--two-players", "--games=3", "--coach"},
                  kPlay,
                  with([](Settings& s) {
                    s.two_players = true;
                    s.games = 3;
                    s.coach = true;
                  }),
                  ""},
        ParseCase{"EasyWithTheLargestSeed",
                  {"--level=easy", "--seed=18446744073709551615"},
                  kPlay,
                  with([](Settings& s) {
                    s.level = Level::easy;
                    s.seed = UINT64_MAX;
                  }),
                  ""},
        ParseCase{"MediumSeedZero",
                  {"--level", "medium", "--seed", "0"},
                  kPlay,
                  with([](Settings& s) {
                    s.level = Level::medium;
                    s.seed = 0;
                  }),
                  ""},
        ParseCase{"UniquePrefix", {"--gam=2"}, kPlay, with([](Settings& s) { s.games = 2; }), ""},
        ParseCase{"Help", {"--help"}, Action::help, {}, ""},
        ParseCase{"HelpShort", {"-h"}, Action::help, {}, ""},
        ParseCase{"HelpBeforeAWrongOption", {"--help", "--games=0"}, Action::help, {}, ""},
        ParseCase{"Version", {"--version"}, Action::version, {}, ""},
        ParseCase{"VersionShort", {"-V"}, Action::version, {}, ""},
        ParseCase{"NoGames",
                  {"--games=0"},
                  kError,
                  {},
                  "invalid value '0' for --games: expected a whole number from 1 to 1000"},
        ParseCase{"TooManyGames",
                  {"--games=1001"},
                  kError,
                  {},
                  "invalid value '1001' for --games: expected a whole number from 1 to 1000"},
        ParseCase{"GamesAWord",
                  {"--games=abc"},
                  kError,
                  {},
                  "invalid value 'abc' for --games: expected a whole number from 1 to 1000"},
        ParseCase{"GamesSigned",
                  {"--games=+2"},
                  kError,
                  {},
                  "invalid value '+2' for --games: expected a whole number from 1 to 1000"},
        ParseCase{"GamesTrailing",
                  {"--games=2x"},
                  kError,
                  {},
                  "invalid value '2x' for --games: expected a whole number from 1 to 1000"},
        ParseCase{"GamesEmpty",
                  {"--games="},
                  kError,
                  {},
                  "invalid value '' for --games: expected a whole number from 1 to 1000"},
        ParseCase{"GamesMissing", {"--games"}, kError, {}, "option '--games' requires a value"},
        ParseCase{"FirstNobody",
                  {"--first=nobody"},
                  kError,
                  {},
                  "invalid value 'nobody' for --first: expected human or computer"},
        ParseCase{"LevelUnknown",
                  {"--level=hard"},
                  kError,
                  {},
                  "invalid value 'hard' for --level: expected easy, medium or perfect"},
        ParseCase{"SeedTooLarge",
                  {"--seed=18446744073709551616"},
                  kError,
                  {},
                  "invalid value '18446744073709551616' for --seed: expected a whole number from "
                  "0 to 18446744073709551615"},
        ParseCase{"SeedNegative",
                  {"--seed=-1"},
                  kError,
                  {},
                  "invalid value '-1' for --seed: expected a whole number from 0 to "
                  "18446744073709551615"},
        ParseCase{"UnknownOption", {"--bogus"}, kError, {}, "unrecognized option '--bogus'"},
        ParseCase{"UnknownShortOption", {"-x"}, kError, {}, "invalid option -- 'x'"},
        ParseCase{"ValueForAFlag", {"--coach=yes"}, kError, {}, "option '--coach' takes no value"},
        ParseCase{"ValueForHelp", {"--help=1"}, kError, {}, "option '--help' takes no value"},
        ParseCase{"Operand", {"2"}, kError, {}, "unexpected argument '2'"},
        ParseCase{
            "OperandAfterOptions", {"--games=2", "now"}, kError, {}, "unexpected argument 'now'"},
        ParseCase{"OperandAfterTheEndOfOptions",
                  {"--", "--games=2"},
                  kError,
                  {},
                  "unexpected argument '--games=2'"},
        ParseCase{"TwoPlayersWithFirst",
                  {"--two-players", "--first=human"},
                  kError,
                  {},
                  "--two-players cannot be used with --first: X always moves first"},
        ParseCase{"TwoPlayersWithLevel",
                  {"--level=easy", "--two-players"},
                  kError,
                  {},
                  "--two-players cannot be used with --level: there is no computer"}),
    test::CaseName());

TEST(ParseCommandLine, GivesTheSameAnswerWhenAskedAgain) {
  // The option scanner keeps state between calls; each parse must start afresh.
  ASSERT_EQ(parse({"--games=0"}).action, Action::error);
  EXPECT_EQ(parse({"--games=2"}).settings.games, 2);
  EXPECT_EQ(parse({"--games=2"}).settings.games, 2);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (start < text.size()) {
    lines.push_back(text.substr(start));
  }
  return lines;
}

struct RunCase {
  const char* name;
  std::vector<std::string> args;
  int exit_code;
  std::string first_line;  // of standard output, or of standard error when that is all
};

class CommandLineRun : public testing::TestWithParam<RunCase> {};

// An answer goes to standard output and starts no game; a wrong command line writes
// nothing there and two lines to standard error.
TEST_P(CommandLineRun, AnswersOrRefusesWithoutPlaying) {
  const RunCase& c = GetParam();
  const test::Run run = test::run_game(c.args, "2 2\n");
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, c.exit_code);
  EXPECT_EQ(run.out.find("TIC TAC TOE"), std::string::npos) << "no game";
  if (c.exit_code == 0) {
    EXPECT_EQ(run.err, "");
    ASSERT_FALSE(run.out.empty());
    EXPECT_EQ(lines_of(run.out).front(), c.first_line);
    EXPECT_EQ(run.out.back(), '\n');
  } else {
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(
        lines_of(run.err),
        (std::vector<std::string>{c.first_line, "Try 'tictactoe --help' for more information."}));
    EXPECT_EQ(run.err.back(), '\n');
  }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, CommandLineRun,
    testing::Values(
        RunCase{"Help", {"--help"}, 0, "Usage: tictactoe [OPTION]..."},
        RunCase{"HelpShort", {"-h"}, 0, "Usage: tictactoe [OPTION]..."},
        RunCase{"Version", {"--version"}, 0, "tictactoe " TICTACTOE_VERSION},
        RunCase{"VersionShort", {"-V"}, 0, "tictactoe " TICTACTOE_VERSION},
        RunCase{"NoGames",
                {"--games=0"},
                2,
                "tictactoe: invalid value '0' for --games: expected a whole number from 1 to 1000"},
        RunCase{"GamesAWord",
                {"--games=abc"},
                2,
                "tictactoe: invalid value 'abc' for --games: expected a whole number from 1 to "
                "1000"},
        RunCase{"FirstNobody",
                {"--first=nobody"},
                2,
                "tictactoe: invalid value 'nobody' for --first: expected human or computer"},
        RunCase{"Unknown", {"--colour"}, 2, "tictactoe: unrecognized option '--colour'"},
        RunCase{"Missing", {"--first"}, 2, "tictactoe: option '--first' requires a value"},
        RunCase{"Operand", {"play"}, 2, "tictactoe: unexpected argument 'play'"},
        RunCase{"TwoPlayersWithFirst",
                {"--two-players", "--first=computer"},
                2,
                "tictactoe: --two-players cannot be used with --first: X always moves first"},
        RunCase{"TwoPlayersWithLevel",
                {"--two-players", "--level=medium"},
                2,
                "tictactoe: --two-players cannot be used with --level: there is no computer"},
        RunCase{"BadSeed",
                {"--seed=x"},
                2,
                "tictactoe: invalid value 'x' for --seed: expected a whole number from 0 to "
                "18446744073709551615"}),
    test::CaseName());

TEST(CommandLineRun, HelpNamesEveryOptionAndExitStatus) {
  const std::string help = test::run_game({"--help"}, "").out;
  for (const char* text :
       {"--help", "--version", "--first=WHO", "--games=N", "--two-players", "--level=LEVEL",
        "--seed=N", "--coach", "Exit status:", "  0  ", "  1  ", "  2  ", "  3  "}) {
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
  for (const std::string& line : lines_of(help)) {
    EXPECT_LE(line.size(), 80U) << line;
  }
}

TEST(CommandLineRun, VersionHasACopyrightLine) {
  const std::vector<std::string> lines = lines_of(test::run_game({"--version"}, "").out);
  ASSERT_GE(lines.size(), 2U);
  EXPECT_EQ(lines[1], "Copyright (c) 2026 The tictactoe authors");
}

}  // namespace
}  // namespace ttt
