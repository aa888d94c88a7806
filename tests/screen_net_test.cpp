// Network play at a real terminal: a private tmux server runs one side, in lines or on the
// full screen; the other side is the game built alongside the tests, in pipes.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "exit_status.hpp"
#include "game_process.hpp"
#include "support.hpp"
#include "tmux_server.hpp"

namespace ttt {
namespace {

using test::Build;
using test::kExitReport;
using test::Lines;

// A private tmux server with one 80x24 window, in which a shell runs the game with
// `options`, then reports its exit status and waits.
class NetworkTerminal : public test::TmuxTest {
 protected:
  NetworkTerminal() : TmuxTest("tictactoe-net-tmux") {}

  void start(const std::string& options) {
    start_script("trap : INT; " + test::game_command(" " + options) + "; echo \"" + kExitReport +
                 "$?\"; read line");
  }

  // Lines as one text.
  static std::string joined(const Lines& lines) {
    std::string shown;
    for (const std::string& line : lines) {
      shown += line + "\n";
    }
    return shown;
  }

  // The visible screen as one text, lines without trailing blanks.
  [[nodiscard]] std::string screen() const { return joined(capture()); }
  // The screen that the last wait saw, as one text.
  [[nodiscard]] std::string shown() const { return joined(seen()); }

  // Waits until the screen shows `text`.
  [[nodiscard]] testing::AssertionResult wait_for(const std::string& text) {
    return wait_until(
        "the screen to show " + testing::PrintToString(text),
        [&](const Lines& lines) { return joined(lines).find(text) != std::string::npos; });
  }

  // The port that the game hosting in the window announced; 0, the failure recorded, when
  // it announced none.
  [[nodiscard]] std::uint16_t announced_port() {
    const std::string waiting = "Waiting for an opponent on port ";
    const testing::AssertionResult announced =
        wait_until("the port announced", [&](const Lines& lines) {
          const std::string text = joined(lines);
          const auto at = text.find(waiting);
          return at != std::string::npos &&
                 text.find('.', at + waiting.size()) != std::string::npos;
        });
    if (!announced) {
      ADD_FAILURE() << announced.message();
      return 0;
    }
    const std::string text = shown();
    return test::number_at(text, text.find(waiting) + waiting.size());
  }

  // Types `text` and presses Enter.
  void type_line(const std::string& text) const {
    type_text(text);
    press({"Enter"});
  }

  // Enters a move in lines once the board reads `board` (its rows joined by "/", as
  // "X ~ ~ / O ~ ~ / ~ ~ ~") and the row prompt is on screen below it.
  void move(const std::string& board, int row, int column) {
    std::string drawn = "\n";
    for (const char c : board) {
      if (c == '/') {
        drawn += "\n---+---+---\n";
      } else if (c != ' ') {
        drawn += drawn.back() == '\n' ? std::string(" ") + c : std::string(" | ") + c;
      }
    }
    ASSERT_TRUE(wait_for(drawn + "\n\nPlease enter position of your move.\nEnter row:"));
    type_line(std::to_string(row));
    ASSERT_TRUE(wait_for("Enter column:"));
    type_line(std::to_string(column));
  }
};

// ---------------------------------------------------------------------------------------
// The full screen joining a host: each ending signal ends it while it waits for the
// opponent's move, however the name of the host was looked up.

struct SignalCase {
  const char* name;
  int signal;  // sent to the game, or 0 for Ctrl-C at the keyboard
  int status;
};

class FullScreenGuest : public NetworkTerminal, public testing::WithParamInterface<SignalCase> {};

TEST_P(FullScreenGuest, EndsAtOnceOnAnEndingSignal) {
  const SignalCase& c = GetParam();
  // A signal that reaches the wrong thread is lost only now and then: a few trials each.
  constexpr int kTrials = 4;
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial + 1));
    test::Game host({"--host=127.0.0.1:0"}, {}, Build::own);
    const std::uint16_t port = host.announced_port();
    ASSERT_NE(port, 0);
    start("--full-screen --connect=localhost:" + std::to_string(port));
    ASSERT_TRUE(host.wait_for("Enter row:   ")) << host.out();
    // The host moves first and never does: the guest waits for its move, and only the
    // signal can end that wait.
    ASSERT_TRUE(wait_for("Waiting for the opponent's move"));
    if (c.signal != 0) {
      ASSERT_EQ(kill(game_pid(), c.signal), 0);
    } else {
      press({"C-c"});
    }
    EXPECT_EQ(exit_status(), c.status) << screen();
    const test::Run hosted = host.finish();
    EXPECT_EQ(hosted.exit_code, kNetworkFailed);
    EXPECT_EQ(hosted.err, "tictactoe: the opponent left the game\n");
    stop();
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, FullScreenGuest,
                         testing::Values(SignalCase{"Sigterm", SIGTERM, 128 + SIGTERM},
                                         SignalCase{"Sigint", SIGINT, 128 + SIGINT},
                                         SignalCase{"Sighup", SIGHUP, 128 + SIGHUP},
                                         SignalCase{"ControlC", 0, 128 + SIGINT}),
                         test::CaseName());

