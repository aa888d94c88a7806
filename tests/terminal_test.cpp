// The built game played in a real terminal: a private tmux server with an 80x24
// window, read back as the screen a person would see.
#include <gtest/gtest.h>

#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill is POSIX's

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support.hpp"
#include "tmux_server.hpp"

namespace ttt {
namespace {

using test::Capture;
using test::kExitReport;
using test::Lines;

class Terminal : public test::TmuxTest {
 protected:
  // Each test has a server of its own, so one shutting down never meets the next.
  Terminal() : TmuxTest("tictactoe-tmux") {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(TmuxTest::SetUp());
    start_script(environment() + "'" + std::string(test::game_path()) + "'" + options() +
                 "; echo \"" + kExitReport + "$?\"");
  }

  // The command-line options that the game is started with.
  [[nodiscard]] virtual std::string options() const { return ""; }
  // Variables set for the game, each followed by a blank.
  [[nodiscard]] virtual std::string environment() const { return ""; }

  // Waits until the screen's last line is `prompt` with nothing typed after it, then types
  // `text` and presses Enter, as a person at the keyboard would.
  void answer(const std::string& prompt, const std::string& text) {
    ASSERT_TRUE(wait_until(
        "the prompt " + testing::PrintToString(prompt),
        [&](const Lines& raw) {
          const Lines lines = shown(raw);
          return !lines.empty() && lines.back() == prompt;
        },
        Capture::with_history));
    type_text(text);
    press({"Enter"});
  }

  // Enters a move: the row and the column, each at its prompt.
  void move(const std::string& row, const std::string& column) {
    ASSERT_NO_FATAL_FAILURE(answer("Enter row:", row));
    ASSERT_NO_FATAL_FAILURE(answer("Enter column:", column));
  }

  // The lines of a capture with its history, without the empty lines below the last
  // written one. The scrollback comes first: clearing the screen empties it, and it keeps
  // the top line that tmux scrolls away when it reports the game's end. The reports of the
  // game's end, tmux's and the shell's, are left out.
  static Lines shown(const Lines& raw) {
    Lines lines;
    for (const std::string& line : raw) {
      if (line.rfind("Pane is dead", 0) != 0 && line.rfind(kExitReport, 0) != 0) {
        lines.push_back(line);
      }
    }
    while (!lines.empty() && lines.back().empty()) {
      lines.pop_back();
    }
    return lines;
  }

  // The screen's lines, as shown() leaves them.
  [[nodiscard]] Lines screen() const { return shown(capture(Capture::with_history)); }

  // Waits until the screen begins with `expected`.
  [[nodiscard]] testing::AssertionResult shows(const Lines& expected) {
    return wait_until(
        "a screen starting with " + testing::PrintToString(expected),
        [&](const Lines& raw) { return starts_with(shown(raw), expected); }, Capture::with_history);
  }

