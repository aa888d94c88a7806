// A private tmux server for the tests that play in a real terminal: its socket in a folder
// of its own, one window named "game" of 80 by 24 cells in which /bin/sh runs a script,
// and the window kept on screen once the script has ended.
#pragma once

#include <string>
#include <vector>

#include "support.hpp"

namespace ttt::test {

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
  [[nodiscard]] const std::string& directory() const { return directory_; }

  // Starts a server whose window runs `script`, after ending the one started before. A
  // server goes away only after it has answered kill-server: each start takes a socket of
  // its own rather than race it.
  [[nodiscard]] Run start(const std::string& script);
  void stop();

  // Runs the tmux command `args` on the server.
  Run operator()(std::vector<std::string> args) const;
  // Presses keys named as tmux names them ("Enter", "C-d", "5").
  void press(const std::vector<std::string>& keys) const;
  // Types `text`, each character as itself.
  void type(const std::string& text) const;

 private:
  std::string directory_;
  std::string socket_;
  int servers_ = 0;
};

}  // namespace ttt::test
