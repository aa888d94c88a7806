// The command line: what each one is read as, and what the built game answers to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "budget.hpp"
#include "options.hpp"
#include "support.hpp"

namespace ttt {
namespace {

// Runs parse_command_line in this process on arguments given as strings, the way main would
// receive them. The program's name goes in front, so parse({"--games=5"}) passes argc 2 and argv
// {"tictactoe", "--games=5", null}. The vector is taken by value because argv needs writable
// characters and the list itself is changed here. The pointers stay good only while args lives,
// which covers the call. The parsing tests below go through this helper and compare the
// CommandLine it returns, while the CommandLineRun tests start the built game and look at its
// output and exit status.
CommandLine parse(std::vector<std::string> args) {
  // This has to come before any pointer is taken: inserting at the front moves the strings, and a
  // short string keeps its characters inside itself, so a pointer taken earlier would no longer
  // point at its argument.
  args.insert(args.begin(), "tictactoe");
  std::vector<char*> argv;
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  // The C convention is that argv[argc] is null, and option scanners may rely on it. The null is
  // not counted: argc comes from args.size(), not from argv.size().
  argv.push_back(nullptr);
  return parse_command_line(static_cast<int>(args.size()), argv.data());
}

// One command line and the whole answer expected of it. Leaving settings as {} in a play case
// means that the defaults are expected, not that the settings go unchecked. In a help, version or
// error case they are not looked at, so {} is merely a filler there.
struct ParseCase {
  const char* name;
  std::vector<std::string> args;
  // Compared before anything else; a different action ends the case at once.
  Action action;
  Settings settings;  // for Action::play
  // Compared whatever the action is, so a play, help or version case has to give "" here, and an
  // error case the full text, without the program's name in front.
  std::string error;  // for Action::error
};

// Gives the default settings with one change applied, so that a case states only what its options
// alter and still has the other compared settings checked against their defaults. The parameter is
// a plain function pointer: the lambdas passed in must capture nothing, or they will not convert
// to it.
Settings with(void (*change)(Settings&)) {
  Settings settings;
  change(settings);
  return settings;
}

// Holds no state of its own. It ties the tables of ParseCase below to the one test body that
// follows, so a new command line needs a new row and no new code.
class ParseCommandLine : public testing::TestWithParam<ParseCase> {};

// Parses the case's arguments and compares the answer in stages: the action, then the error text,
// then, for play alone, the settings one at a time, so that a failure names the setting that
// differs. A setting that no option of the case touches must still hold its default, which is how
// a row also catches an option that changes something beside its own setting.
TEST_P(ParseCommandLine, ReadsTheSettingsOrSaysWhatIsWrong) {
  const ParseCase& c = GetParam();
  const CommandLine line = parse(c.args);
  // An assertion that stops, since after a wrong action the remaining comparisons would only add
  // noise. Printing the parser's error shows why a line that should have been accepted was
  // refused.
  ASSERT_EQ(line.action, c.action) << line.error;
  EXPECT_EQ(line.error, c.error);
  if (c.action == Action::play) {
    EXPECT_EQ(line.settings.first, c.settings.first);
    EXPECT_EQ(line.settings.games, c.settings.games);
    EXPECT_EQ(line.settings.two_players, c.settings.two_players);
    EXPECT_EQ(line.settings.level, c.settings.level);
    EXPECT_EQ(line.settings.seed, c.settings.seed);
    EXPECT_EQ(line.settings.coach, c.settings.coach);
    EXPECT_EQ(line.settings.variant, c.settings.variant);
    EXPECT_EQ(line.settings.vary, c.settings.vary);
    // Exact equality of doubles is meant here: 0.5, 0.1 and 60 in the tables must come out as the
    // very doubles that the compiler makes of the same literals.
    EXPECT_EQ(line.settings.think_seconds, c.settings.think_seconds);
    EXPECT_EQ(line.settings.solve, c.settings.solve);
    // Checked apart from think_seconds, because --think sets this one as well when --solve is
    // given and must leave it alone otherwise.
    EXPECT_EQ(line.settings.solve_seconds, c.settings.solve_seconds);
    EXPECT_EQ(line.settings.record, c.settings.record);
    EXPECT_EQ(line.settings.replay, c.settings.replay);
    EXPECT_EQ(line.settings.review, c.settings.review);
    EXPECT_EQ(line.settings.resume, c.settings.resume);
    // Most rows give no --threads, so the default in Settings has to agree with what the parser
    // yields without that option. DefaultThreads, further down, ties that value to the machine.
    EXPECT_EQ(line.settings.threads, c.settings.threads);
    EXPECT_EQ(line.settings.proof_file, c.settings.proof_file);
    EXPECT_EQ(line.settings.save_minutes, c.settings.save_minutes);
    EXPECT_EQ(line.settings.table_megabytes, c.settings.table_megabytes);
    // Both endpoints are optional and are compared in the same way, so the loop walks over pairs
    // of pointers, got and wanted, first for --host and then for --connect. The pointers lead into
    // line and c, which outlive the loop, and nothing is copied.
    for (const auto& [got, want] : {std::pair{&line.settings.host, &c.settings.host},
                                    std::pair{&line.settings.connect, &c.settings.connect}}) {
      // This must stop the test when just one side has a value: the lines below read through got
      // after asking only want, and reading an empty optional is undefined. When both are empty
      // there is nothing more to compare.
      ASSERT_EQ(got->has_value(), want->has_value());
      if (want->has_value()) {
        EXPECT_EQ((*got)->address, (*want)->address);
        EXPECT_EQ((*got)->port, (*want)->port);
      }
    }
  }
}

// The default settings on another flat board. The arguments follow the order of Variant and of
// --size, rows before columns: "--size=8x6" is on(8, 6, 5). Layers are left at their default, so
// the cases of three-dimensional boards spell out a Variant with its fifth value instead.
Settings on(int rows, int columns, int line, bool misere = false) {
  Settings settings;
  settings.variant = Variant{rows, columns, line, misere};
  return settings;
}

constexpr auto kPlay = Action::play;
constexpr auto kError = Action::error;

// Covers the defaults, both ways of giving a value ("--games=5" and "--games" "5"), repeats,
// shortened names and the bounds of the numbers. When an option is repeated the later one counts,
// so 3 and then 4 games gives 4. "--gam=2" is accepted because only --games begins that way.
// "--help" ends the reading, so the wrong "--games=0" after it is not reported. "--" ends the
// options, which turns the "--games=2" behind it into an unexpected argument.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ParseCommandLine,
    testing::Values(
        ParseCase{"None", {}, kPlay, {}, ""},
        ParseCase{
            "ExplicitDefaults", {"--first=human", "--games=1", "--level=perfect"}, kPlay, {}, ""},
        ParseCase{"Record",
                  {"--record=games.sgf", "--two-players"},
                  kPlay,
                  with([](Settings& s) {
                    s.record = "games.sgf";
                    s.two_players = true;
                  }),
                  ""},
        ParseCase{"RecordAsNextArgument",
                  {"--record", "-"},
                  kPlay,
                  with([](Settings& s) { s.record = "-"; }),
                  ""},
        ParseCase{"RecordWithoutAName",
                  {"--record="},
                  kError,
                  {},
                  "invalid value '' for --record: expected the name of a file"},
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
                    // The seed is given together with the easy level here, and both must arrive,
                    // each in its own setting.
                    s.level = Level::easy;
                    // The largest accepted seed is 2^64 - 1, written out in the arguments as
                    // 18446744073709551615. The SeedTooLarge case is one above it and must be
                    // refused; a reader that let the number wrap would take it for 0.
                    s.seed = UINT64_MAX;
                  }),
                  ""},
        ParseCase{"MediumSeedZero",
                  {"--level", "medium", "--seed", "0"},
                  kPlay,
                  with([](Settings& s) {
                    s.level = Level::medium;
                    // Zero is a seed like the others, the lowest in the range. The SeedNegative
                    // case stands just below it: "-1" has to be refused, where an unsigned
                    // conversion that accepts a sign would turn it into the largest seed.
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

// Values that cannot be used are named in the error as typed, except that what could break
// the line or reach the terminal as a sequence is escaped.
INSTANTIATE_TEST_SUITE_P(
    Values, ParseCommandLine,
    testing::Values(
        ParseCase{"HostBare",
                  {"--host"},
                  kPlay,
                  with([](Settings& s) {
                    // --host takes its value optionally. With none the address is empty and the
                    // port is the default one, and the option still counts as given: the endpoint
                    // is present, not absent. Writing "--host=" is another matter and is refused
                    // in HostEmpty.
                    s.host = Endpoint{"", kDefaultPort};
                  }),
                  ""},
        ParseCase{"HostPortZero",
                  {"--host=0"},
                  kPlay,
                  with([](Settings& s) {
                    // Port 0 is accepted when hosting. The two error texts below show the
                    // difference: --host allows 0 to 65535, --connect 1 to 65535.
                    s.host = Endpoint{"", 0};
                  }),
                  ""},
        ParseCase{"HostAddressAndPort",
                  {"--host=[::1]:7", "--seed=3"},
                  kPlay,
                  with([](Settings& s) {
                    // The brackets only mark where the address ends, as an IPv6 address contains
                    // colons of its own. They are dropped on reading: "[::1]:7" becomes the
                    // address "::1" and port 7.
                    s.host = Endpoint{"::1", 7};
                    s.seed = 3;
                  }),
                  ""},
        ParseCase{"ConnectToAName",
                  {"--connect=my-host.example_1"},
                  kPlay,
                  with([](Settings& s) {
                    // Without a port the whole text is the host and the port is the default.
                    // Hyphen, dot, underscore and digit are all allowed inside the name, while a
                    // leading hyphen is refused, as ConnectToADash shows.
                    s.connect = Endpoint{"my-host.example_1", kDefaultPort};
                  }),
                  ""},
        ParseCase{"HostEmpty",
                  {"--host="},
                  kError,
                  {},
                  "invalid value '' for --host: expected PORT, ADDRESS:PORT or [ADDRESS]:PORT, "
                  "port 0 to 65535"},
        ParseCase{"HostNegative",
                  {"--host=-1"},
                  kError,
                  {},
                  "invalid value '-1' for --host: expected PORT, ADDRESS:PORT or [ADDRESS]:PORT, "
                  "port 0 to 65535"},
        ParseCase{"HostSigned",
                  {"--host=+5"},
                  kError,
                  {},
                  "invalid value '+5' for --host: expected PORT, ADDRESS:PORT or [ADDRESS]:PORT, "
                  "port 0 to 65535"},
        ParseCase{"HostPortTooLarge",
                  {"--host=70000"},
                  kError,
                  {},
                  "invalid value '70000' for --host: expected PORT, ADDRESS:PORT or "
                  "[ADDRESS]:PORT, port 0 to 65535"},
        ParseCase{"ConnectToADash",
                  {"--connect=-x:5"},
                  kError,
                  {},
                  "invalid value '-x:5' for --connect: expected HOST, HOST:PORT or "
                  "[ADDRESS]:PORT, port 1 to 65535"},
        ParseCase{"EscapeSequenceInAValue",
                  {"--connect=\x1b[31mred:5"},
                  kError,
                  {},
                  "invalid value '\\e[31mred:5' for --connect: expected HOST, HOST:PORT or "
                  "[ADDRESS]:PORT, port 1 to 65535"},
        ParseCase{"LineBreakInAValue",
                  {"--games=1\n2\t\r"},
                  kError,
                  {},
                  "invalid value '1\\n2\\t\\r' for --games: expected a whole number from 1 to "
                  "1000"},
        ParseCase{"ControlCharactersInAnOption",
                  {"--\x07\x7f"},
                  kError,
                  {},
                  "unrecognized option '--\\x07\\x7f'"},
        ParseCase{"C1ControlInAnArgument",
                  {"\xc2\x9b"
                   "2J"},
                  kError,
                  {},
                  "unexpected argument '\\xc2\\x9b2J'"},
        ParseCase{"BrokenUtf8InAnArgument",
                  {"\xe9t\xc3"},
                  kError,
                  {},
                  "unexpected argument '\\xe9t\\xc3'"},
        ParseCase{"Utf8IsShownAsTyped",
                  {"--first=\xc3\xa9t\xc3\xa9"},
                  kError,
                  {},
                  "invalid value '\xc3\xa9t\xc3\xa9' for --first: expected human or computer"},
        ParseCase{
            "ControlCharacterAsAShortOption", {"-\x1b"}, kError, {}, "invalid option -- '\\e'"},
        ParseCase{"Ambiguous",
                  {"--co"},
                  kError,
                  {},
                  "option '--co' is ambiguous; possibilities: '--coach' '--connect'"},
        ParseCase{"AmbiguousWithAValue",
                  {"--s=3"},
                  kError,
                  {},
                  "option '--s' is ambiguous; possibilities: '--seed' '--size' '--solve'"},
        ParseCase{
            "UnknownWithAValue", {"--sizes=3"}, kError, {}, "unrecognized option '--sizes=3'"}),
    test::CaseName());

// The record options: each names a file; --replay goes with --full-screen alone, --review
// with --think alone, and --resume with whatever chooses the seats, never with what would
// set another board or a match.
INSTANTIATE_TEST_SUITE_P(
    Records, ParseCommandLine,
    testing::Values(
        ParseCase{"Replay",
                  {"--replay=games.sgf"},
                  kPlay,
                  with([](Settings& s) { s.replay = "games.sgf"; }),
                  ""},
        ParseCase{"ReplayFullScreen",
                  {"--replay", "a b.sgf", "--full-screen"},
                  kPlay,
                  with([](Settings& s) {
                    // A name with a blank in it is one argument and must stay whole. The parser
                    // only sees argv, where a shell has already done the splitting.
                    s.replay = "a b.sgf";
                    s.full_screen = true;
                  }),
                  ""},
        ParseCase{"ReviewWithThink",
                  {"--review=games.sgf", "--think=0.5"},
                  kPlay,
                  with([](Settings& s) {
                    s.review = "games.sgf";
                    // --think is the one option shown to go with --review; with --replay it is
                    // refused in ReplayWithThink below.
                    s.think_seconds = 0.5;
                  }),
                  ""},
        ParseCase{"ResumeAgainstTheComputer",
                  {"--resume=games.sgf", "--first=computer", "--level=easy", "--coach", "--seed=3",
                   "--full-screen"},
                  kPlay,
                  with([](Settings& s) {
                    // Resuming replaces the choice of board but not of opponent, so the options
                    // that shape the computer's play are accepted beside it and each keeps its own
                    // setting. Contrast ResumeWithSize and ResumeWithGames below, which are
                    // refused with two different reasons.
                    s.resume = "games.sgf";
                    s.first = First::computer;
                    s.level = Level::easy;
                    s.coach = true;
                    s.seed = 3;
                    s.full_screen = true;
                  }),
                  ""},
        ParseCase{"ResumeTwoPlayers",
                  {"--resume=g.sgf", "--two-players"},
                  kPlay,
                  with([](Settings& s) {
                    s.resume = "g.sgf";
                    // The two-player rule is not loosened by --resume or the other way round: both
                    // settings are simply kept, and the computer's options stay at their defaults.
                    s.two_players = true;
                  }),
                  ""},
        ParseCase{"ReplayEmpty",
                  {"--replay="},
                  kError,
                  {},
                  "invalid value '' for --replay: expected the name of a record file"},
        ParseCase{"ReviewMissing", {"--review"}, kError, {}, "option '--review' requires a value"},
        ParseCase{"ReplayWithLevel",
                  {"--replay=g.sgf", "--level=easy"},
                  kError,
                  {},
                  "--replay cannot be used with --level: it plays no game, it shows the "
                  "record's games"},
        ParseCase{"ReplayWithThink",
                  {"--think=3", "--replay=g.sgf"},
                  kError,
                  {},
                  "--replay cannot be used with --think: it plays no game, it shows the "
                  "record's games"},
        ParseCase{"ReplayWithHost",
                  {"--replay=g.sgf", "--host"},
                  kError,
                  {},
                  "--replay cannot be used with --host: it plays no game, it shows the "
                  "record's games"},
        ParseCase{"ReviewWithFullScreen",
                  {"--review=g.sgf", "--full-screen"},
                  kError,
                  {},
                  "--review cannot be used with --full-screen: it plays no game, it judges the "
                  "record's moves"},
        ParseCase{"ReplayWithReview",
                  {"--review=g.sgf", "--replay=g.sgf"},
                  kError,
                  {},
                  "--replay cannot be used with --review: it plays no game, it shows the "
                  "record's games"},
        ParseCase{"ReviewWithResume",
                  {"--review=g.sgf", "--resume=g.sgf"},
                  kError,
                  {},
                  "--review cannot be used with --resume: it plays no game, it judges the "
                  "record's moves"},
        ParseCase{"ReviewWithSolve",
                  {"--review=g.sgf", "--solve"},
                  kError,
                  {},
                  "--review cannot be used with --solve: it plays no game, it judges the "
                  "record's moves"},
        ParseCase{"ResumeWithSize",
                  {"--resume=g.sgf", "--size=4"},
                  kError,
                  {},
                  "--resume cannot be used with --size: the record sets the board"},
        ParseCase{"ResumeWithMisere",
                  {"--resume=g.sgf", "--misere"},
                  kError,
                  {},
                  "--resume cannot be used with --misere: the record sets the board"},
        ParseCase{"ResumeWithGames",
                  {"--resume=g.sgf", "--games=3"},
                  kError,
                  {},
                  "--resume cannot be used with --games: it plays on one game of the record, at "
                  "this keyboard"},
        ParseCase{"ResumeWithConnect",
                  {"--resume=g.sgf", "--connect=localhost"},
                  kError,
                  {},
                  "--resume cannot be used with --connect: it plays on one game of the record, "
                  "at this keyboard"}),
    test::CaseName());

// Options that can have no effect where they are given are refused, as --level is with two
// players.
INSTANTIATE_TEST_SUITE_P(
    Modes, ParseCommandLine,
    testing::Values(ParseCase{"SeedAtThePerfectLevel",
                              {"--seed=9"},
                              kPlay,
                              with([](Settings& s) { s.seed = 9; }),
                              ""},
                    ParseCase{"VaryWithASeed",
                              {"--vary", "--seed=9"},
                              kPlay,
                              with([](Settings& s) {
                                s.vary = true;
                                // Both options are kept side by side. The seed is accepted without
                                // --vary too, as the case before this one shows, and is refused
                                // only where there is no computer or where the host sets the
                                // match.
                                s.seed = 9;
                              }),
                              ""},
                    ParseCase{"TwoPlayersWithSeed",
                              {"--two-players", "--seed=1"},
                              kError,
                              {},
                              "--two-players cannot be used with --seed: there is no computer"},
                    ParseCase{"TwoPlayersWithVary",
                              {"--vary", "--two-players"},
                              kError,
                              {},
                              "--two-players cannot be used with --vary: there is no computer"},
                    ParseCase{"HostWithVary",
                              {"--host", "--vary"},
                              kError,
                              {},
                              "--host cannot be used with --vary: the opponent is a person"},
                    ParseCase{"ConnectWithVary",
                              {"--connect=h", "--vary"},
                              kError,
                              {},
                              "--connect cannot be used with --vary: the opponent is a person"},
                    ParseCase{"GuestWithSeed",
                              {"--connect=h", "--seed=1"},
                              kError,
                              {},
                              "--connect cannot be used with --seed: the host sets the match"},
                    ParseCase{"GuestWithSize",
                              {"--connect=h", "--size=4"},
                              kError,
                              {},
                              "--connect cannot be used with --size: the host sets the board"},
                    ParseCase{"GuestWithLine",
                              {"--line=3", "--connect=h"},
                              kError,
                              {},
                              "--connect cannot be used with --line: the host sets the board"},
                    ParseCase{"GuestWithMisere",
                              {"--connect=h", "--misere"},
                              kError,
                              {},
                              "--connect cannot be used with --misere: the host sets the board"}),
    test::CaseName());

// Without --line the length follows from the shorter side: 3 gives 3, 4 gives 4, 5 gives 4, and 6
// or more gives 5. So 3x8 keeps 3 and 8x6 gets 5. With --line the length may reach the longer
// side, as in 5 on a 3x5 board. That case gives --line before --size, so the two can be checked
// against each other only after the whole command line has been read.
INSTANTIATE_TEST_SUITE_P(
    Boards, ParseCommandLine,
    testing::Values(
        ParseCase{"SizeThree", {"--size=3"}, kPlay, {}, ""},
        ParseCase{"DefaultSpelledOut", {"--size=3x3", "--line=3"}, kPlay, {}, ""},
        ParseCase{"SquareFour", {"--size=4"}, kPlay, on(4, 4, 4), ""},
        ParseCase{"FiveDrawsFour", {"--size=5x5"}, kPlay, on(5, 5, 4), ""},
        ParseCase{"ThreeRowsKeepThree", {"--size=3x8"}, kPlay, on(3, 8, 3), ""},
        ParseCase{"SixAndMoreDrawFive", {"--size=8x6"}, kPlay, on(8, 6, 5), ""},
        ParseCase{"LineAlongTheLongerSide", {"--line=5", "--size=3x5"}, kPlay, on(3, 5, 5), ""},
        ParseCase{"Misere", {"--misere"}, kPlay, on(3, 3, 3, true), ""},
        ParseCase{
            "MisereWithALine", {"--size=7", "--line=4", "--misere"}, kPlay, on(7, 7, 4, true), ""},
        ParseCase{
            "Think", {"--think=0.5"}, kPlay, with([](Settings& s) { s.think_seconds = 0.5; }), ""},
        ParseCase{"ThinkLeast",
                  {"--think", "0.1"},
                  kPlay,
                  with([](Settings& s) { s.think_seconds = 0.1; }),
                  ""},
        ParseCase{"ThinkMost",
                  {"--think=60"},
                  kPlay,
                  with([](Settings& s) { s.think_seconds = 60; }),
                  ""},
        ParseCase{"Solve",
                  {"--solve", "--size=4", "--misere", "--think=3"},
                  kPlay,
                  with([](Settings& s) {
                    s.solve = true;
                    // 4x4 has a default line of 4, and the true is --misere, which --solve
                    // accepts.
                    s.variant = Variant{4, 4, 4, true};
                    // With --solve the single value of --think lands in two settings, this one and
                    // solve_seconds. In the Think cases above, which have no --solve, only this
                    // one changes and solve_seconds must keep its default.
                    s.think_seconds = 3;
                    s.solve_seconds = 3;  // how long the proof may take
                  }),
                  ""},
        ParseCase{"Qubic",
                  {"--size=4x4x4"},
                  kPlay,
                  with([](Settings& s) {
                    // The fifth value is the number of layers. It comes last in Variant but first
                    // in --size, so "LxRxC" has to be turned around. All sides are 4 here, so this
                    // row would not notice a mix-up; the two below would.
                    s.variant = Variant{4, 4, 4, false, 4};
                  }),
                  ""},
        ParseCase{"CubeOfThreeTakesThreeInARow",
                  {"--size=3x4x4", "--misere"},
                  kPlay,
                  with([](Settings& s) {
                    // "3x4x4" is 3 layers of 4 rows and 4 columns, hence 4, 4 in front and the 3
                    // layers at the end. The 3 in the middle is the line, which the shortest side
                    // decides here when --line is not given.
                    s.variant = Variant{4, 4, 3, true, 3};
                  }),
                  ""},
        ParseCase{"CubeLineAlongItsLongestSide",
                  {"--size=4x3x3", "--line=4"},
                  kPlay,
                  with([](Settings& s) {
                    // 4 layers of 3x3. A line of 4 is longer than a row or a column but fits
                    // through the layers, so the limit has to be the longest of the three sides.
                    // CubeLineLongerThanEverySide, in the next table, shows the same line refused
                    // on 3x3x3.
                    s.variant = Variant{3, 3, 4, false, 4};
                  }),
                  ""},
        ParseCase{"FlatAfterCube",
                  {"--size=4x4x4", "--size=5"},
                  kPlay,
                  with([](Settings& s) {
                    // The later --size replaces the earlier one whole. The four layers of the
                    // first must not survive into the 5x5 board, and the line is worked out again
                    // from the new sides.
                    s.variant = Variant{5, 5, 4, false};
                  }),
                  ""},
        ParseCase{"Ultimate",
                  {"--ultimate", "--two-players"},
                  kPlay,
                  with([](Settings& s) {
                    s.two_players = true;
                    // Replaces the whole variant, not single fields of it, which is why the next
                    // table refuses --size, --line and --misere beside --ultimate.
                    s.variant = kUltimateVariant;
                  }),
                  ""},
        ParseCase{"UltimateHosted",
                  {"--host", "--ultimate", "--games=3"},
                  kPlay,
                  with([](Settings& s) {
                    // A bare --host followed by another option: "--ultimate" must not be swallowed
                    // as the value of --host, which can only be attached with "=".
                    s.host = Endpoint{"", kDefaultPort};
                    s.games = 3;
                    // The host chooses the board, this one included. A guest who gives --ultimate
                    // is refused in UltimateJoined below.
                    s.variant = kUltimateVariant;
                  }),
                  ""},
        ParseCase{"HostSetsTheBoard",
                  {"--host", "--size=4x5", "--line=3"},
                  kPlay,
                  with([](Settings& s) {
                    s.host = Endpoint{"", kDefaultPort};
                    // Rows come first: "4x5" is 4 rows and 5 columns. --line=3 overrides the 4
                    // that the shorter side would give, so the row proves that both options take
                    // effect when hosting.
                    s.variant = Variant{4, 5, 3, false};
                  }),
                  ""}),
    test::CaseName());

// The tail of the error for a --size with no "x" or one, shared by the rows so that the wording
// stands in one place. It is a std::string because the rows join it to a literal with +, which two
// literals would not allow.
const std::string kSizeExpected = ": expected N or ROWSxCOLUMNS, each side 3 to 8";
// Takes the place of the text above as soon as the value holds two or more "x". That includes
// values that are no cube at all: "3xx3" and "3x3x3x3" are both answered with this one.
const std::string kCubeExpected = ": expected LAYERSxROWSxCOLUMNS, each side 3 or 4";
// Used by the rows below and again by the ThinkSeconds test, which builds its expected error from
// it.
const std::string kThinkExpected = ": expected seconds from 0.1 to 60";
// The same answer serves a value out of range, a sign, a fraction, an empty value and a number too
// long for an integer: "99999999999999999999" must be refused like 257 and not wrap into the
// range.
const std::string kThreadsExpected = ": expected a whole number from 1 to 256";

// A --line is checked twice. First against 3 to 8, whatever the board: 9 on an 8x8 board gets the
// general text. Then against the board itself: 7 on 4x6 is told "at most 6". The second text says
// "longer side" for a flat board and "longest side" for one with layers. In the conflicts the
// message does not follow the order typed: "--misere --ultimate" still names --ultimate first.
INSTANTIATE_TEST_SUITE_P(
    WrongBoards, ParseCommandLine,
    testing::Values(
        ParseCase{"UltimateSized",
                  {"--ultimate", "--size=4"},
                  kError,
                  {},
                  "--ultimate cannot be used with --size: its board and rules are its own"},
        ParseCase{"UltimateMisere",
                  {"--misere", "--ultimate"},
                  kError,
                  {},
                  "--ultimate cannot be used with --misere: its board and rules are its own"},
        ParseCase{"UltimateLine",
                  {"--ultimate", "--line=3"},
                  kError,
                  {},
                  "--ultimate cannot be used with --line: its board and rules are its own"},
        ParseCase{"UltimateSolved",
                  {"--ultimate", "--solve"},
                  kError,
                  {},
                  "--ultimate cannot be used with --solve: its search proves endgames, not the "
                  "game"},
        ParseCase{"UltimateJoined",
                  {"--connect=localhost", "--ultimate"},
                  kError,
                  {},
                  "--connect cannot be used with --ultimate: the host sets the board"},
        ParseCase{"UltimateResumed",
                  {"--resume=games.sgf", "--ultimate"},
                  kError,
                  {},
                  "--resume cannot be used with --ultimate: the record sets the board"},
        ParseCase{"SizeTooSmall",
                  {"--size=2"},
                  kError,
                  {},
                  "invalid value '2' for --size" + kSizeExpected},
        ParseCase{"SizeTooLarge",
                  {"--size=3x9"},
                  kError,
                  {},
                  "invalid value '3x9' for --size" + kSizeExpected},
        ParseCase{"SizeNoColumns",
                  {"--size=4x"},
                  kError,
                  {},
                  "invalid value '4x' for --size" + kSizeExpected},
        ParseCase{"SizeNoRows",
                  {"--size=x4"},
                  kError,
                  {},
                  "invalid value 'x4' for --size" + kSizeExpected},
        ParseCase{"CubeSideTooLong",
                  {"--size=3x3x5"},
                  kError,
                  {},
                  "invalid value '3x3x5' for --size" + kCubeExpected},
        ParseCase{"CubeSideTooShort",
                  {"--size=2x3x3"},
                  kError,
                  {},
                  "invalid value '2x3x3' for --size" + kCubeExpected},
        ParseCase{"CubeSideMissing",
                  {"--size=3xx3"},
                  kError,
                  {},
                  "invalid value '3xx3' for --size" + kCubeExpected},
        ParseCase{"FourSides",
                  {"--size=3x3x3x3"},
                  kError,
                  {},
                  "invalid value '3x3x3x3' for --size" + kCubeExpected},
        ParseCase{"CubeLineLongerThanEverySide",
                  {"--size=3x3x3", "--line=4"},
                  kError,
                  {},
                  "invalid value '4' for --line: expected at most 3, the longest side of a "
                  "3x3x3 board"},
        ParseCase{
            "SizeEmpty", {"--size="}, kError, {}, "invalid value '' for --size" + kSizeExpected},
        ParseCase{"SizeSigned",
                  {"--size=+4"},
                  kError,
                  {},
                  "invalid value '+4' for --size" + kSizeExpected},
        ParseCase{"LineTooShort",
                  {"--line=2"},
                  kError,
                  {},
                  "invalid value '2' for --line: expected a whole number from 3 to 8"},
        ParseCase{"LineTooLong",
                  {"--size=8", "--line=9"},
                  kError,
                  {},
                  "invalid value '9' for --line: expected a whole number from 3 to 8"},
        ParseCase{"LineLongerThanTheDefaultBoard",
                  {"--line=4"},
                  kError,
                  {},
                  "invalid value '4' for --line: expected at most 3, the longer side of a 3x3 "
                  "board"},
        ParseCase{"LineLongerThanBothSides",
                  {"--line=7", "--size=4x6"},
                  kError,
                  {},
                  "invalid value '7' for --line: expected at most 6, the longer side of a 4x6 "
                  "board"},
        ParseCase{"ThinkZero",
                  {"--think=0"},
                  kError,
                  {},
                  "invalid value '0' for --think" + kThinkExpected},
        ParseCase{"ThinkTooShort",
                  {"--think=0.09"},
                  kError,
                  {},
                  "invalid value '0.09' for --think" + kThinkExpected},
        ParseCase{"ThinkTooLong",
                  {"--think=60.5"},
                  kError,
                  {},
                  "invalid value '60.5' for --think" + kThinkExpected},
        ParseCase{"ThinkExponent",
                  {"--think=1e1"},
                  kError,
                  {},
                  "invalid value '1e1' for --think" + kThinkExpected},
        ParseCase{"ThinkNegative",
                  {"--think=-1"},
                  kError,
                  {},
                  "invalid value '-1' for --think" + kThinkExpected},
        ParseCase{"ThinkTwoPoints",
                  {"--think=1.2.3"},
                  kError,
                  {},
                  "invalid value '1.2.3' for --think" + kThinkExpected},
        ParseCase{"ThinkPointAlone",
                  {"--think=."},
                  kError,
                  {},
                  "invalid value '.' for --think" + kThinkExpected},
        ParseCase{"ThinkNotANumber",
                  {"--think=nan"},
                  kError,
                  {},
                  "invalid value 'nan' for --think" + kThinkExpected},
        // --threads: 1 to 256, for the search on the boards other than 3x3 and --solve; the
        // 3x3 game keeps its own search, and takes it as it takes --think.
        ParseCase{"Threads",
                  {"--threads=4", "--size=5"},
                  kPlay,
                  with([](Settings& s) {
                    s.threads = 4;
                    // --size=5 stands for 5x5, whose default line is 4. The number of threads must
                    // not disturb the board, nor the board the threads.
                    s.variant = Variant{5, 5, 4, false};
                  }),
                  ""},
        ParseCase{
            "ThreadsOne", {"--threads", "1"}, kPlay, with([](Settings& s) { s.threads = 1; }), ""},
        ParseCase{"ThreadsMost",
                  {"--threads=256"},
                  kPlay,
                  with([](Settings& s) { s.threads = 256; }),
                  ""},
        ParseCase{"ThreadsWithSolve",
                  {"--solve", "--threads=2", "--size=7", "--think=3"},
                  kPlay,
                  with([](Settings& s) {
                    s.solve = true;
                    s.threads = 2;
                    // The default line for 7x7 is 5, by the rule for sides of 6 and more.
                    s.variant = Variant{7, 7, 5, false};
                    s.think_seconds = 3;
                    // Follows from --think=3 because --solve is given, as in the Solve case above;
                    // --threads changes nothing about that.
                    s.solve_seconds = 3;
                  }),
                  ""},
        ParseCase{"ThreadsWithTwoPlayers",
                  {"--two-players", "--threads=3"},
                  kPlay,
                  with([](Settings& s) {
                    s.two_players = true;
                    // Accepted although no computer plays, unlike --level, --seed and --vary,
                    // which are refused with --two-players.
                    s.threads = 3;
                  }),
                  ""},
        ParseCase{"ThreadsZero",
                  {"--threads=0"},
                  kError,
                  {},
                  "invalid value '0' for --threads" + kThreadsExpected},
        ParseCase{"ThreadsTooMany",
                  {"--threads=257"},
                  kError,
                  {},
                  "invalid value '257' for --threads" + kThreadsExpected},
        ParseCase{"ThreadsNegative",
                  {"--threads=-2"},
                  kError,
                  {},
                  "invalid value '-2' for --threads" + kThreadsExpected},
        ParseCase{"ThreadsSigned",
                  {"--threads=+2"},
                  kError,
                  {},
                  "invalid value '+2' for --threads" + kThreadsExpected},
        ParseCase{"ThreadsFraction",
                  {"--threads=1.5"},
                  kError,
                  {},
                  "invalid value '1.5' for --threads" + kThreadsExpected},
        ParseCase{"ThreadsEmpty",
                  {"--threads="},
                  kError,
                  {},
                  "invalid value '' for --threads" + kThreadsExpected},
        ParseCase{"ThreadsHuge",
                  {"--threads=99999999999999999999"},
                  kError,
                  {},
                  "invalid value '99999999999999999999' for --threads" + kThreadsExpected},
        ParseCase{
            "ThreadsMissing", {"--threads"}, kError, {}, "option '--threads' requires a value"},
        ParseCase{"ThreadsWithReplay",
                  {"--replay=g.sgf", "--threads=2"},
                  kError,
                  {},
                  "--replay cannot be used with --threads: it plays no game, it shows the "
                  "record's games"},
        ParseCase{"ThinkOrThreads",
                  {"--th=2"},
                  kError,
                  {},
                  "option '--th' is ambiguous; possibilities: '--think' '--threads'"}),
    test::CaseName());

// --solve's proof file: a name, and minutes between saves; both only with --solve in
// normal play, and --proof-every only with a file to save.
const std::string kMinutesExpected = ": expected minutes, a whole number from 1 to 1440";

// Some rows break more than one rule, and they fix which one is reported. "--size=4
// --proof-every=5" lacks both --solve and --proof-file, and the missing --solve is named.
// "--replay=g.sgf --proof-file=p" lacks --solve as well, but the clash with --replay is reported
// instead. Changing the order of the checks in the parser changes these messages and fails these
// rows.
INSTANTIATE_TEST_SUITE_P(
    ProofFileOptions, ParseCommandLine,
    testing::Values(
        ParseCase{"ProofFile",
                  {"--solve", "--size=8", "--proof-file=8x8.proof"},
                  kPlay,
                  with([](Settings& s) {
                    s.solve = true;
                    s.variant = Variant{8, 8, 5, false};
                    // Only the name is stored; the "8x8" in it has no bearing on the board, which
                    // comes from --size. With no --proof-every the minutes between saves must stay
                    // at their default.
                    s.proof_file = "8x8.proof";
                  }),
                  ""},
        ParseCase{"ProofFileSavedEveryHour",
                  {"--solve", "--proof-file", "p", "--proof-every=60"},
                  kPlay,
                  with([](Settings& s) {
                    s.solve = true;
                    s.proof_file = "p";
                    // The number is kept in minutes, so an hour is 60 here and not 3600 seconds.
                    s.save_minutes = 60;
                  }),
                  ""},
        ParseCase{"ProofEveryAtTheMost",
                  {"--proof-every=1440", "--proof-file=p", "--solve"},
                  kPlay,
                  with([](Settings& s) {
                    // --solve comes last in this row, after both options that need it. The parser
                    // therefore cannot refuse them when it meets them; it has to wait until the
                    // end of the command line.
                    s.solve = true;
                    s.proof_file = "p";
                    // 1440 is 24 times 60, a full day, and the highest value accepted.
                    // ProofEveryPastADay, one minute more, is refused.
                    s.save_minutes = 1440;
                  }),
                  ""},
        ParseCase{"ProofFileEmpty",
                  {"--solve", "--proof-file="},
                  kError,
                  {},
                  "invalid value '' for --proof-file: expected the name of a file"},
        ParseCase{"ProofEveryZero",
                  {"--solve", "--proof-file=p", "--proof-every=0"},
                  kError,
                  {},
                  "invalid value '0' for --proof-every" + kMinutesExpected},
        ParseCase{"ProofEveryPastADay",
                  {"--solve", "--proof-file=p", "--proof-every=1441"},
                  kError,
                  {},
                  "invalid value '1441' for --proof-every" + kMinutesExpected},
        ParseCase{"ProofEveryFraction",
                  {"--solve", "--proof-file=p", "--proof-every=0.5"},
                  kError,
                  {},
                  "invalid value '0.5' for --proof-every" + kMinutesExpected},
        ParseCase{"ProofFileWithoutSolve",
                  {"--proof-file=p"},
                  kError,
                  {},
                  "--proof-file can only be used with --solve"},
        ParseCase{"ProofEveryWithoutSolve",
                  {"--size=4", "--proof-every=5"},
                  kError,
                  {},
                  "--proof-every can only be used with --solve"},
        ParseCase{"ProofEveryWithoutAFile",
                  {"--solve", "--proof-every=5"},
                  kError,
                  {},
                  "--proof-every can only be used with --proof-file"},
        ParseCase{"ProofFileInMisere",
                  {"--solve", "--misere", "--proof-file=p"},
                  kError,
                  {},
                  "--proof-file cannot be used with --misere: that search keeps no table of "
                  "proofs to save"},
        ParseCase{"ProofFileWithReplay",
                  {"--replay=g.sgf", "--proof-file=p"},
                  kError,
                  {},
                  "--replay cannot be used with --proof-file: it plays no game, it shows the "
                  "record's games"},
        ParseCase{"ProofOptionsAmbiguous",
                  {"--proof=p"},
                  kError,
                  {},
                  "option '--proof' is ambiguous; possibilities: '--proof-file' '--proof-every'"}),
    test::CaseName());

// --solve's table of proofs: megabytes, whole, within range, and only with --solve (in
// misère too, whose proof search keeps one).
const std::string kMegabytesExpected = ": expected megabytes, a whole number from 1 to 65536";

// The bounds are tried from both sides: 1 and 65536 are accepted, 0 and 65537 refused. A unit is
// not understood, so "64M" is an error and not 64, and a number too long for an integer gets the
// same answer as one just past the bound. --table always needs a value: as the last argument on
// the line it is told that one is missing.
INSTANTIATE_TEST_SUITE_P(
    TableOptions, ParseCommandLine,
    testing::Values(ParseCase{"TableOfAGigabyte",
                              {"--solve", "--size=8", "--table=1024"},
                              kPlay,
                              with([](Settings& s) {
                                s.solve = true;
                                s.variant = Variant{8, 8, 5, false};
                                // Kept in megabytes as typed, so a gigabyte is 1024 here and not a
                                // count of bytes.
                                s.table_megabytes = 1024;
                              }),
                              ""},
                    ParseCase{"TableAtTheLeastAndInMisere",
                              {"--table", "1", "--misere", "--size=4", "--solve"},
                              kPlay,
                              with([](Settings& s) {
                                // --solve is again the last option given, so the need for it can
                                // only be judged once everything has been read.
                                s.solve = true;
                                s.variant = Variant{4, 4, 4, true};
                                // The smallest table accepted. The row also sets --table apart
                                // from --proof-file, which --misere rules out.
                                s.table_megabytes = 1;
                              }),
                              ""},
                    ParseCase{"TableAtTheMostWithAProofFile",
                              {"--solve", "--proof-file=p", "--table=65536"},
                              kPlay,
                              with([](Settings& s) {
                                s.solve = true;
                                s.proof_file = "p";
                                // 65536 megabytes are 64 times 1024. The row shows that the size
                                // of the table and the proof file can be given together.
                                s.table_megabytes = 65536;
                              }),
                              ""},
                    ParseCase{"TableZero",
                              {"--solve", "--table=0"},
                              kError,
                              {},
                              "invalid value '0' for --table" + kMegabytesExpected},
                    ParseCase{"TablePastTheMost",
                              {"--solve", "--table=65537"},
                              kError,
                              {},
                              "invalid value '65537' for --table" + kMegabytesExpected},
                    ParseCase{
                        "TableTooLargeForANumber",
                        {"--solve", "--table=99999999999999999999"},
                        kError,
                        {},
                        "invalid value '99999999999999999999' for --table" + kMegabytesExpected},
                    ParseCase{"TableWithAUnit",
                              {"--solve", "--table=64M"},
                              kError,
                              {},
                              "invalid value '64M' for --table" + kMegabytesExpected},
                    ParseCase{"TableNegative",
                              {"--solve", "--table=-1"},
                              kError,
                              {},
                              "invalid value '-1' for --table" + kMegabytesExpected},
                    ParseCase{"TableEmpty",
                              {"--solve", "--table="},
                              kError,
                              {},
                              "invalid value '' for --table" + kMegabytesExpected},
                    ParseCase{"TableWithoutAValue",
                              {"--solve", "--table"},
                              kError,
                              {},
                              "option '--table' requires a value"},
                    ParseCase{"TableWithoutSolve",
                              {"--size=8", "--table=64"},
                              kError,
                              {},
                              "--table can only be used with --solve"}),
    test::CaseName());

// With no --threads the search takes one thread for each processor, and at least one.
TEST(DefaultThreads, AreTheMachinesProcessors) {
  // Another option is given, but not --threads, so the number of threads is the parser's own
  // choice.
  const CommandLine line = parse({"--size=4"});
  ASSERT_EQ(line.action, Action::play) << line.error;
  // The standard allows 0 here when the number of processors cannot be told. The cast makes the
  // value an int, since std::clamp takes three arguments of one type.
  const auto processors = static_cast<int>(std::thread::hardware_concurrency());
  // Works out the expected number as the comment above describes it: 0 becomes 1, 8 stays 8, and a
  // machine with more processors than kMaxThreads gets kMaxThreads, so the default never goes past
  // that bound.
  EXPECT_EQ(line.settings.threads, std::clamp(processors, 1, kMaxThreads));
  // States the lower bound on its own, without the clamp, so that it holds whatever the line above
  // computes.
  EXPECT_GE(line.settings.threads, 1);
}

// --think's seconds: the strings read, each as the double nearest to it (ties to even), and
// those refused. Values near the bounds count as the double they round to.
struct ThinkCase {
  const char* name;
  // A std::string and not a plain literal, because some rows are built from hundreds of repeated
  // zeros.
  std::string text;
  std::optional<double> seconds;  // none: refused
};

// The plain TESTs further down carry the same suite name. They do not clash with this class:
// googletest lists the parameterized tests under the prefix of their table, as in
// Texts/ThinkSeconds, and the plain ones without it.
class ThinkSeconds : public testing::TestWithParam<ThinkCase> {};

// Joins the text to "--think=" and not as a separate argument, so that an empty text becomes an
// empty value, and blanks at either end reach the parser. A refused text must be repeated whole in
// the error, even when it is 401 digits long.
TEST_P(ThinkSeconds, ReadsTheNearestDoubleOrRefuses) {
  const ThinkCase& c = GetParam();
  const CommandLine line = parse({"--think=" + c.text});
  if (c.seconds) {
    ASSERT_EQ(line.action, kPlay) << line.error;
    // Compared for equality, not for nearness: these rows are about the last bit, and a tolerance
    // would hide a value rounded the wrong way.
    EXPECT_EQ(line.settings.think_seconds, *c.seconds);
  } else {
    ASSERT_EQ(line.action, kError);
    EXPECT_EQ(line.error, "invalid value '" + c.text + "' for --think" + kThinkExpected);
  }
}

// Chosen because its significand is even, so a tie between it and the next double must fall back
// to it. From 2 up to 4 doubles lie 2^-51 apart, which puts the halfway point at 2 + 2^-52. That
// number has 52 decimals, and all of them are needed: a shorter text would lie to one side and be
// no tie.
constexpr double kTwo = 2;
// Exactly halfway between 2 and the next double up.
const std::string kHalfUlpAboveTwo = "2.0000000000000002220446049250313080847263336181640625";

// The range is applied after rounding. "0.0999999999999999999999" is below 0.1 but rounds to the
// double 0.1 and is accepted; "0.0999999999999999" is about 1e-16 below, where doubles lie about
// 1.4e-17 apart, and is refused. Near 60 they lie about 7e-15 apart, so an excess of 1e-14
// survives rounding. A single "1" after the 52 decimals of the tie must push the result up to the
// next double. The rows with 400 zeros show that length alone is no error: 1e400 is refused for
// its size, not for its digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, ThinkSeconds,
    testing::Values(ThinkCase{"PointFive", "0.5", 0.5}, ThinkCase{"NoWholePart", ".5", 0.5},
                    ThinkCase{"NoFraction", "5.", 5}, ThinkCase{"LeadingZeros", "007.25", 7.25},
                    ThinkCase{"ThreeTenths", "0.3", 0.3},
                    ThinkCase{"ManyLeadingZeros", std::string(400, '0') + "1.5", 1.5},
                    ThinkCase{"ManyTrailingZeros", "1." + std::string(400, '0'), 1},
                    ThinkCase{"RoundsUpToTheLeast", "0.0999999999999999999999", 0.1},
                    ThinkCase{"RoundsDownToTheMost", "60.0000000000000000001", 60},
                    ThinkCase{"HalfwayTiesToEven", kHalfUlpAboveTwo, kTwo},
                    ThinkCase{"PastHalfwayRoundsUp", kHalfUlpAboveTwo + "1",
                              std::nextafter(kTwo, std::numeric_limits<double>::infinity())},
                    ThinkCase{"JustBelowTheLeast", "0.0999999999999999", std::nullopt},
                    ThinkCase{"JustAboveTheMost", "60.00000000000001", std::nullopt},
                    ThinkCase{"Huge", "1" + std::string(400, '0'), std::nullopt},
                    ThinkCase{"Tiny", "0." + std::string(400, '0') + "1", std::nullopt},
                    ThinkCase{"Empty", "", std::nullopt}, ThinkCase{"Plus", "+1", std::nullopt},
                    ThinkCase{"Comma", "1,5", std::nullopt},
                    ThinkCase{"LeadingBlank", " 1", std::nullopt},
                    ThinkCase{"TrailingBlank", "1 ", std::nullopt},
                    ThinkCase{"CapitalExponent", "1E1", std::nullopt},
                    ThinkCase{"Infinity", "inf", std::nullopt},
                    ThinkCase{"InfinitySpelledOut", "infinity", std::nullopt},
                    ThinkCase{"HexFloat", "0x1p1", std::nullopt},
                    ThinkCase{"HexDigits", "0x10", std::nullopt},
                    ThinkCase{"Underscore", "1_0", std::nullopt}),
    test::CaseName());

// A decimal comma in the program's locale does not change how --think is read.
struct CommaPoint : std::numpunct<char> {
  // Changes the decimal point alone; the base class supplies the rest, which groups no digits. Any
  // conversion that asks the current locale would then expect "0,5".
  [[nodiscard]] char do_decimal_point() const override { return ','; }
};

// Parses one text with a point and one with a comma while the program's locale asks for a comma.
// The first must still be read as 0.5 and the second refused, so the option has one spelling on
// every machine.
TEST(ThinkSeconds, IgnoresTheLocalesDecimalPoint) {
  // Installing a locale returns the one that was in force, kept here so that it can be put back.
  // The new facet is owned by the locale it is given to and is deleted with the last locale that
  // holds it, so nothing here deletes it.
  const std::locale before =
      std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  const CommandLine point = parse({"--think=0.5"});
  const CommandLine comma = parse({"--think=0,5"});
  // Restored before the first assertion, not at the end. A failing ASSERT leaves the test at once,
  // and the comma would otherwise stay in force for the tests that run after it.
  std::locale::global(before);
  ASSERT_EQ(point.action, kPlay) << point.error;
  EXPECT_EQ(point.settings.think_seconds, 0.5);
  // A comma is refused even while the locale calls it the decimal point.
  EXPECT_EQ(comma.action, kError);
}

// The think time is told back as it was typed, whatever the locale's decimal point.
TEST(ThinkSeconds, AreToldBackWithAPointWhateverTheLocale) {
  // The same exchange of locales as in the test above, this time around the writing of numbers.
  const std::locale before =
      std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  // The texts are made while the comma is in force and kept as strings, so the comparisons can
  // wait until the old locale is back.
  const std::string half = seconds_text(0.5);
  const std::string whole = seconds_text(2);
  std::locale::global(before);
  EXPECT_EQ(half, "0.5");
  // A whole number comes back without a point or zeros: "2", not "2.0" or "2.000000".
  EXPECT_EQ(whole, "2");
}

// --solve plays no game: every option that only playing uses is refused beside it.
class SolveWith : public testing::TestWithParam<std::vector<std::string>> {};

// Puts --solve in front of the option and expects a refusal that names both. The message is built
// from the argument itself, so a new option needs only a new row in the table.
TEST_P(SolveWith, IsRefused) {
  // A copy, because GetParam gives a constant reference and the list is extended below.
  std::vector<std::string> args = GetParam();
  // Cuts the value off: "--games=1" gives "--games". For a flag such as "--vary" find returns
  // npos, and substr then takes the whole text. This has to happen before --solve is inserted, or
  // front() would be "--solve".
  const std::string name = args.front().substr(0, args.front().find('='));
  args.insert(args.begin(), "--solve");
  const CommandLine line = parse(args);
  ASSERT_EQ(line.action, Action::error);
  EXPECT_EQ(line.error, "--solve cannot be used with " + name + ": it plays no game");
}

// Several rows give an option its default value, such as --games=1, --first=human and
// --level=perfect. They must be refused all the same, so the parser has to remember that an option
// was given and cannot judge by the value in the settings. Each value is a good one by itself, so
// that the clash is the only thing to report. No name generator is passed, and googletest numbers
// the rows.
INSTANTIATE_TEST_SUITE_P(
    Options, SolveWith,
    testing::Values(std::vector<std::string>{"--games=1"},
                    std::vector<std::string>{"--first=human"},
                    std::vector<std::string>{"--two-players"},
                    std::vector<std::string>{"--level=perfect"},
                    std::vector<std::string>{"--seed=1"}, std::vector<std::string>{"--vary"},
                    std::vector<std::string>{"--coach"}, std::vector<std::string>{"--full-screen"},
                    std::vector<std::string>{"--host"}, std::vector<std::string>{"--connect=h"},
                    std::vector<std::string>{"--record=games.sgf"}));

TEST(ParseCommandLine, GivesTheSameAnswerWhenAskedAgain) {
  // The option scanner keeps state between calls; each parse must start afresh.
  ASSERT_EQ(parse({"--games=0"}).action, Action::error);
  // The first of these follows a scan that an error cut short, the second one that ran to its end.
  // Both must find the option again; a scanner still standing where it last stopped would skip it
  // and leave the number of games at its default.
  EXPECT_EQ(parse({"--games=2"}).settings.games, 2);
  EXPECT_EQ(parse({"--games=2"}).settings.games, 2);
}

// Splits at line feeds and drops them: "a\nb\n" and "a\nb" both give {"a", "b"}. An empty line in
// between is kept as "". An empty text gives no lines at all, so a caller must make sure there is
// one before taking front().
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The step searches again from start, which the body has by then moved past the line feed just
  // found. Searching from end instead would find the same one for ever.
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // Only text after the last line feed is left here. When the text ends with a line feed, start
  // equals its size and no empty last line is added.
  if (start < text.size()) {
    lines.push_back(text.substr(start));
  }
  return lines;
}

// One run of the built game. Unlike in ParseCase the error here is the line the user sees, with
// "tictactoe: " in front.
struct RunCase {
  const char* name;
  std::vector<std::string> args;
  // Also chooses what the test checks: 0 means an answer on standard output, and any other value a
  // refusal on standard error. The rows below use 0 and 2.
  int exit_code;
  std::string first_line;  // of standard output, or of standard error when that is all
};

class CommandLineRun : public testing::TestWithParam<RunCase> {};

// An answer goes to standard output and starts no game; a wrong command line writes
// nothing there and two lines to standard error.
TEST_P(CommandLineRun, AnswersOrRefusesWithoutPlaying) {
  const RunCase& c = GetParam();
  // The input is a possible first move. Should the program start a game by mistake, it has
  // something to read and goes on to show itself in the output.
  const test::Run run = test::run_game(c.args, "2 2\n");
  // Comes first, because the exit code and output of a run that was stopped for taking too long
  // say nothing about the answer.
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, c.exit_code);
  EXPECT_EQ(run.out.find("TIC TAC TOE"), std::string::npos) << "no game";
  if (c.exit_code == 0) {
    EXPECT_EQ(run.err, "");
    // Has to stop the test, since front() and back() below are undefined on an empty list or
    // string.
    ASSERT_FALSE(run.out.empty());
    EXPECT_EQ(lines_of(run.out).front(), c.first_line);
    // Checked apart because lines_of gives the same list whether or not the last line is ended.
    EXPECT_EQ(run.out.back(), '\n');
  } else {
    EXPECT_EQ(run.out, "");
    // The whole list is compared, so a third line fails as well. That is what makes the LineBreak
    // row work: "a\nb" printed as it is would split the message in two. The parentheses around the
    // expected list are needed because the macro would otherwise take the comma inside the braces
    // for one between its own arguments.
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
        RunCase{"Ambiguous",
                {"--co"},
                2,
                "tictactoe: option '--co' is ambiguous; possibilities: '--coach' '--connect'"},
        RunCase{"HostNegative",
                {"--host=-1"},
                2,
                "tictactoe: invalid value '-1' for --host: expected PORT, ADDRESS:PORT or "
                "[ADDRESS]:PORT, port 0 to 65535"},
        RunCase{"EscapeSequence",
                {"--connect=\x1b[31mred:5"},
                2,
                "tictactoe: invalid value '\\e[31mred:5' for --connect: expected HOST, HOST:PORT "
                "or [ADDRESS]:PORT, port 1 to 65535"},
        RunCase{"LineBreak",
                {"--first=a\nb"},
                2,
                "tictactoe: invalid value 'a\\nb' for --first: expected human or computer"},
        RunCase{"RightToLeftOverride",
                {"--size=\u202e5"},
                2,
                "tictactoe: invalid value '\\u202e5' for --size: expected N or ROWSxCOLUMNS, "
                "each side 3 to 8"},
        RunCase{"BadSize",
                {"--size=4x"},
                2,
                "tictactoe: invalid value '4x' for --size: expected N or ROWSxCOLUMNS, each side "
                "3 to 8"},
        RunCase{"SolveWithGames",
                {"--games=3", "--solve"},
                2,
                "tictactoe: --solve cannot be used with --games: it plays no game"},
        RunCase{"BadSeed",
                {"--seed=x"},
                2,
                "tictactoe: invalid value 'x' for --seed: expected a whole number from 0 to "
                "18446744073709551615"}),
    test::CaseName());