  static bool starts_with(const Lines& lines, const Lines& head) {
    return lines.size() >= head.size() && std::equal(head.begin(), head.end(), lines.begin());
  }
};

const Lines kFirstScreen{"This is TIC TAC TOE game.",
                         "",
                         " ~ | ~ | ~",
                         "---+---+---",
                         " ~ | ~ | ~",
                         "---+---+---",
                         " ~ | ~ | ~",
                         "",
                         "Please enter position of your move.",
                         "Enter row:"};

// Moves that lose to the computer, which opens in the centre.
const std::array<std::pair<const char*, const char*>, 4> kLosingMoves{
    {{"1", "1"}, {"1", "2"}, {"3", "1"}, {"3", "3"}}};

TEST_F(Terminal, ShowsTheFirstScreenAndWaitsBehindThePrompt) {
  ASSERT_TRUE(shows(kFirstScreen));
  const std::string cursor =
      tmux({"display-message", "-p", "-t", "game", "#{cursor_x} #{cursor_y}"}).out;
  EXPECT_EQ(cursor, "13 9\n") << "the cursor waits behind the prompt's three spaces";
}

TEST_F(Terminal, ClearsAndRedrawsAfterEveryMove) {
  ASSERT_NO_FATAL_FAILURE(move("2", "2"));
  const Lines reply{"",
                    " ~ | ~ | ~",
                    "---+---+---",
                    " ~ | X | ~",
                    "---+---+---",
                    " ~ | ~ | O",
                    "",
                    "Please enter position of your move.",
                    "Enter row:"};
  ASSERT_TRUE(shows(reply));

  // A taken cell is refused below the board, which stays as it was. The echo of the
  // Enter key has already ended the line, so the message stands below an empty one. The
  // column is typed once its prompt is on screen, as a person would: typed ahead, its
  // echo would stand before the prompt.
  ASSERT_NO_FATAL_FAILURE(answer("Enter row:", "2"));
  Lines asked = reply;
  asked.back() += "   2";
  asked.emplace_back("Enter column:");
  ASSERT_TRUE(shows(asked));
  ASSERT_NO_FATAL_FAILURE(answer("Enter column:", "2"));
  Lines refused = asked;
  refused.back() += "   2";
  refused.insert(refused.end(), {"", "This place was already taken.",
                                 "Please enter position of your move.", "Enter row:"});
  ASSERT_TRUE(shows(refused));
}

TEST_F(Terminal, EndsWithTheFinalBoardAndTheWinner) {
  for (const auto& [row, column] : kLosingMoves) {
    ASSERT_NO_FATAL_FAILURE(move(row, column));
  }
  const Lines final_screen{"",           " X | X | O", "---+---+---",  " O | O | O", "---+---+---",
                           " X | ~ | X", "",           "Computer won."};
  ASSERT_TRUE(shows(final_screen));
  EXPECT_EQ(exit_status(), 0);
}

TEST_F(Terminal, ControlDAbandonsTheGame) {
  ASSERT_TRUE(shows(kFirstScreen));
  press({"C-d"});
  Lines abandoned = kFirstScreen;
  abandoned.emplace_back("Input ended. Game abandoned.");
  ASSERT_TRUE(shows(abandoned));
  EXPECT_EQ(exit_status(), 1);
}

class TerminalComputerFirst : public Terminal {
 protected:
  [[nodiscard]] std::string options() const override { return " --first=computer --coach"; }
};

// The computer's opening is on screen when the human is first asked, and the coach's
// word stays on screen with the board it talks about.
TEST_F(TerminalComputerFirst, OpensAndTheCoachSpeaksBelowTheBoard) {
  const Lines opening{"",
                      " ~ | ~ | ~",
                      "---+---+---",
                      " ~ | ~ | ~",
                      "---+---+---",
                      " ~ | ~ | X",
                      "",
                      "Please enter position of your move.",
                      "Enter row:"};
  ASSERT_TRUE(shows(opening));

  ASSERT_NO_FATAL_FAILURE(move("1", "2"));
  const Lines coached{"",
                      " ~ | O | ~",
                      "---+---+---",
                      " ~ | ~ | ~",
                      "---+---+---",
                      " X | ~ | X",
                      "",
                      "Coach: Your move lets the opponent win: row 2, column 2 would have drawn.",
                      "Please enter position of your move.",
                      "Enter row:"};
  ASSERT_TRUE(shows(coached));
}

const Lines kComputerWon{"",           " X | X | O", "---+---+---",  " O | O | O", "---+---+---",
                         " X | ~ | X", "",           "Computer won."};

class TerminalMatch : public Terminal {
 protected:
  [[nodiscard]] std::string options() const override { return " --games=2"; }

