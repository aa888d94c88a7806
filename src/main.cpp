// Tic-tac-toe at the console. With no options: one game, the human plays 'X' and moves
// first, the computer answers as 'O' and never loses.
#include <exception>
#include <iostream>
#include <new>

#include "console.hpp"
#include "exit_status.hpp"
#include "line.hpp"
#include "network_error.hpp"
#include "options.hpp"
#include "replay.hpp"
#include "resume.hpp"
#include "review.hpp"
#include "screen.hpp"
#include "solve_command.hpp"
#include "usage.hpp"

namespace {

// Writes `text` to standard output; the exit status for having done so.
int show(const std::string& text) {
  std::cout << text;
  ttt::flush_output();
  return ttt::kPlayedToTheEnd;
}

// Says on standard error why the game stops; the exit status for it.
int fail(const char* reason, int status) {
  std::cerr << "tictactoe: " << reason << '\n' << std::flush;
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
  const ttt::CommandLine line = ttt::parse_command_line(argc, argv);
  try {
    switch (line.action) {
      case ttt::Action::help:
        return show(ttt::usage_text());
      case ttt::Action::version:
        return show(ttt::version_text());
      case ttt::Action::error:
        std::cerr << "tictactoe: " << line.error << '\n' << ttt::try_help_text() << std::flush;
        return ttt::kWrongCommandLine;
      case ttt::Action::play:
        break;
    }
    ttt::Settings settings = line.settings;
    if (settings.solve) {
      return ttt::run_solve(settings.variant, settings.solve_seconds);
    }
    if (settings.replay) {
      return settings.full_screen ? ttt::replay_full_screen(settings) : ttt::replay_games(settings);
    }
    if (settings.review) {
      return ttt::review_games(settings);
    }
    if (settings.resume && !ttt::take_up_record(settings)) {
      return ttt::kWrongCommandLine;
    }
    if (settings.full_screen) {
      return ttt::play_full_screen(settings);
    }
    return ttt::play(settings);
  } catch (const ttt::WriteError& error) {
    return fail(error.what(), ttt::kCannotWrite);
  } catch (const ttt::NetworkError& error) {
    return fail(error.what(), ttt::kNetworkFailed);
  } catch (const ttt::ReadError& error) {
    std::cout << '\n' << std::flush;  // ends the prompt's line, as the Enter key would have
    return fail(error.what(), ttt::kInputEnded);
  } catch (const std::bad_alloc&) {
    return fail("out of memory", ttt::kUnexpectedFailure);
  } catch (const std::exception& error) {
    return fail(error.what(), ttt::kUnexpectedFailure);
  }
}