// Looks for fixed pieces of text and not for the whole page, so the descriptions can be reworded
// freely. A new option or exit status has to be added to this list by hand, or its absence from
// the help goes unnoticed.
TEST(CommandLineRun, HelpNamesEveryOptionAndExitStatus) {
  const std::string help = test::run_game({"--help"}, "").out;
  for (const char* text : {"--help",
                           "--version",
                           "--first=WHO",
                           "--games=N",
                           "--two-players",
                           "--level=LEVEL",
                           "--vary",
                           "--seed=N",
                           "--coach",
                           "--size=N, --size=RxC",
                           "--line=K",
                           "--misere",
                           "--think=SECONDS",
                           "--solve",
                           "--proof-file=FILE",
                           "--proof-every=MINUTES",
                           "--table=MB",
                           "--full-screen",
                           "--host[=[ADDRESS:]PORT]",
                           "--connect=HOST[:PORT]",
                           "--record=FILE",
                           "--replay=FILE",
                           "--review=FILE",
                           "--resume=FILE",
                           "Exit status:",
                           "  0  ",
                           "  1  ",
                           "  2  ",
                           "  3  ",
                           "  4  ",
                           "  5  "}) {
    // Does not stop at the first miss, and prints the text looked for, so one run lists everything
    // that is absent. The exit statuses are searched with two blanks on each side, as a bare digit
    // would be found almost anywhere.
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
  // The full screen's keys, every one of them, and what the closing lines are for.
  for (const char* text :
       {"arrow keys or h j k l  move the cursor", "Enter or Space         place a mark",
        "a digit, 1 to 9        place a mark", "a mouse click          place a mark",
        "u  undo   ?  hint   q  leave",
        "Without --full-screen, type each move as a row number and a column number",
        "man tictactoe"}) {
    // The blanks inside these texts count: they hold the columns of the key table in line, so a
    // change of its layout fails here too.
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
  // The text breaks off in the middle of the parenthesis; only the two cell counts and the words
  // up to there are fixed.
  EXPECT_NE(help.find("above 25 cells (20 with"), std::string::npos)
      << "where perfect play stops being exact";
  // No line may be wider than a terminal of 80 columns. The line feed is not part of the count, as
  // lines_of drops it. size() counts bytes, so a character outside ASCII would count for more than
  // the one column it fills.
  for (const std::string& line : lines_of(help)) {
    EXPECT_LE(line.size(), 80U) << line;
  }
}

TEST(CommandLineRun, VersionHasACopyrightLine) {
  const std::vector<std::string> lines = lines_of(test::run_game({"--version"}, "").out);
  // Stops the test before lines[1] is read from a list that may be too short. The first line is
  // left to the Version rows above.
  ASSERT_GE(lines.size(), 2U);
  EXPECT_EQ(lines[1], "Copyright (c) 2026 The tictactoe authors");
}

}  // namespace
}  // namespace ttt