  // Loses the first game and waits until the pause after it is on screen, into `paused`.
  void play_to_the_pause(Lines& paused) {
    for (const auto& [row, column] : kLosingMoves) {
      ASSERT_NO_FATAL_FAILURE(move(row, column));
    }
    paused = kComputerWon;
    paused.insert(paused.end(), {"Score after 1 of 2 games: Player 0, Computer 1, draws 0.",
                                 "Press Enter for the next game."});
    ASSERT_TRUE(shows(paused));
  }
};

// The first game of a match starts below the banner and its heading.
TEST_F(TerminalMatch, HeadsTheFirstGame) {
  Lines first{"This is TIC TAC TOE game.", "", "Game 1 of 2: you play X and move first."};
  first.insert(first.end(), kFirstScreen.begin() + 1, kFirstScreen.end());
  ASSERT_TRUE(shows(first));
}

// Between two games at a terminal the result and the score stay on screen until Enter;
// the next game starts on a cleared screen below its heading, which the computer's
// opening leaves in view.
TEST_F(TerminalMatch, WaitsForEnterBeforeTheNextGame) {
  Lines paused;
  ASSERT_NO_FATAL_FAILURE(play_to_the_pause(paused));
  ASSERT_NO_FATAL_FAILURE(answer("Press Enter for the next game.", ""));
  const Lines opening{"",
                      "Game 2 of 2: you play O; the computer moves first.",
                      "",
                      " ~ | ~ | ~",
                      "---+---+---",
                      " ~ | ~ | ~",
                      "---+---+---",
                      " ~ | ~ | X",
                      "",
                      "Please enter position of your move.",
                      "Enter row:"};
  ASSERT_TRUE(shows(opening));

  // Ctrl-D in the middle of the match ends it with the score of the games finished.
  press({"C-d"});
  Lines ended = opening;
  ended.insert(ended.end(), {"Input ended. Game abandoned.",
                             "Score after 1 of 2 games: Player 0, Computer 1, draws 0."});
  EXPECT_EQ(exit_status(), 1);
  EXPECT_EQ(screen(), ended) << "the score is the last line";
}

TEST_F(TerminalMatch, EndOfInputAtThePauseEndsTheMatch) {
  Lines paused;
  ASSERT_NO_FATAL_FAILURE(play_to_the_pause(paused));
  press({"C-d"});
  paused.insert(paused.end(), {"Input ended. Game abandoned.",
                               "Score after 1 of 2 games: Player 0, Computer 1, draws 0."});
  ASSERT_TRUE(shows(paused));
  EXPECT_EQ(exit_status(), 1);
}

class TerminalCube : public Terminal {
 protected:
  [[nodiscard]] std::string options() const override { return " --two-players --size=4x4x4"; }

