// Proofs that span several runs: the proof file saved and taken up again, what it refuses,
// and --solve going on from it.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "proof_file.hpp"
#include "solve_command.hpp"
#include "solver.hpp"
#include "solver_proof.hpp"
#include "support.hpp"

namespace ttt {
namespace {

using test::contents;

// 4x6 with four in a row: a draw, proved in some tens of thousands of positions, enough for
// a proof to be stopped several times on its way.
constexpr Variant kDraw{4, 6, 4, false};
constexpr Variant kXWins{6, 5, 4, false};

// A path of this test's own in the test's temporary folder, with no file there at first.
std::string fresh_path(const std::string& name) {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  const std::string path = testing::TempDir() + "proof_file_test-" + test->test_suite_name() + "-" +
                           test->name() + "-" + name;
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
  std::filesystem::remove_all(proof_part_path(path), ignored);
  return path;
}

// What a proof file of `variant` and `position` must say, for load_proof.
ProofState expecting(const Variant& variant, Position position = {}) {
  return {variant, position, 0, std::nullopt, 0, 0};
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
}

// One run of --solve on `variant` with the proof file at `path`: its status and output. A
// `stopped` run has its stop flag raised from the start: it searches until it first looks
// at the flag, a fixed number of positions on one thread.
struct SolveRun {
  int status = -1;
  std::string out;
};

SolveRun solve(const Variant& variant, const std::string& path, bool stopped,
               std::optional<std::chrono::steady_clock::duration> every = std::nullopt,
               std::optional<int> table_megabytes = std::nullopt) {
  const std::atomic<bool> stop{stopped};
  std::ostringstream out;
  std::ostringstream progress;
  SolveRun run;
  run.status = solve_empty_board(variant, out, progress, false, &stop, std::nullopt, 1,
                                 ProofKeeping{path, every}, table_megabytes);
  run.out = out.str();
  return run;
}

// The positions that the first line of `out` says this run searched.
std::uint64_t positions_in(const std::string& out) {
  const std::size_t digits = out.find_first_of("0123456789");
  return digits == std::string::npos ? 0 : std::stoull(out.substr(digits));
}

// A proof stopped and taken up again, once or many times, ends with the value of a proof
// run straight through, and all the runs together count as they went. (The run that
// finishes it may search more positions than a fresh proof: each run starts again from the
// root, without the thresholds the stopped search had worked out along its path.)
TEST(ProofFile, AProofStoppedAndTakenUpAgainEndsAsOneRunStraight) {
  struct Case {
    const char* name;
    Variant variant;
    int stops;
    const char* verdict;
  };
  for (const Case& c : {Case{"Draw", kDraw, 1, "Draw with perfect play.\n"},
                        Case{"XWins", kXWins, 1, "X wins with perfect play.\n"},
                        Case{"DrawStoppedOften", kDraw, 20, "Draw with perfect play.\n"}}) {
    SCOPED_TRACE(c.name);
    const std::string path = fresh_path(c.name);
    std::ostringstream straight_out;
    std::ostringstream progress;
    ASSERT_EQ(solve_empty_board(c.variant, straight_out, progress, false, nullptr), 0);
    const std::string straight = straight_out.str();
    ASSERT_TRUE(straight.starts_with(c.verdict)) << straight;

    std::uint64_t stopped_positions = 0;
    for (int stop = 0; stop < c.stops; ++stop) {
      const SolveRun stopped = solve(c.variant, path, true);
      ASSERT_EQ(stopped.status, kSolveInterrupted) << stopped.out;
      ASSERT_TRUE(std::filesystem::exists(path)) << "saved when stopped";
      EXPECT_FALSE(std::filesystem::exists(proof_part_path(path)));
      stopped_positions += positions_in(stopped.out);
    }
    ASSERT_GT(stopped_positions, 0U);
    const SolveRun last = solve(c.variant, path, false);
    ASSERT_EQ(last.status, 0) << last.out;
    ASSERT_TRUE(last.out.starts_with(c.verdict)) << last.out;
    const std::string rest = last.out.substr(last.out.find('\n') + 1);
    EXPECT_TRUE(test::matches(rest,
                              "Searched # positions in #.# seconds.\n"
                              "Over all runs: # positions in #.# seconds.\n"))
        << rest;
    const std::uint64_t finishing = positions_in(rest);
    EXPECT_EQ(positions_in(rest.substr(rest.find("Over all runs"))), stopped_positions + finishing);

    // The ended proof is kept, and told again at once, with no search.
    const SolveRun again = solve(c.variant, path, false);
    EXPECT_EQ(again.status, 0);
    EXPECT_TRUE(again.out.starts_with(c.verdict)) << again.out;
    EXPECT_EQ(positions_in(again.out.substr(again.out.find('\n'))), 0U) << again.out;
  }
}

// --table's megabytes as the table's entries, 32 bytes each, rounded down to a power of
// two; without it the largest boards take 64, as the manual says.
TEST(ProofTableSize, IsTheLargestPowerOfTwoThatFits) {
  const struct {
    std::uint64_t megabytes;
    int bits;
  } cases[] = {{1, 15}, {2, 16}, {3, 16}, {63, 20}, {64, 21}, {65, 21}, {65535, 30}, {65536, 31}};
  for (const auto& c : cases) {
    EXPECT_EQ(proof_table_bits(c.megabytes), c.bits) << c.megabytes;
  }
  EXPECT_EQ(Solver(Variant{8, 8, 5, false}).proof_table().bits(), proof_table_bits(64));
  EXPECT_EQ(Solver(kDraw).proof_table().bits(), proof_table_bits(8));
  Solver sized(Variant{8, 8, 5, false});
  sized.size_proof_table(proof_table_bits(2));
  EXPECT_EQ(sized.proof_table().bits(), 16);
}

// A table larger than the machine's memory is refused with the memory it has; one that
// fits, or any where the memory is not known, is made.
TEST(ProofTableSize, IsRefusedPastTheMachinesMemory) {
  constexpr std::uint64_t kGigabyte = std::uint64_t{1} << 30;
  EXPECT_EQ(table_too_large(1024, kGigabyte), std::nullopt);
  EXPECT_EQ(table_too_large(64, 8 * kGigabyte), std::nullopt);
  EXPECT_EQ(table_too_large(65536, std::nullopt), std::nullopt);
  EXPECT_EQ(table_too_large(1025, kGigabyte),
            "--table=1025 is more than this machine's memory (1024 megabytes)");
  EXPECT_EQ(table_too_large(65536, 8 * kGigabyte + 1),
            "--table=65536 is more than this machine's memory (8192 megabytes)");
}

// A proof saved with a table of its own size goes on with that size to the value of a
// proof straight through, its entries word for word; taken up with any other size it is
// refused, the file left as it was, with the --table that takes it up.
TEST(ProofFile, KeepsTheSizeOfTheTableItWasSavedWith) {
  const std::string path = fresh_path("sized");
  ASSERT_EQ(solve(kDraw, path, true, std::nullopt, 2).status, kSolveInterrupted);
  const std::string saved = contents(path);

  search::ProofTable two(proof_table_bits(2));
  ASSERT_TRUE(load_proof(path, expecting(kDraw), two));
  std::uint64_t entries = 0;
  for (std::uint64_t slot = 0; slot < (std::uint64_t{1} << two.bits()); ++slot) {
    entries += two.words(slot).work != 0 ? 1 : 0;
  }
  EXPECT_EQ(saved.size(), 60 + 36 * entries + 8) << "every entry of the table read back";

  for (const std::optional<int> other : {std::optional<int>{}, std::optional<int>{4}}) {
    try {
      static_cast<void>(solve(kDraw, path, false, std::nullopt, other));
      ADD_FAILURE() << "taken up with another table: " << other.value_or(0);
    } catch (const ProofFileError& error) {
      EXPECT_EQ(error.kind(), ProofFileError::Kind::unreadable);
      EXPECT_TRUE(std::string(error.what())
                      .ends_with("holds a table of another size, 2 megabytes "
                                 "(--table=2), not " +
                                 std::string(other ? "4 megabytes (--table=4)"
                                                   : "8 megabytes (--table=8)")))
          << error.what();
    }
    EXPECT_EQ(contents(path), saved);
  }

  const SolveRun rest = solve(kDraw, path, false, std::nullopt, 2);
  EXPECT_EQ(rest.status, 0);
  EXPECT_TRUE(rest.out.starts_with("Draw with perfect play.\n")) << rest.out;
  EXPECT_NE(rest.out.find("Over all runs: "), std::string::npos) << rest.out;
}

// A save of a small board's own table, below a megabyte, is taken up without --table.
TEST(ProofFile, NamesNoTableForASmallBoardsOwnSize) {
  const std::string path = fresh_path("small");
  const Variant small{4, 4, 4, false};
  ASSERT_EQ(solve(small, path, false).status, 0);
  try {
    static_cast<void>(solve(small, path, false, std::nullopt, 1));
    ADD_FAILURE() << "taken up with another table";
  } catch (const ProofFileError& error) {
    EXPECT_TRUE(std::string(error.what())
                    .ends_with("holds a table of another size, 512 kilobytes (without --table), "
                               "not 1 megabyte (--table=1)"))
        << error.what();
  }
  EXPECT_EQ(solve(small, path, false).status, 0);
}

// Saves every so often while the search goes on give the same value, and the file they
// leave is the ended proof.
TEST(ProofFile, SavesInBetweenChangeNothingOfTheValue) {
  const std::string path = fresh_path("every");
  const SolveRun run = solve(kDraw, path, false, std::chrono::milliseconds(1));
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(
      test::matches(run.out, "Draw with perfect play.\nSearched # positions in #.# seconds.\n"))
      << run.out << "a fresh proof file adds no line of earlier runs";
  Solver solver(kDraw);
  const std::optional<ProofState> saved = load_proof(path, expecting(kDraw), solver.proof_table());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->outcome, Outcome::draw);
  EXPECT_EQ(saved->positions, positions_in(run.out));
}

// A proof's table saved and read back into a new table holds every entry word for word,
// the zones of its disproofs with them.
TEST(ProofFile, KeepsEveryEntryWordForWord) {
  const std::string path = fresh_path("words");
  Solver proved(kDraw);
  ASSERT_EQ(proved.solve({}, {}).outcome, Outcome::draw);
  ProofState state = expecting(kDraw);
  state.outcome = Outcome::draw;
  save_proof(path, state, proved.proof_table());
  Solver taken_up(kDraw);
  ASSERT_TRUE(load_proof(path, expecting(kDraw), taken_up.proof_table()));
  const search::ProofTable& saved = proved.proof_table();
  const search::ProofTable& read = taken_up.proof_table();
  std::uint64_t entries = 0;
  std::uint64_t zones = 0;
  for (std::uint64_t slot = 0; slot < (std::uint64_t{1} << saved.bits()); ++slot) {
    const search::ProofTable::Words want = saved.words(slot);
    const search::ProofTable::Words got = read.words(slot);
    ASSERT_TRUE(want.check == got.check && want.numbers == got.numbers && want.work == got.work &&
                want.zone == got.zone)
        << "slot " << slot;
    entries += want.work != 0 ? 1 : 0;
    zones += want.zone != 0 ? 1 : 0;
  }
  EXPECT_GT(entries, 0U);
  EXPECT_GT(zones, 0U) << "a draw's proof holds disproofs with their zones";
}

// A solve stopped in its second question (whether the other side wins) says so; saved and
// read back, that question is taken up by a new solver, which gives the value of a solve
// straight through.
TEST(ProofFile, KeepsTheQuestionAProofIsOn) {
  // O to move, and it cannot win: the proof goes on to whether X does.
  const Position position = test::position_from(kDraw, "X...../....../....../......");
  Solver straight(kDraw, true, 1);
  const Proof value = straight.solve(position, {});
  ASSERT_TRUE(value.outcome);

  Solver stopped(kDraw, true, 1);
  const std::atomic<bool> stop{true};
  const Budget budget{std::nullopt, &stop};
  for (int run = 0; run < 100000 && stopped.proof_question() == 0; ++run) {
    stopped.resume_question(stopped.proof_question());
    ASSERT_FALSE(stopped.solve(position, budget).outcome) << "the first question answered yes";
  }
  ASSERT_EQ(stopped.proof_question(), 1);
  const std::string path = fresh_path("question");
  ProofState state = expecting(kDraw, position);
  state.question = stopped.proof_question();
  save_proof(path, state, stopped.proof_table());

  Solver taken_up(kDraw, true, 1);
  const std::optional<ProofState> saved =
      load_proof(path, expecting(kDraw, position), taken_up.proof_table());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->question, 1);
  taken_up.resume_question(saved->question);
  const Proof rest = taken_up.solve(position, {});
  EXPECT_EQ(rest.outcome, value.outcome);
  EXPECT_LT(rest.positions, value.positions) << "the first question is not asked again";
}

