// A private tmux server for the tests that play in a real terminal: its socket in a folder
// of its own, one window named "game" of 80 by 24 cells in which /bin/sh runs a script,
// and the window kept on screen once the script has ended. TmuxTest is the fixture built on
// it: keys and text sent as a person would send them, the screen read back, and waits that
// fail where they give up.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "support.hpp"

namespace ttt::test {

using Lines = std::vector<std::string>;

// What the shell around the game writes once it has ended, before its exit status.
constexpr const char* kExitReport = "tictactoe exited with ";

// Text wrapped in single quotes for the shell.
std::string shell_quoted(const std::string& text);

// The command that starts the built game in a script, with `options`. ncurses keeps a few
// allocations for the life of the process: the leak checker of the sanitizer build is told
// to leave those, and only those, alone.
std::string game_command(const std::string& options);

class TmuxServer {
 public:
  // Makes the folder, under /tmp, its name starting with `prefix`.
  explicit TmuxServer(const std::string& prefix);
  // Ends the server and removes the folder with whatever the script wrote in it.
  ~TmuxServer();
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;
  TmuxServer(TmuxServer&&) = delete;
  TmuxServer& operator=(TmuxServer&&) = delete;

  // The folder, for files the script writes; empty when it could not be made.
  // The bytes that the game has read so far, its keys among them; -1 when it cannot be told.
  [[nodiscard]] long long game_bytes_read() const;
  // Waits until the game has read `bytes` in all: until it has taken a key that changes
  // nothing on screen.
  [[nodiscard]] testing::AssertionResult wait_for_game_to_read(long long bytes) const;

  [[nodiscard]] const std::string& directory() const { return directory_; }

  // Starts a server whose window runs `script`, after ending the one started before. A
  // server goes away only after it has answered kill-server: each start takes a socket of
  // its own rather than race it.
  [[nodiscard]] Run start(const std::string& script);
  void stop();

  // Runs the tmux command `args` on the server.
  Run operator()(std::vector<std::string> args) const;

 private:
  std::string directory_;
  std::string socket_;
  int servers_ = 0;
};

// What of the window a capture takes.
enum class Capture {
  visible,               // the screen as it is
  visible_with_escapes,  // and its attributes and colours as escape sequences
  with_history,          // the lines scrolled off the top, then the screen
};

// A test with a private tmux server of its own.
class TmuxTest : public testing::Test {
 protected:
  // The server's folder is named after `prefix`.
  explicit TmuxTest(const std::string& prefix) : server_(prefix) {}

  void SetUp() override { ASSERT_FALSE(server_.directory().empty()); }

  // Starts the server with its window running `script`.
  void start_script(const std::string& script);
  void stop() { server_.stop(); }

  // Runs the tmux command `args` on the server; a command that fails fails the test.
  test::Run tmux(const std::vector<std::string>& args) const;
  // Presses keys named as tmux names them ("Up", "Enter", "C-d", "5").
  void press(const std::vector<std::string>& keys) const;
  // Types `text`, each character as itself.
  void type_text(const std::string& text) const { tmux({"send-keys", "-t", "game", "-l", text}); }

  // A tmux format read from the window, such as "#{alternate_on}".
  [[nodiscard]] std::string format(const std::string& text) const;

  // The window's lines, without trailing blanks.
  [[nodiscard]] Lines capture(Capture how = Capture::visible) const;

  // Waits until `ready` holds for the window's lines, captured `how`; the lines last seen
  // are kept for seen(). Fails, naming `what` and showing those lines, once the patience has
  // run out.
  [[nodiscard]] testing::AssertionResult wait_until(const std::string& what,
                                                    const std::function<bool(const Lines&)>& ready,
                                                    Capture how = Capture::visible);
  // Waits until a line contains `text`.
  [[nodiscard]] testing::AssertionResult wait_for_text(const std::string& text,
                                                       Capture how = Capture::visible);
  // The lines captured by the last wait.
  [[nodiscard]] const Lines& seen() const { return seen_; }

  // The exit status that the shell around the game reported after kExitReport; -1, the
  // failure recorded, when it reported none within the patience.
  int exit_status();

  // The process id of the game: the shell's child.
  [[nodiscard]] pid_t game_pid() const;

  // The bytes that the game has read so far, its keys among them; -1 when it cannot be told.
  [[nodiscard]] long long game_bytes_read() const;
  // Waits until the game has read `bytes` in all: until it has taken a key that changes
  // nothing on screen.
  [[nodiscard]] testing::AssertionResult wait_for_game_to_read(long long bytes) const;

  [[nodiscard]] const std::string& directory() const { return server_.directory(); }

  // The first line that contains `text`, or -1.
  static int find_line(const Lines& lines, const std::string& text);

 private:
  TmuxServer server_;
  Lines seen_;
};

}  // namespace ttt::test
