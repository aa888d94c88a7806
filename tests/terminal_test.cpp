// The built game played in a real terminal: a private tmux server with an 80x24
// window, read back as the screen a person would see.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support.hpp"
#include "tmux_server.hpp"

namespace ttt {
namespace {

class Terminal : public testing::Test {
 protected:
  static constexpr const char* kExitReport = "tictactoe exited with ";

  void SetUp() override {
    ASSERT_FALSE(server_.directory().empty());
    const test::Run started = server_.start(environment() + "'" + std::string(test::game_path()) +
                                            "'" + options() + "; echo \"" + kExitReport + "$?\"");
    ASSERT_EQ(started.exit_code, 0) << started.err;
  }

  // The command-line options that the game is started with.
  [[nodiscard]] virtual std::string options() const { return ""; }
  // Variables set for the game, each followed by a blank.
  [[nodiscard]] virtual std::string environment() const { return ""; }

  test::Run tmux(std::vector<std::string> args) const { return server_(std::move(args)); }

  // Types `text` and presses Enter, as a person at the keyboard would.
  void type(const std::string& text) const {
    server_.type(text);
    server_.press({"Enter"});
  }

  // The screen's lines, without trailing blanks and without the empty lines below
  // the last written one. The scrollback comes first: clearing the screen empties it,
  // and it keeps the top line that tmux scrolls away when it reports the game's end.
  // The reports of the game's end, tmux's and the shell's, are left out.
  std::vector<std::string> screen() const {
    std::istringstream text(tmux({"capture-pane", "-p", "-S", "-", "-t", "game"}).out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
      line.erase(line.find_last_not_of(' ') + 1);
      if (line.rfind("Pane is dead", 0) != 0 && line.rfind(kExitReport, 0) != 0) {
        lines.push_back(line);
      }
    }
    while (!lines.empty() && lines.back().empty()) {
      lines.pop_back();
    }
    return lines;
  }

  // Waits until the screen begins with `expected`, and returns the screen then (or
  // at the deadline, for the failure message).
  std::vector<std::string> screen_starting_with(const std::vector<std::string>& expected) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<std::string> lines = screen();
    while (!starts_with(lines, expected) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      lines = screen();
    }
    return lines;
  }

  // The exit status once the game has ended, or -1 if it is still running. The shell
  // that started the game reports it on the screen: tmux itself may be slow to reap.
  int exit_status() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      std::istringstream text(tmux({"capture-pane", "-p", "-S", "-", "-t", "game"}).out);
      for (std::string line; std::getline(text, line);) {
        if (line.rfind(kExitReport, 0) == 0) {
          return std::stoi(line.substr(std::string(kExitReport).size()));
        }
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  static bool starts_with(const std::vector<std::string>& lines,
                          const std::vector<std::string>& head) {
    return lines.size() >= head.size() && std::equal(head.begin(), head.end(), lines.begin());
  }

 private:
  // Each test has a server of its own, so one shutting down never meets the next.
  test::TmuxServer server_{"tictactoe-tmux"};
};

using Lines = std::vector<std::string>;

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

TEST_F(Terminal, ShowsTheFirstScreenAndWaitsBehindThePrompt) {
  EXPECT_EQ(screen_starting_with(kFirstScreen), kFirstScreen);
  const std::string cursor =
      tmux({"display-message", "-p", "-t", "game", "#{cursor_x} #{cursor_y}"}).out;
  EXPECT_EQ(cursor, "13 9\n") << "the cursor waits behind the prompt's three spaces";
}

TEST_F(Terminal, ClearsAndRedrawsAfterEveryMove) {
  type("2");
  type("2");
  const Lines reply{"",
                    " ~ | ~ | ~",
                    "---+---+---",
                    " ~ | X | ~",
                    "---+---+---",
                    " ~ | ~ | O",
                    "",
                    "Please enter position of your move.",
                    "Enter row:"};
  EXPECT_EQ(screen_starting_with(reply), reply);

  // A taken cell is refused below the board, which stays as it was. The echo of the
  // Enter key has already ended the line, so the message stands below an empty one. The
  // column is typed once its prompt is on screen, as a person would: typed ahead, its
  // echo would stand before the prompt.
  type("2");
  Lines asked = reply;
  asked.back() += "   2";
  asked.emplace_back("Enter column:");
  ASSERT_EQ(screen_starting_with(asked), asked);
  type("2");
  Lines refused = asked;
  refused.back() += "   2";
  refused.insert(refused.end(), {"", "This place was already taken.",
                                 "Please enter position of your move.", "Enter row:"});
  EXPECT_EQ(screen_starting_with(refused), refused);
}

TEST_F(Terminal, EndsWithTheFinalBoardAndTheWinner) {
  for (const char* key : {"1", "1", "1", "2", "3", "1", "3", "3"}) {
    type(key);
  }
  const Lines final_screen{"",           " X | X | O", "---+---+---",  " O | O | O", "---+---+---",
                           " X | ~ | X", "",           "Computer won."};
  EXPECT_EQ(screen_starting_with(final_screen), final_screen);
  EXPECT_EQ(exit_status(), 0);
}

TEST_F(Terminal, ControlDAbandonsTheGame) {
  tmux({"send-keys", "-t", "game", "C-d"});
  Lines abandoned = kFirstScreen;
  abandoned.emplace_back("Input ended. Game abandoned.");
  EXPECT_EQ(screen_starting_with(abandoned), abandoned);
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
  EXPECT_EQ(screen_starting_with(opening), opening);

  type("1");
  type("2");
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
  EXPECT_EQ(screen_starting_with(coached), coached);
}

const Lines kComputerWon{"",           " X | X | O", "---+---+---",  " O | O | O", "---+---+---",
                         " X | ~ | X", "",           "Computer won."};

class TerminalMatch : public Terminal {
 protected:
  [[nodiscard]] std::string options() const override { return " --games=2"; }