// What a proof file holds for the tests of what is refused: a stopped proof of kDraw.
class RefusedFile : public testing::Test {
 protected:
  void SetUp() override {
    path_ = fresh_path("refused");
    ASSERT_EQ(solve(kDraw, path_, true).status, kSolveInterrupted);
    saved_ = contents(path_);
    ASSERT_GT(saved_.size(), 60U + 8U);
  }

  // Loads `bytes` as a proof file expecting `expected`, into a table of `bits`; the
  // message of the refusal, or "" when taken. A refused file leaves the table empty.
  std::string refusal(const std::string& bytes, const ProofState& expected, int bits) {
    write_file(path_, bytes);
    search::ProofTable table(bits);
    try {
      static_cast<void>(load_proof(path_, expected, table));
    } catch (const ProofFileError& error) {
      EXPECT_EQ(error.kind(), ProofFileError::Kind::unreadable);
      for (std::uint64_t slot = 0; slot < (std::uint64_t{1} << bits); ++slot) {
        if (table.words(slot).work != 0) {
          ADD_FAILURE() << "slot " << slot << " taken from a refused file";
          break;
        }
      }
      const std::string what = error.what();
      EXPECT_TRUE(what.starts_with(path_ + ": ")) << what;
      return what.substr(what.find(": ") + 2);
    }
    return "";
  }