  // Makes the window `columns` wide and 60 lines high, and waits until the game's terminal
  // says so: tmux hands a new size on to the terminal a moment after it takes it.
  [[nodiscard]] testing::AssertionResult resize(int columns) {
    tmux({"resize-window", "-t", "game", "-x", std::to_string(columns), "-y", "60"});
    const std::string terminal = format("#{pane_tty}");
    const std::string wanted = "60 " + std::to_string(columns) + "\n";
    const auto give_up = std::chrono::steady_clock::now() + test::kPatience;
    std::string said;
    while (std::chrono::steady_clock::now() < give_up) {
      said = test::run_program({"stty", "-F", terminal, "size"}, "").out;
      if (said == wanted) {
        return testing::AssertionSuccess();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return testing::AssertionFailure() << terminal << " says its size is " << said;
  }
};

const Lines kQubicTopLines{"This is TIC TAC TOE game.",
                           "",
                           "4x4x4 board, 4 in a row wins.",
                           "",
                           "      Layer 1         Layer 2         Layer 3         Layer 4",
                           "   1   2   3   4   1   2   3   4   1   2   3   4   1   2   3   4",
                           "1  ~ | ~ | ~ | ~   ~ | ~ | ~ | ~   ~ | ~ | ~ | ~   ~ | ~ | ~ | ~"};

// The layers side by side fit 80 columns; where they do not, each layer comes under the
// one before, read from the terminal's width at each drawing.
TEST_F(TerminalCube, LaysTheLayersOneUnderAnotherWhereTheyDoNotFitSideBySide) {
  ASSERT_TRUE(shows(kQubicTopLines));
  ASSERT_TRUE(resize(50));
  ASSERT_NO_FATAL_FAILURE(answer("Enter layer:", "2 1 4"));
  Lines stacked;
  for (int layer = 1; layer <= 4; ++layer) {
    const std::string first_row = layer == 2 ? "1  ~ | ~ | ~ | X" : "1  ~ | ~ | ~ | ~";
    stacked.insert(stacked.end(),
                   {"", "      Layer " + std::to_string(layer), "   1   2   3   4", first_row,
                    "  ---+---+---+---", "2  ~ | ~ | ~ | ~", "  ---+---+---+---",
                    "3  ~ | ~ | ~ | ~", "  ---+---+---+---", "4  ~ | ~ | ~ | ~"});
  }
  stacked.insert(stacked.end(),
                 {"", "Player O, please enter position of your move.", "Enter layer:"});
  ASSERT_TRUE(shows(stacked));
  // Wide again, side by side again.
  ASSERT_TRUE(resize(80));
  ASSERT_NO_FATAL_FAILURE(answer("Enter layer:", "1 1 1"));
  ASSERT_TRUE(wait_for_text("1  O | ~ | ~ | ~   ~ | ~ | ~ | X   ~ | ~ | ~ | ~   ~ | ~ | ~ | ~"));
}

class DumbTerminal : public Terminal {
 protected:
  [[nodiscard]] std::string environment() const override { return "TERM=dumb "; }
};

// A terminal that cannot clear gets the drawings one below the other, as a pipe would.
TEST_F(DumbTerminal, IsNeverCleared) {
  ASSERT_TRUE(shows(kFirstScreen));
  ASSERT_NO_FATAL_FAILURE(answer("Enter row:", "2"));
  Lines asked = kFirstScreen;
  asked.back() += "   2";
  asked.emplace_back("Enter column:");
  ASSERT_TRUE(shows(asked));
  ASSERT_NO_FATAL_FAILURE(answer("Enter column:", "2"));
  Lines moved = asked;
  moved.back() += "   2";
  moved.insert(moved.end(),
               {"", " ~ | ~ | ~", "---+---+---", " ~ | X | ~", "---+---+---", " ~ | ~ | ~", "",
                " ~ | ~ | ~", "---+---+---", " ~ | X | ~", "---+---+---", " ~ | ~ | O", "",
                "Please enter position of your move.", "Enter row:"});
  ASSERT_TRUE(shows(moved));
}

class TerminalSolve : public Terminal {
 protected:
  // 8 by 8 with five in a row: a search that no machine finishes within any test, however
  // fast it is, so the test never depends on how long the search takes.
  [[nodiscard]] std::string options() const override { return " --solve --size=8 --line=5"; }
  // The shell ignores Ctrl-C while the game runs, as an interactive one does: only the game
  // is stopped by it, and the shell lives on to report its status.
  [[nodiscard]] std::string environment() const override { return "trap '' INT; "; }

  // The lines that tell the search's progress.
  static Lines progress_in(const Lines& lines) {
    Lines found;
    for (const std::string& line : lines) {
      if (line.starts_with("Searched ")) {
        found.push_back(line);
      }
    }
    return found;
  }

  // Waits until one progress line other than `before` is on screen, and returns it.
  [[nodiscard]] testing::AssertionResult wait_for_progress(const std::string& before,
                                                           std::string& progress) {
    const testing::AssertionResult shown_once = wait_until(
        "one progress line other than " + testing::PrintToString(before),
        [&](const Lines& raw) {
          const Lines lines = progress_in(shown(raw));
          return lines.size() == 1 && lines.front() != before;
        },
        Capture::with_history);
    if (shown_once) {
      progress = progress_in(shown(seen())).front();
    }
    return shown_once;
  }
};

// A long solve shows its progress on one line that it rewrites, and Ctrl-C stops it with
// the status a shell gives to an interrupted command, without a verdict, the progress line
// wiped.
TEST_F(TerminalSolve, ShowsProgressOnOneLineAndStopsAtControlC) {
  std::string first;
  ASSERT_TRUE(wait_for_progress("", first));
  // What the proof search asks, and how near it is to yes and to no.
  constexpr const char* kLine = "Searched # positions, # s; X wins? proof #, disproof #";
  EXPECT_TRUE(test::matches(first, kLine)) << first;
  std::string second;
  ASSERT_TRUE(wait_for_progress(first, second)) << "the line is rewritten as the search goes on";
  EXPECT_TRUE(test::matches(second, kLine)) << second;
  EXPECT_EQ(progress_in(screen()).size(), 1U);

  press({"C-c"});
  EXPECT_EQ(exit_status(), 130);
  const Lines after = screen();
  for (const std::string& line : after) {
    EXPECT_EQ(line.find("with perfect play"), std::string::npos) << line;
  }
  EXPECT_EQ(progress_in(after), Lines{}) << "the progress line is wiped";
  EXPECT_EQ(std::ranges::count_if(
                after,
                [](std::string line) {
                  // The terminal's own echo of the key may follow, where the cursor stood.
                  if (line.ends_with("^C")) {
                    line.resize(line.find_last_not_of(" ^C") + 1);
                  }
                  return test::matches(line, "Stopped after searching # positions in #.# seconds.");
                }),
            1)
      << testing::PrintToString(after);
}

// A proof kept in a file, stopped once its progress is on screen, by Ctrl-C or by SIGTERM.
struct KeptProofCase {
  const char* name;
  bool terminate;  // SIGTERM sent to the game, else Ctrl-C typed
  int status;
};

class TerminalKeptProof : public TerminalSolve, public testing::WithParamInterface<KeptProofCase> {
 protected:
  // 4x8 with four in a row, a draw: long enough for its progress line to show before it is
  // proved, short enough to be proved in the test, however slowly while it goes on. The same
  // command runs twice: the second goes on from the file that the first one left.
  [[nodiscard]] std::string options() const override {
    const std::string command =
        " --solve --size=4x8 --line=4 --threads=2 --proof-file='" + proof_path() + "'";
    return command + "; echo \"" + kExitReport + "$?\"; '" + std::string(test::game_path()) + "'" +
           command;
  }

  [[nodiscard]] std::string proof_path() const { return directory() + "/4x8.proof"; }

  // The progress line of a run that went on from the file, or "".
  static std::string resumed_progress(const Lines& lines) {
    for (const std::string& line : progress_in(lines)) {
      if (line.find(" all runs") != std::string::npos) {
        return line;
      }
    }
    return "";
  }

  // The exit statuses that the shell has reported so far, in order.
  static std::vector<int> statuses(const Lines& lines) {
    std::vector<int> found;
    for (const std::string& line : lines) {
      if (line.starts_with(kExitReport)) {
        found.push_back(std::stoi(line.substr(std::string(kExitReport).size())));
      }
    }
    return found;
  }
};

TEST_P(TerminalKeptProof, IsSavedWhenStoppedAndTakenUpAgain) {
  const KeptProofCase& c = GetParam();
  std::string progress;
  ASSERT_TRUE(wait_for_progress("", progress));
  EXPECT_TRUE(test::matches(progress, "Searched # positions, # s; X wins? proof #, disproof #"))
      << progress << ": a proof from no file tells this run alone";
  EXPECT_FALSE(std::filesystem::exists(proof_path())) << "nothing saved before the stop";
  if (c.terminate) {
    ASSERT_EQ(kill(game_pid(), SIGTERM), 0);
  } else {
    press({"C-c"});
  }
  EXPECT_EQ(exit_status(), c.status);
  EXPECT_TRUE(std::filesystem::exists(proof_path())) << "saved when stopped";

  // The second run goes on from the file, for as long as its progress line moves: that
  // line tells all the runs.
  std::string last;
  for (;;) {
    ASSERT_TRUE(wait_until(
        "the second run's progress or its end",
        [&](const Lines& raw) {
          const std::string now = resumed_progress(shown(raw));
          return statuses(raw).size() == 2 || (!now.empty() && now != last);
        },
        Capture::with_history));
    if (statuses(seen()).size() == 2) {
      break;
    }
    last = resumed_progress(shown(seen()));
    EXPECT_NE(last.find("; X wins? proof "), std::string::npos) << last;
  }
  const Lines after = shown(seen());
  EXPECT_EQ(statuses(seen()), (std::vector<int>{c.status, 0}));
  const auto verdict = std::ranges::find(after, "Draw with perfect play.");
  ASSERT_NE(verdict, after.end()) << testing::PrintToString(after);
  ASSERT_GE(after.end() - verdict, 3);
  EXPECT_TRUE(test::matches(verdict[1], "Searched # positions in #.# seconds.")) << verdict[1];
  EXPECT_TRUE(test::matches(verdict[2], "Over all runs: # positions in #.# seconds."))
      << verdict[2];
  EXPECT_TRUE(std::filesystem::exists(proof_path())) << "kept once the proof has ended";
}

INSTANTIATE_TEST_SUITE_P(Stops, TerminalKeptProof,
                         testing::Values(KeptProofCase{"ControlC", false, 128 + SIGINT},
                                         KeptProofCase{"Terminate", true, 128 + SIGTERM}),
                         test::CaseName());

}  // namespace
}  // namespace ttt