// ---------------------------------------------------------------------------------------
// The host's board reaches a full-screen guest through the greeting: 4 rows of 5 cells
// with four in a row, drawn with its numbers and keys; the guest's move reaches the host.
TEST_F(NetworkTerminal, FullScreenGuestPlaysTheHostsBoard) {
  test::Game host({"--host=127.0.0.1:0", "--size=4x5"}, {}, Build::own);
  const std::uint16_t port = host.announced_port();
  ASSERT_NE(port, 0);
  start("--full-screen --connect=127.0.0.1:" + std::to_string(port));
  host.move(1, 1, 1);
  ASSERT_TRUE(wait_for("Your move as O"));
  const std::string guest_screen = shown();
  EXPECT_NE(guest_screen.find("        1     2     3     4     5\n"
                              "     +-----+-----+-----+-----+-----+\n"
                              "     |     |     |     |     |     |\n"
                              "   1 |  X  |     |     |     |     |\n"),
            std::string::npos)
      << guest_screen;
  EXPECT_NE(guest_screen.find("   4 |     |     |     |     |     |\n"), std::string::npos)
      << guest_screen;
  EXPECT_NE(guest_screen.find("Your move as O  4 in a row wins"), std::string::npos)
      << guest_screen;
  EXPECT_NE(guest_screen.find("1-5 column"), std::string::npos) << guest_screen;
  press({"5", "Enter"});  // the cursor starts on the second row
  EXPECT_TRUE(
      host.wait_for("1  X | ~ | ~ | ~ | ~ \n  ---+---+---+---+---\n2  ~ | ~ | ~ | ~ | O \n"))
      << host.out();
  press({"q"});  // leaves the match unfinished
  EXPECT_EQ(exit_status(), kInputEnded) << screen();
  EXPECT_NE(screen().find("Joined the host's match: 4x5 board, 4 in a row wins.\n"),
            std::string::npos)
      << screen();
  const test::Run hosted = host.finish();
  EXPECT_EQ(hosted.exit_code, kNetworkFailed);
  EXPECT_EQ(hosted.err, "tictactoe: the opponent left the game\n");
}

// ---------------------------------------------------------------------------------------
// The host in lines at a terminal.

// Ctrl-D while the host waits for an opponent ends the wait at once, in lines and before
// the full screen starts.
class HostWait : public NetworkTerminal, public testing::WithParamInterface<const char*> {};

TEST_P(HostWait, EndsAtControlD) {
  start(std::string("--host=127.0.0.1:0") + GetParam());
  ASSERT_NE(announced_port(), 0);
  press({"C-d"});
  EXPECT_EQ(exit_status(), kInputEnded);
  EXPECT_NE(screen().find("Waiting for an opponent on port "), std::string::npos);
  EXPECT_NE(screen().find("\nInput ended.\n" + std::string(kExitReport)), std::string::npos)
      << screen();
  // The game took the end of input for itself: the shell that started it reads on.
  EXPECT_EQ(tmux({"display-message", "-p", "-t", "game", "#{pane_dead}"}).out, "0\n");
}