  [[nodiscard]] int bits() const { return Solver(kDraw).proof_table().bits(); }

  std::string path_;
  std::string saved_;
};

// FNV-1a, as the file's checksum: to make files whose checksum matches what they hold.
std::uint64_t fnv(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char byte : bytes) {
    hash = (hash ^ static_cast<unsigned char>(byte)) * 0x100000001b3ULL;
  }
  return hash;
}

// `bytes` with its checksum made again, so that only what they hold can be wrong.
std::string resealed(std::string bytes) {
  bytes.resize(bytes.size() - 8);
  std::uint64_t sum = fnv(bytes);
  for (int byte = 0; byte < 8; ++byte) {
    bytes += static_cast<char>(sum & 0xff);
    sum >>= 8;
  }
  return bytes;
}

std::string with_byte(std::string bytes, std::size_t at, char value) {
  bytes.at(at) = value;
  return bytes;
}

TEST_F(RefusedFile, TakesTheFileAsSaved) {
  EXPECT_EQ(refusal(saved_, expecting(kDraw), bits()), "");
}

TEST_F(RefusedFile, RefusesAFileCutOffAnywhere) {
  constexpr const char* kHeaderCut = "is cut off before the end of its header";
  constexpr const char* kBodyCut = "is cut off: it ends before its last entry and its checksum";
  const struct {
    std::size_t size;
    const char* refusal;
  } cuts[] = {{0, "is not a proof file of tictactoe --solve"},
              {3, kHeaderCut},
              {30, kHeaderCut},
              {59, kHeaderCut},
              {60, kBodyCut},
              {60 + 36 * 3 + 5, kBodyCut},
              {saved_.size() - 8, kBodyCut},
              {saved_.size() - 1, kBodyCut}};
  for (const auto& cut : cuts) {
    EXPECT_EQ(refusal(saved_.substr(0, cut.size), expecting(kDraw), bits()), cut.refusal)
        << cut.size;
  }
}

