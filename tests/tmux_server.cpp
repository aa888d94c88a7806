#include "tmux_server.hpp"

#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): mkdtemp is POSIX's

#include <chrono>
#include <filesystem>
#include <system_error>

namespace ttt::test {

std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return out + "'";
}

std::string game_command(const std::string& options) {
  const std::string source = __FILE__;
  const std::string suppressions = source.substr(0, source.rfind('/') + 1) + "lsan_ncurses.supp";
  return "LSAN_OPTIONS=" + shell_quoted("print_suppressions=0:suppressions=" + suppressions) + " " +
         shell_quoted(game_path()) + options;
}

TmuxServer::TmuxServer(const std::string& prefix) {
  std::string dir = "/tmp/" + prefix + "-XXXXXX";
  if (mkdtemp(dir.data()) != nullptr) {
    directory_ = dir;
  }
}

TmuxServer::~TmuxServer() {
  stop();
  if (!directory_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
}

Run TmuxServer::start(const std::string& script) {
  stop();
  socket_ = directory_ + "/socket" + std::to_string(++servers_);
  // Through /bin/sh, whatever the user's login shell is.
  return (*this)(
      {"-f", "/dev/null", "start-server", ";",       "set-option", "-wg", "remain-on-exit",
       "on", ";",         "new-session",  "-d",      "-x",         "80",  "-y",
       "24", "-s",        "game",         "/bin/sh", "-c",         script});
}

void TmuxServer::stop() {
  if (socket_.empty()) {
    return;
  }
  (*this)({"kill-server"});
  std::error_code ignored;
  std::filesystem::remove(socket_, ignored);
  socket_.clear();
}

Run TmuxServer::operator()(std::vector<std::string> args) const {
  args.insert(args.begin(), {"tmux", "-S", socket_});
  return run_program(args, "", std::chrono::seconds(10));
}

void TmuxServer::press(const std::vector<std::string>& keys) const {
  std::vector<std::string> args{"send-keys", "-t", "game"};
  args.insert(args.end(), keys.begin(), keys.end());
  (*this)(args);
}

void TmuxServer::type(const std::string& text) const {
  (*this)({"send-keys", "-t", "game", "-l", text});
}

}  // namespace ttt::test
