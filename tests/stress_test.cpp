// Random input piped into the built game: whatever arrives, the game ends on its own,
// cleanly, and writes only its own lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support.hpp"

namespace ttt {
namespace {

constexpr std::string_view kWrong = "Wrong number. Please enter a number 1, 2 or 3.";
constexpr std::string_view kRowPrompt = "Enter row:   ";
constexpr std::string_view kColumnPrompt = "Enter column:   ";

bool is_board_row(std::string_view line) {
  const auto mark = [](char c) { return c == '~' || c == 'X' || c == 'O'; };
  return line.size() == 11 && line[0] == ' ' && mark(line[1]) && line.substr(2, 3) == " | " &&
         mark(line[5]) && line.substr(6, 3) == " | " && mark(line[9]) && line[10] == ' ';
}

// One of the lines that the game writes. Prompts wait without a line break, so in a
// pipe, where nothing is echoed, the column prompt follows the row prompt or the
// message about a wrong number on the same line.
bool is_game_line(std::string_view line) {
  static const std::vector<std::string> kWhole{"This is TIC TAC TOE game.",
                                               "",
                                               "---+---+---",
                                               "Please enter position of your move.",
                                               "This place was already taken.",
                                               "Computer won.",
                                               "DRAW",
                                               "Input ended. Game abandoned.",
                                               std::string(kRowPrompt),
                                               std::string(kRowPrompt) + std::string(kColumnPrompt),
                                               std::string(kWrong),
                                               std::string(kWrong) + std::string(kColumnPrompt)};
  for (const std::string& whole : kWhole) {
    if (line == whole) {
      return true;
    }
  }
  return is_board_row(line);
}

// Builds inputs from pieces that a careless or hostile user might send.
class RandomInput {
 public:
  explicit RandomInput(std::uint32_t seed) : engine_(seed) {}

  std::string next() {
    std::string input;
    const int pieces = 1 + below(40);
    for (int i = 0; i < pieces; ++i) {
      add_piece(input);
    }
    return input;
  }

 private:
  int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }

  char digit() { return static_cast<char>('0' + below(10)); }

  void add_piece(std::string& input) {
    static const char* const kBlanks[] = {" ", "\t", "\r", "\n", "\r\n", "\v", "\f", "\n\n"};
    static const char* const kNumbers[] = {"0",      "4",     "-1",     "+2",
                                           "-0",     "32767", "32768",  "-32768",
                                           "-32769", "65538", "999999", "00000000000000000003"};
    switch (below(12)) {
      case 0:
      case 1:
      case 2:  // a plausible row or column
        input += static_cast<char>('1' + below(3));
        input += below(2) == 0 ? " " : "\n";
        break;
      case 3:  // a run of digits, often past 16 bits
        for (int n = 1 + below(8); n > 0; --n) {
          input += digit();
        }
        break;
      case 4:  // a very long number
        for (int n = 50 + below(400); n > 0; --n) {
          input += digit();
        }
        break;
      case 5:  // signs, alone or in a row
        input += std::string(static_cast<std::size_t>(1 + below(3)), below(2) == 0 ? '-' : '+');
        break;
      case 6:  // a word
        for (int n = 1 + below(6); n > 0; --n) {
          input += static_cast<char>('a' + below(26));
        }
        break;
      case 7:
        input += kBlanks[below(8)];
        break;
      case 8:  // NUL and other control bytes, and bytes above 127
        input += static_cast<char>(below(2) == 0 ? below(32) : 128 + below(128));
        break;
      case 9:
        input += kNumbers[below(12)];
        input += '\n';
        break;
      case 10:  // the same move, over and over
        for (int n = 2 + below(300), row = 1 + below(3), column = 1 + below(3); n > 0; --n) {
          input += std::to_string(row) + " " + std::to_string(column) + "\n";
        }
        break;
      default:  // punctuation
        input += "!\"#$%&'()*,./:;<=>?@[\\]^_`{|}"[below(29)];
        break;
    }
  }

  std::mt19937 engine_;  // its output is fixed by the standard for a given seed
};

std::string printable(const std::string& text) {
  std::string shown;
  for (const char c : text.substr(0, 300)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127 && c != '\\') {
      shown += c;
    } else {
      shown +=
          "\\x" + std::string(1, "0123456789abcdef"[byte / 16]) + "0123456789abcdef"[byte % 16];
    }
  }
  return shown;
}

constexpr int kShards = 8;
constexpr int kRunsPerShard = 250;

// Checks that a run ended on its own, cleanly, with only lines that `allowed` accepts,
// and with the status that its last line calls for. Returns that last line; nothing,
// after reporting a failure, when any of this is not so.
std::optional<std::string> last_line_of_clean_run(const test::Run& result,
                                                  bool (*allowed)(std::string_view)) {
  if (result.timed_out || result.signal != 0 || !result.err.empty() || result.out.empty() ||
      result.out.back() != '\n') {
    ADD_FAILURE() << "timed out " << result.timed_out << ", signal " << result.signal
                  << ", stderr '" << result.err << "', output ends '"
                  << printable(result.out.substr(result.out.size() -
                                                 std::min<std::size_t>(result.out.size(), 40)))
                  << "'";
    return std::nullopt;
  }
  std::string_view rest = result.out;
  std::string_view last;
  std::string_view before_last;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    before_last = last;
    last = rest.substr(0, end);
    if (!allowed(last)) {
      ADD_FAILURE() << "line: " << printable(std::string(last));
      return std::nullopt;
    }
    rest.remove_prefix(end + 1);
  }
  // A match that the input ends closes with its score after the end is said.
  if (last.starts_with("Score after ") && before_last == "Input ended. Game abandoned.") {
    last = before_last;
  }
  const int expected_status = last == "Input ended. Game abandoned." ? 1 : 0;
  if (result.exit_code != expected_status) {
    ADD_FAILURE() << "status " << result.exit_code << " after the last line: " << last;
    return std::nullopt;
  }
  return std::string(last);
}