TEST_F(RefusedFile, RefusesADamagedFile) {
  constexpr const char* kChecksum = "is damaged: its checksum does not match";
  const std::size_t last = saved_.size() - 1;
  const struct {
    const char* name;
    std::string bytes;
    const char* refusal;
  } cases[] = {
      {"OtherFile", "(;GM[1]FF[4]SZ[3])\n", "is not a proof file of tictactoe --solve"},
      {"Magic", with_byte(saved_, 0, 't'), "is not a proof file of tictactoe --solve"},
      {"Version", with_byte(saved_, 8, 3), "was saved by another version of tictactoe"},
      {"PositionsCount", with_byte(saved_, 40, '\x55'), kChecksum},
      {"AnEntry", with_byte(saved_, 60 + 36 * 2 + 9, '\x01'), kChecksum},
      {"TheLastEntry", with_byte(saved_, last - 8, static_cast<char>(saved_[last - 8] ^ 1)),
       kChecksum},
      {"TheChecksum", with_byte(saved_, last, static_cast<char>(saved_[last] ^ 0x80)), kChecksum},
      {"EntriesCount", with_byte(saved_, 52, static_cast<char>(saved_[52] + 1)),
       "is cut off: it ends before its last entry and its checksum"},
      {"HugeEntriesCount", with_byte(saved_, 59, '\x7f'),
       "is damaged: it counts more entries than its table holds"},
      {"MoreAfterIt", saved_ + '\0', "is damaged: it goes on past its checksum"},
      {"QuestionOutOfRange", resealed(with_byte(saved_, 33, 2)),
       "is damaged: it holds values that no save writes"},
      {"AnswerWithoutItsQuestion", resealed(with_byte(saved_, 34, 1)),
       "is damaged: it holds values that no save writes"},
      {"OneLayer", resealed(with_byte(saved_, 15, '\x10')),
       "is damaged: it holds values that no save writes"},
      {"EntryPastTheTable", resealed(with_byte(saved_, 63, '\x7f')),
       "is damaged: it holds values that no save writes"},
      {"EntriesOutOfOrder",
       resealed(saved_.substr(0, 60) + saved_.substr(60 + 36, 36) + saved_.substr(60, 36) +
                saved_.substr(60 + 72)),
       "is damaged: it holds values that no save writes"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refusal(c.bytes, expecting(kDraw), bits()), c.refusal) << c.name;
  }
}

