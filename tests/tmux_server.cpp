/*
 * Drives a terminal program from a test by running the tmux client as a child process. A test
 * starts a script first, since that sets the socket which the server's call operator puts in front
 * of each command; the fixture's keys, format reads and captures all go through that operator.
 * Waits poll: they capture the window, test it and sleep briefly until a deadline, leaving the
 * last capture in seen_, where the exit status is then read. What the game has read comes from
 * /proc instead, by way of the pane's shell.
 */
#include "tmux_server.hpp"

#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): mkdtemp is POSIX's

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

namespace ttt::test {

namespace {

// How often a wait looks at the screen again.
constexpr auto kLookAgain = std::chrono::milliseconds(20);

// The position just after kExitReport and the digits of a status in `line`, or npos.
std::size_t status_at(const std::string& line) {
  const std::size_t at = line.find(kExitReport);
  if (at == std::string::npos) {
    return at;
  }
  const std::size_t digits = at + std::string(kExitReport).size();
  // A line that stops right after the report gives npos, so a screen caught half written keeps the
  // wait going.
  return digits < line.size() && line[digits] >= '0' && line[digits] <= '9' ? digits
                                                                            : std::string::npos;
}

}  // namespace

std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return out + "'";
}

std::string game_command(const std::string& options) {
  const std::string source = __FILE__;
  // Without a slash, npos + 1 wraps to 0 and the prefix is empty, leaving a bare file name.
  const std::string suppressions = source.substr(0, source.rfind('/') + 1) + "lsan_ncurses.supp";
  // The options are appended as they are: the caller supplies the leading space and quotes its own
  // paths.
  return "LSAN_OPTIONS=" + shell_quoted("print_suppressions=0:suppressions=" + suppressions) + " " +
         shell_quoted(game_path()) + options;
}

TmuxServer::TmuxServer(const std::string& prefix) {
  std::string dir = "/tmp/" + prefix + "-XXXXXX";
  // mkdtemp writes the name it chose over the X's in place, so dir holds the real path only after
  // success.
  if (mkdtemp(dir.data()) != nullptr) {
    directory_ = dir;
  }
}

TmuxServer::~TmuxServer() {
  // The server goes first, as its socket lies in the folder about to be removed.
  stop();
  if (!directory_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
}

// One tmux call carries all the commands, split by the ";" arguments. remain-on-exit is set before
// the session exists, so even a script that ends at once leaves its window to be read; /dev/null
// keeps the user's own configuration out.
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
  // An empty socket_ means no server is running, which lets start() and the destructor call this
  // freely.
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
  return run_program(args, "");
}

void TmuxTest::start_script(const std::string& script) {
  const test::Run started = server_.start(script);
  ASSERT_EQ(started.exit_code, 0) << started.err;
}

test::Run TmuxTest::tmux(const std::vector<std::string>& args) const {
  test::Run run = server_(args);
  EXPECT_EQ(run.exit_code, 0) << "tmux " << testing::PrintToString(args) << ": " << run.err;
  return run;
}

void TmuxTest::press(const std::vector<std::string>& keys) const {
  std::vector<std::string> args{"send-keys", "-t", "game"};
  args.insert(args.end(), keys.begin(), keys.end());
  tmux(args);
}

std::string TmuxTest::format(const std::string& text) const {
  std::string out = tmux({"display-message", "-p", "-t", "game", text}).out;
  // The newline that ends tmux's output would otherwise end up in the paths that game_pid()
  // builds.
  if (!out.empty() && out.back() == '\n') {
    out.pop_back();
  }
  return out;
}

Lines TmuxTest::capture(Capture how) const {
  std::vector<std::string> args{"capture-pane", "-p", "-t", "game"};
  if (how == Capture::visible_with_escapes) {
    args.emplace_back("-e");
  } else if (how == Capture::with_history) {
    args.insert(args.end(), {"-S", "-"});
  }
  std::istringstream text(tmux(args).out);
  Lines lines;
  for (std::string line; std::getline(text, line);) {
    // On a line of blanks only, find_last_not_of gives npos, and npos + 1 is 0: the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

testing::AssertionResult TmuxTest::wait_until(const std::string& what,
                                              const std::function<bool(const Lines&)>& ready,
                                              Capture how) {
  const auto deadline = Clock::now() + kPatience;
  seen_ = capture(how);
  while (!ready(seen_)) {
    // The deadline is looked at only after `ready` has refused the newest capture, so a late
    // success still passes.
    if (Clock::now() >= deadline) {
      testing::AssertionResult failure = testing::AssertionFailure();
      failure << "waited " << std::chrono::duration_cast<std::chrono::seconds>(kPatience).count()
              << " s for " << what << "; the screen then:\n";
      for (const std::string& line : seen_) {
        failure << "  |" << line << "\n";
      }
      return failure;
    }
    std::this_thread::sleep_for(kLookAgain);
    seen_ = capture(how);
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult TmuxTest::wait_for_text(const std::string& text, Capture how) {
  return wait_until(
      "a line with " + testing::PrintToString(text),
      [&](const Lines& lines) { return find_line(lines, text) >= 0; }, how);
}

int TmuxTest::exit_status() {
  const testing::AssertionResult reported = wait_until(
      "the shell's report of the game's exit status",
      [](const Lines& lines) {
        for (const std::string& line : lines) {
          if (status_at(line) != std::string::npos) {
            return true;
          }
        }
        return false;
      },
      Capture::with_history);
  if (!reported) {
    ADD_FAILURE() << reported.message();
    return -1;
  }
  // These are the lines the wait accepted. For "tictactoe exited with 0" status_at gives 22, and
  // stoi reads from there up to the first character that is no digit.
  for (const std::string& line : seen_) {
    if (const std::size_t at = status_at(line); at != std::string::npos) {
      return std::stoi(line.substr(at));
    }
  }
  return -1;
}

pid_t TmuxTest::game_pid() const {
  const std::string shell = format("#{pane_pid}");
  std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
  pid_t pid = 0;
  // Takes the first child listed; pid stays 0 when there is none or the list cannot be opened.
  children >> pid;
  return pid;
}

long long TmuxTest::game_bytes_read() const {
  std::ifstream io("/proc/" + std::to_string(game_pid()) + "/io");
  for (std::string word; io >> word;) {
    // rchar is the kernel's running total for the process, so a caller adds the bytes it sends to
    // an earlier reading: 500 before a one-byte key means waiting for 501.
    if (word == "rchar:") {
      long long bytes = -1;
      io >> bytes;
      return bytes;
    }
  }
  return -1;
}

testing::AssertionResult TmuxTest::wait_for_game_to_read(long long bytes) const {
  const auto deadline = Clock::now() + kPatience;
  long long read = game_bytes_read();
  while (read < bytes) {
    // A negative count means the process cannot be read, so this fails at once rather than wait
    // out the patience.
    if (read < 0 || Clock::now() >= deadline) {
      return testing::AssertionFailure()
             << "waited for the game to read " << bytes << " bytes in all; it read " << read;
    }
    std::this_thread::sleep_for(kLookAgain);
    read = game_bytes_read();
  }
  return testing::AssertionSuccess();
}

int TmuxTest::find_line(const Lines& lines, const std::string& text) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(text) != std::string::npos) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace ttt::test