INSTANTIATE_TEST_SUITE_P(Modes, HostWait, testing::Values("", " --full-screen"),
                         [](const testing::TestParamInfo<const char*>& param) {
                           return *param.param == '\0' ? "Lines" : "FullScreen";
                         });

// After each game but the last the result stays on screen until Enter; the opponent's
// first move of the next game, come meanwhile, is made once the next game opens.
TEST_F(NetworkTerminal, HostWaitsForEnterBeforeTheNextGame) {
  start("--host=127.0.0.1:0 --games=2");
  const std::uint16_t port = announced_port();
  ASSERT_NE(port, 0);
  test::Game guest({"--connect=127.0.0.1:" + std::to_string(port)}, {}, Build::own);
  move("~ ~ ~ / ~ ~ ~ / ~ ~ ~", 1, 1);
  guest.move(1, 2, 1);
  move("X ~ ~ / O ~ ~ / ~ ~ ~", 1, 2);
  guest.move(2, 2, 2);
  move("X X ~ / O O ~ / ~ ~ ~", 1, 3);

  // The guest moves first in the second game, while the host still looks at its win.
  guest.move(3, 3, 3);
  ASSERT_TRUE(guest.wait_for("Waiting for the opponent's move...", 4)) << guest.out();
  ASSERT_TRUE(wait_for("Press Enter for the next game."));
  EXPECT_NE(shown().find("You won.\nScore after 1 of 2 games: You 1, Opponent 0, draws 0.\n"
                         "Press Enter for the next game."),
            std::string::npos)
      << shown();
  press({"Enter"});
  ASSERT_TRUE(wait_for(" ~ | ~ | X"));
  // The next game starts on a cleared screen, its heading kept above the board.
  EXPECT_NE(shown().find("Game 2 of 2.\nYou play O; the opponent moves first.\n\n ~ | ~ | ~\n"
                         "---+---+---\n ~ | ~ | ~\n---+---+---\n ~ | ~ | X\n"),
            std::string::npos)
      << shown();
  EXPECT_EQ(shown().find("You won."), std::string::npos) << shown();
  press({"C-d"});
  EXPECT_EQ(exit_status(), kInputEnded);
  const test::Run joined = guest.finish();
  EXPECT_EQ(joined.exit_code, kNetworkFailed);
  EXPECT_EQ(joined.err, "tictactoe: the opponent left the game\n");
}

// The end of the input at the pause ends the match, and the opponent is told.
TEST_F(NetworkTerminal, EndOfInputAtThePauseEndsTheMatch) {
  start("--host=127.0.0.1:0 --games=2");
  const std::uint16_t port = announced_port();
  ASSERT_NE(port, 0);
  test::Game guest({"--connect=127.0.0.1:" + std::to_string(port)}, {}, Build::own);
  move("~ ~ ~ / ~ ~ ~ / ~ ~ ~", 1, 1);
  guest.move(1, 2, 1);
  move("X ~ ~ / O ~ ~ / ~ ~ ~", 1, 2);
  guest.move(2, 2, 2);
  move("X X ~ / O O ~ / ~ ~ ~", 1, 3);
  ASSERT_TRUE(wait_for("Press Enter for the next game."));
  press({"C-d"});
  EXPECT_EQ(exit_status(), kInputEnded) << screen();
  EXPECT_NE(screen().find("Press Enter for the next game.\nInput ended. Game abandoned.\n"),
            std::string::npos)
      << screen();
  const test::Run joined = guest.finish();
  EXPECT_EQ(joined.exit_code, kNetworkFailed);
  EXPECT_EQ(joined.err, "tictactoe: the opponent left the game\n");
}

}  // namespace
}  // namespace ttt