TEST_F(RefusedFile, RefusesTheProofOfAnotherBoard) {
  constexpr const char* kOther = "is the proof of another board, line or position";
  EXPECT_EQ(refusal(saved_, expecting({6, 4, 4, false}), bits()), kOther);
  EXPECT_EQ(refusal(saved_, expecting({4, 6, 3, false}), bits()), kOther);
  EXPECT_EQ(refusal(saved_, expecting({4, 6, 4, true}), bits()), kOther);
  EXPECT_EQ(refusal(saved_, expecting(kDraw, {1, 0}), bits()), kOther);
  EXPECT_EQ(refusal(saved_, expecting(kDraw), bits() - 1),
            "holds a table of another size, 8 megabytes (--table=8), not 4 megabytes "
            "(--table=4)");
}

// A flat board's header holds its rows, columns, line and misère rule as it always has:
// the files saved before cubes were boards are read as they were.
TEST_F(RefusedFile, KeepsAFlatBoardsHeaderAsItWas) {
  EXPECT_EQ(saved_.substr(12, 4), std::string("\x04\x06\x04\x00", 4));
  const std::string misere = resealed(with_byte(saved_, 15, 1));
  EXPECT_EQ(refusal(misere, expecting({4, 6, 4, true}), bits()), "");
}

// A cube's proof is taken up by the same cube, its layers kept, and refused for the flat
// board of its rows, columns and line and for any other cube: a cube's verdict never
// stands for another board.
TEST(ProofFile, TakesACubesProofUpForThatCubeAlone) {
  constexpr const char* kOther = "is the proof of another board, line or position";
  const struct {
    const char* name;
    Variant cube;
    bool stopped;  // the largest is stopped at once: not proved in any time a test takes
    std::vector<Variant> others;
  } cases[] = {
      {"3x3x3",
       {3, 3, 3, false, 3},
       false,
       {{3, 3, 3, false}, {3, 3, 3, true}, {3, 3, 3, false, 4}, {3, 3, 3, true, 3}}},
      {"3x3x4", {3, 4, 3, false, 3}, false, {{3, 4, 3, false}, {3, 3, 3, false, 4}}},
      {"4x4x4", {4, 4, 4, false, 4}, true, {{4, 4, 4, false}, {4, 4, 4, false, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = fresh_path(c.name);
    const int status = c.stopped ? kSolveInterrupted : 0;
    ASSERT_EQ(solve(c.cube, path, c.stopped).status, status);
    const SolveRun again = solve(c.cube, path, c.stopped);
    EXPECT_EQ(again.status, status) << again.out;
    EXPECT_NE(again.out.find("Over all runs: "), std::string::npos) << again.out;
    const std::string saved = contents(path);

    search::ProofTable table(Solver(c.cube).proof_table().bits());
    const std::optional<ProofState> state = load_proof(path, expecting(c.cube), table);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->variant, c.cube);
    for (const Variant& other : c.others) {
      const std::string board = std::to_string(other.layers) + "x" + std::to_string(other.rows) +
                                "x" + std::to_string(other.columns);
      try {
        static_cast<void>(load_proof(path, expecting(other), table));
        ADD_FAILURE() << "taken up for " << board;
      } catch (const ProofFileError& error) {
        EXPECT_TRUE(std::string(error.what()).ends_with(kOther)) << board << ": " << error.what();
      }
    }
    EXPECT_EQ(contents(path), saved);
  }
}

// --solve of a flat board gives no verdict from a cube's proof file, whatever the table:
// 3x3 is a draw, though the 3x3x3 cube is won.
TEST(ProofFile, SolveOfAFlatBoardRefusesACubesFile) {
  const std::string path = fresh_path("cube");
  ASSERT_EQ(solve({3, 3, 3, false, 3}, path, false, std::nullopt, 64).status, 0);
  std::ostringstream out;
  std::ostringstream progress;
  EXPECT_THROW(static_cast<void>(solve_empty_board({3, 3, 3, false}, out, progress, false, nullptr,
                                                   std::nullopt, 1, ProofKeeping{path, {}}, 64)),
               ProofFileError);
  EXPECT_EQ(out.str(), "");
}

// --solve says nothing on its output for a refused file and leaves the file as it was.
TEST_F(RefusedFile, SolveLeavesARefusedFileAsItWas) {
  const std::string damaged = with_byte(saved_, 70, static_cast<char>(saved_[70] ^ 4));
  write_file(path_, damaged);
  std::ostringstream out;
  std::ostringstream progress;
  EXPECT_THROW(static_cast<void>(solve_empty_board(kDraw, out, progress, false, nullptr,
                                                   std::nullopt, 1, ProofKeeping{path_, {}})),
               ProofFileError);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(contents(path_), damaged);
}

// A save that cannot be written keeps the last one whole, and says so.
TEST_F(RefusedFile, AFailedSaveKeepsTheLastOne) {
  std::filesystem::create_directory(proof_part_path(path_));  // where the save is written
  Solver solver(kDraw);
  const std::optional<ProofState> state = load_proof(path_, expecting(kDraw), solver.proof_table());
  ASSERT_TRUE(state);
  try {
    save_proof(path_, *state, solver.proof_table());
    ADD_FAILURE() << "saved where no file can be written";
  } catch (const ProofFileError& error) {
    EXPECT_EQ(error.kind(), ProofFileError::Kind::unwritable);
    EXPECT_TRUE(std::string(error.what()).starts_with(path_ + ": cannot be written: "))
        << error.what();
  }
  EXPECT_EQ(contents(path_), saved_);
  std::filesystem::remove(proof_part_path(path_));
}

#ifndef _WIN32
// Only a regular file is read: a FIFO is refused at once, never waited on.
TEST(ProofFile, RefusesAFileThatIsNotARegularOne) {
  const std::string path = fresh_path("fifo");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  Solver solver(kDraw);
  try {
    static_cast<void>(load_proof(path, expecting(kDraw), solver.proof_table()));
    ADD_FAILURE() << "a FIFO taken as a proof file";
  } catch (const ProofFileError& error) {
    EXPECT_EQ(std::string(error.what()), path + ": is not a regular file");
  }
  std::filesystem::remove(path);
}

// A save through a symbolic link goes to the file it leads to, and the link stays; a link
// left where the save's part is written is replaced, and what it led to is untouched.
TEST(ProofFile, SavesWhereALinkLeadsAndNeverThroughALeftPart) {
  const std::string target = fresh_path("target");
  const std::string link = fresh_path("link");
  const std::string victim = fresh_path("victim");
  write_file(victim, "keep me");
  std::filesystem::create_symlink(target, link);
  std::filesystem::create_symlink(victim, proof_part_path(target));
  Solver solver(kDraw);
  ASSERT_EQ(solver.solve({}, {}).outcome, Outcome::draw);
  ProofState state = expecting(kDraw);
  state.outcome = Outcome::draw;
  save_proof(link, state, solver.proof_table());
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(target)));
  EXPECT_EQ(contents(victim), "keep me");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(proof_part_path(target))));
  Solver taken_up(kDraw);
  const std::optional<ProofState> saved =
      load_proof(link, expecting(kDraw), taken_up.proof_table());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->outcome, Outcome::draw);
  for (const std::string& each : {link, target, victim}) {
    std::filesystem::remove(each);
  }
}