class RandomInputs : public testing::TestWithParam<int> {};

TEST_P(RandomInputs, EndCleanlyWithOnlyTheGamesOwnLines) {
  RandomInput inputs(20261214U + static_cast<std::uint32_t>(GetParam()));
  int finished = 0;
  for (int run = 0; run < kRunsPerShard; ++run) {
    const std::string input = inputs.next();
    SCOPED_TRACE("input: " + printable(input));
    const auto last =
        last_line_of_clean_run(test::run_game(input, std::chrono::seconds(5)), is_game_line);
    ASSERT_TRUE(last);
    if (*last != "Input ended. Game abandoned.") {
      ASSERT_TRUE(*last == "Computer won." || *last == "DRAW") << "last line: " << *last;
      ++finished;
    }
  }
  // The inputs must reach the end of a game often, not only the end of the input.
  EXPECT_GT(finished, kRunsPerShard / 10);
  std::cout << finished << " of " << kRunsPerShard << " games played to the end\n";
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomInputs, testing::Range(0, kShards));

// The lines that the options add: headings and wins named by mark, the coach, the score,
// the heading of each game of a match.
bool is_line_of_some_mode(std::string_view line) {
  static const std::vector<std::string> kWhole{"Player won.", "Player X won.", "Player O won.",
                                               "Player X, please enter position of your move.",
                                               "Player O, please enter position of your move."};
  for (const std::string& whole : kWhole) {
    if (line == whole) {
      return true;
    }
  }
  return line.starts_with("Coach: ") || line.starts_with("Score after ") ||
         line.starts_with("Game ") || is_game_line(line);
}

const std::vector<std::vector<std::string>> kModes{
    {"--first=computer"},
    {"--level=easy", "--seed=1"},
    {"--level=medium", "--seed=2", "--coach"},
    {"--two-players", "--coach"},
    {"--games=3", "--first=computer", "--level=easy", "--seed=3"},
    {"--two-players", "--games=2"},
    {"--games=2", "--coach"},
};

class RandomInputsInEveryMode : public testing::TestWithParam<int> {};

TEST_P(RandomInputsInEveryMode, EndCleanlyWithOnlyTheGamesOwnLines) {
  RandomInput inputs(1000U + static_cast<std::uint32_t>(GetParam()));
  int finished = 0;
  for (int run = 0; run < kRunsPerShard / 2; ++run) {
    const std::vector<std::string>& mode = kModes[run % kModes.size()];
    const std::string input = inputs.next();
    SCOPED_TRACE("options: " + testing::PrintToString(mode) + " input: " + printable(input));
    const test::Run result = test::run_game(mode, input, std::chrono::seconds(5));
    const auto last = last_line_of_clean_run(result, is_line_of_some_mode);
    ASSERT_TRUE(last);
    const bool levelled = std::ranges::any_of(
        mode, [](const std::string& option) { return option.starts_with("--level"); });
    ASSERT_TRUE(levelled || result.out.find("\nPlayer won.\n") == std::string::npos)
        << "the perfect level never loses";
    finished += *last != "Input ended. Game abandoned." ? 1 : 0;
  }
  EXPECT_GT(finished, kRunsPerShard / 20);
  std::cout << finished << " of " << kRunsPerShard / 2 << " runs played to the end\n";
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomInputsInEveryMode, testing::Range(0, 2));

// Taken-cell entries are met by a loop: their number makes no difference to how the
// game goes on and ends.
TEST(TakenCells, TwoHundredThousandInARowEndLikeThree) {
  const auto play = [](int taken) {
    std::string input = "2 2\n";
    for (int i = 0; i < taken; ++i) {
      input += "2 2\n";
    }
    return test::run_game(input);
  };
  const test::Run few = play(3);
  const test::Run many = play(200'000);

  const std::string refusal =
      "Enter column:   \nThis place was already taken.\nPlease enter position of your move.\n"
      "Enter row:   ";
  ASSERT_EQ(few.exit_code, 1);
  ASSERT_FALSE(many.timed_out);
  EXPECT_EQ(many.signal, 0);
  EXPECT_EQ(many.exit_code, 1);
  EXPECT_EQ(many.err, "");
  ASSERT_EQ(many.out.size(), few.out.size() + (200'000 - 3) * refusal.size());
  const std::size_t tail = few.out.size() - few.out.find(refusal);
  EXPECT_EQ(many.out.substr(many.out.size() - tail), few.out.substr(few.out.size() - tail));
  EXPECT_EQ(many.out.substr(0, few.out.size() - tail), few.out.substr(0, few.out.size() - tail));
}

}  // namespace
}  // namespace ttt
