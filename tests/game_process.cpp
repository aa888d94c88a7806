/*
 * Runs a game as a child process and lets a test converse with it: wait for some output, type an
 * answer, wait again. Every wait goes through wait_until, which reads from the process until a
 * condition holds or nothing more can come. Conditions on standard output look at out(), the text
 * so far with its line breaks made plain. Output accumulates over the run, so waits count
 * occurrences from the start, and a test should await a prompt before it types.
 */
#include "game_process.hpp"

#include <algorithm>

namespace ttt::test {

namespace {

// The words that start the game `build` with `args`, through a `shell` line when one is
// given.
std::vector<std::string> game_argv(const std::vector<std::string>& args, Build build,
                                   const std::string& shell) {
  std::vector<std::string> argv = command_for(build);
  argv.insert(argv.end(), args.begin(), args.end());
  if (!shell.empty()) {
    // sh takes the first word after its -c line as $0 and the rest as $@, so the game's command
    // must follow the line directly for exec "$0" "$@" to run it.
    argv.insert(argv.begin(), {"/bin/sh", "-c", shell});
  }
  return argv;
}

}  // namespace

std::uint16_t number_at(const std::string& text, std::size_t at) {
  const auto end = text.find_first_not_of("0123456789", at);
  const std::string digits = text.substr(at, end == std::string::npos ? end : end - at);
  // The limit of five digits keeps stoi within int; with no digit at `at`, stoi would throw, so 0
  // is returned first.
  return digits.empty() || digits.size() > 5 ? 0 : static_cast<std::uint16_t>(std::stoi(digits));
}

Game::Game(const std::vector<std::string>& args, const std::vector<std::string>& environment,
           Build build, const std::string& shell)
    : process_(game_argv(args, build, shell), environment), build_(build) {}

std::string Game::plain(const std::string& text) const {
  return build_ == Build::tested ? plain_lines(text) : text;
}

testing::AssertionResult Game::wait_until(const std::string& what,
                                          const std::function<bool()>& ready) {
  const auto deadline = Clock::now() + kPatience;
  while (!ready()) {
    if (!process_.read_some(deadline)) {
      // The last read may have brought the awaited text just as the game ended, so the condition
      // gets one more look before this counts as a failure.
      if (ready()) {
        break;
      }
      return testing::AssertionFailure()
             << "waited for " << what
             << (Clock::now() >= deadline ? " until the patience ran out" : " until the game ended")
             << "; standard output:\n"
             << out() << "\nstandard error:\n"
             << plain(process_.err());
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult Game::wait_for(const std::string& text, int times) {
  return wait_until(testing::PrintToString(text) + " " + std::to_string(times) + " time(s)", [&] {
    const std::string& seen = out();
    int found = 0;
    for (auto at = seen.find(text); at != std::string::npos; at = seen.find(text, at + 1)) {
      ++found;
    }
    return found >= times;
  });
}

testing::AssertionResult Game::wait_for_error_lines(long count) {
  return wait_until(std::to_string(count) + " line(s) on standard error", [&] {
    const std::string& err = process_.err();
    return std::count(err.begin(), err.end(), '\n') >= count;
  });
}

void Game::type(const std::string& text) {
  EXPECT_TRUE(process_.type(text))
      << "the game no longer reads its input; typed " << testing::PrintToString(text);
}

Run Game::finish() {
  Run run = process_.finish(Clock::now() + kPatience);
  run.out = plain(run.out);
  run.err = plain(run.err);
  return run;
}

const std::string& Game::out() {
  // The raw length tells whether out_ is stale, which spares a conversion on each poll; it
  // suffices as long as output is only appended.
  if (plain_of_ != process_.out().size()) {
    out_ = plain(process_.out());
    plain_of_ = process_.out().size();
  }
  return out_;
}

std::uint16_t Game::announced_port() {
  const std::string words = "Waiting for an opponent on port ";
  const testing::AssertionResult announced = wait_for(words);
  if (!announced) {
    ADD_FAILURE() << announced.message();
    return 0;
  }
  const std::size_t at = out().find(words) + words.size();
  // The number may arrive in pieces: after "port 50" the rest, "412", could still be on its way,
  // and only a character that is no digit shows that it is complete.
  const testing::AssertionResult whole = wait_until("the whole port number", [&] {
    return out().find_first_not_of("0123456789", at) != std::string::npos;
  });
  if (!whole) {
    ADD_FAILURE() << whole.message();
    return 0;
  }
  return number_at(out(), at);
}

void Game::move(int turn, int row, int column) {
  // A refused entry prints its prompt again and so puts `turn` out of step with the count of
  // prompts.
  ASSERT_TRUE(wait_for("Enter row:   ", turn));
  type(std::to_string(row) + "\n");
  ASSERT_TRUE(wait_for("Enter column:   ", turn));
  type(std::to_string(column) + "\n");
}

}  // namespace ttt::test