// A save that grows past the process's limit on file sizes fails with the reason, as any
// failed write, instead of ending the program before it can tell its verdict.
TEST(ProofFile, ASaveTooLargeForTheLimitFailsWithItsReason) {
  const std::string path = fresh_path("limit");
  Solver solver(kDraw);
  ASSERT_EQ(solver.solve({}, {}).outcome, Outcome::draw);
  ProofState state = expecting(kDraw);
  state.outcome = Outcome::draw;
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = 10000;  // bytes: the save of a draw's table takes far more
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string failure;
  try {
    save_proof(path, state, solver.proof_table());
  } catch (const ProofFileError& error) {
    failure = error.what();
  }
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
  EXPECT_EQ(failure, path + ": cannot be written: File too large");
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(proof_part_path(path)));
}
#endif

// Through the program: a refused file is told in one line, with status 2 and nothing on
// standard output; a file that cannot be saved is told after the verdict, with status 3;
// a proof kept is told again from its file at once.
TEST(ProofFileRun, TellsWhatBecameOfTheFile) {
  const std::string path = fresh_path("run");
  const std::vector<std::string> solve{"--solve", "--size=4x5", "--line=4", "--threads=1",
                                       "--proof-file=" + path};
  constexpr const char* kVerdict =
      "Draw with perfect play.\nSearched # positions in #.# seconds.\n";

  write_file(path, "1 1\n2 2\n");
  const test::Run refused = test::run_game(solve, "");
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "tictactoe: " + path + ": is not a proof file of tictactoe --solve\n");

  std::filesystem::remove(path);
  const test::Run first = test::run_game(solve, "");
  EXPECT_EQ(first.exit_code, 0) << first.err;
  EXPECT_TRUE(test::matches(first.out, kVerdict)) << first.out;
  EXPECT_EQ(first.err, "");
  const test::Run again = test::run_game(solve, "");
  EXPECT_EQ(again.exit_code, 0) << again.err;
  EXPECT_TRUE(test::matches(again.out,
                            std::string(kVerdict) + "Over all runs: # positions in #.# seconds.\n"))
      << again.out;

  const std::string nowhere = path + "-folder/proof";
  std::vector<std::string> unsaved = solve;
  unsaved.back() = "--proof-file=" + nowhere;
  const test::Run failed = test::run_game(unsaved, "");
  EXPECT_EQ(failed.exit_code, 3);
  EXPECT_TRUE(test::matches(failed.out, kVerdict)) << failed.out;
  EXPECT_EQ(failed.err,
            "tictactoe: " + nowhere + ": cannot be written: No such file or directory\n");
}