  // Loses the first game and waits until the pause after it is on screen, into `paused`.
  void play_to_the_pause(Lines& paused) const {
    for (const char* key : {"1", "1", "1", "2", "3", "1", "3", "3"}) {
      type(key);
    }
    paused = kComputerWon;
    paused.insert(paused.end(), {"Score after 1 of 2 games: Player 0, Computer 1, draws 0.",
                                 "Press Enter for the next game."});
    ASSERT_EQ(screen_starting_with(paused), paused);
  }
};

// The first game of a match starts below the banner and its heading.
TEST_F(TerminalMatch, HeadsTheFirstGame) {
  Lines first{"This is TIC TAC TOE game.", "", "Game 1 of 2: you play X and move first."};
  first.insert(first.end(), kFirstScreen.begin() + 1, kFirstScreen.end());
  EXPECT_EQ(screen_starting_with(first), first);
}

// Between two games at a terminal the result and the score stay on screen until Enter;
// the next game starts on a cleared screen below its heading, which the computer's
// opening leaves in view.
TEST_F(TerminalMatch, WaitsForEnterBeforeTheNextGame) {
  Lines paused;
  ASSERT_NO_FATAL_FAILURE(play_to_the_pause(paused));
  type("");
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
  ASSERT_EQ(screen_starting_with(opening), opening);

  // Ctrl-D in the middle of the match ends it with the score of the games finished.
  tmux({"send-keys", "-t", "game", "C-d"});
  Lines ended = opening;
  ended.insert(ended.end(), {"Input ended. Game abandoned.",
                             "Score after 1 of 2 games: Player 0, Computer 1, draws 0."});
  EXPECT_EQ(exit_status(), 1);
  EXPECT_EQ(screen(), ended) << "the score is the last line";
}

TEST_F(TerminalMatch, EndOfInputAtThePauseEndsTheMatch) {
  Lines paused;
  ASSERT_NO_FATAL_FAILURE(play_to_the_pause(paused));
  tmux({"send-keys", "-t", "game", "C-d"});
  paused.insert(paused.end(), {"Input ended. Game abandoned.",
                               "Score after 1 of 2 games: Player 0, Computer 1, draws 0."});
  EXPECT_EQ(screen_starting_with(paused), paused);
  EXPECT_EQ(exit_status(), 1);
}

class DumbTerminal : public Terminal {
 protected:
  [[nodiscard]] std::string environment() const override { return "TERM=dumb "; }
};

// A terminal that cannot clear gets the drawings one below the other, as a pipe would.
TEST_F(DumbTerminal, IsNeverCleared) {
  ASSERT_EQ(screen_starting_with(kFirstScreen), kFirstScreen);
  type("2");
  Lines asked = kFirstScreen;
  asked.back() += "   2";
  asked.emplace_back("Enter column:");
  ASSERT_EQ(screen_starting_with(asked), asked);  // the column is typed at its prompt
  type("2");
  Lines moved = asked;
  moved.back() += "   2";
  moved.insert(moved.end(),
               {"", " ~ | ~ | ~", "---+---+---", " ~ | X | ~", "---+---+---", " ~ | ~ | ~", "",
                " ~ | ~ | ~", "---+---+---", " ~ | X | ~", "---+---+---", " ~ | ~ | O", "",
                "Please enter position of your move.", "Enter row:"});
  EXPECT_EQ(screen_starting_with(moved), moved);
}

class TerminalSolve : public Terminal {
 protected:
  // 7 by 7 with five in a row: a draw whose proof takes far longer than any test.
  [[nodiscard]] std::string options() const override { return " --solve --size=7"; }
  // The shell ignores Ctrl-C while the game runs, as an interactive one does: only the game
  // is stopped by it, and the shell lives on to report its status.
  [[nodiscard]] std::string environment() const override { return "trap '' INT; "; }

  // The screen's lines that tell the search's progress.
  [[nodiscard]] Lines progress_lines() const {
    Lines found;
    for (const std::string& line : screen()) {
      if (line.starts_with("Searched ")) {
        found.push_back(line);
      }
    }
    return found;
  }

  // Waits until one progress line other than `before` is on screen, and returns it (empty
  // at the deadline).
  [[nodiscard]] std::string next_progress(const std::string& before) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      const Lines lines = progress_lines();
      if (lines.size() == 1 && lines.front() != before) {
        return lines.front();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
  }
};

// A long solve shows its progress on one line that it rewrites, and Ctrl-C stops it with
// the status a shell gives to an interrupted command, without a verdict.
TEST_F(TerminalSolve, ShowsProgressOnOneLineAndStopsAtControlC) {
  const std::string first = next_progress("");
  ASSERT_FALSE(first.empty()) << testing::PrintToString(screen());
  EXPECT_TRUE(test::matches(first, "Searched # positions, # s")) << first;
  const std::string second = next_progress(first);
  EXPECT_FALSE(second.empty()) << "the line is rewritten as the search goes on";
  EXPECT_EQ(progress_lines().size(), 1U);

  tmux({"send-keys", "-t", "game", "C-c"});
  EXPECT_EQ(exit_status(), 130);
  for (const std::string& line : screen()) {
    EXPECT_EQ(line.find("with perfect play"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace ttt