// The progress line of a proof taken up again: this run's numbers, then all the runs', or
// where that is too wide, all the runs' alone; never wider than the terminal.
struct EarlierCase {
  const char* name;
  ProofProgress progress;
  double seconds;
  EarlierRuns earlier;
  std::string line;
};

class ProgressAfterEarlierRuns : public testing::TestWithParam<EarlierCase> {};

TEST_P(ProgressAfterEarlierRuns, TellsAllTheRuns) {
  const EarlierCase& c = GetParam();
  const std::string line = progress_line(c.progress, c.seconds, c.earlier);
  EXPECT_EQ(line, c.line);
  EXPECT_LE(line.size(), kProgressColumns);
}

constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Runs, ProgressAfterEarlierRuns,
    testing::Values(
        EarlierCase{"BothWhereTheyFit",
                    {12, "X wins", 3, 4},
                    1.2,
                    {30, 2.4},
                    "Searched 12 positions, 1 s (all runs: 42, 4 s); X wins? proof 3, disproof 4"},
        EarlierCase{"AllRunsAloneWhereBothDoNot",
                    {1234, "X wins", 3, 41},
                    12.4,
                    {100000, 3600},
                    "Searched 101234 positions, 3612 s in all runs; X wins? proof 3, disproof 41"},
        EarlierCase{"ShortenedThenCut",
                    {kMost, "O wins", kMost, kMost},
                    86400,
                    {kMost, 864000},
                    "Searched 18.4E positions, 950400 s in all runs; O wins? proof 18.4E, "
                    "disproof 1"}),
    test::CaseName());

}  // namespace
}  // namespace ttt
