// Tic-tac-toe at the console. With no options: one game, the human plays 'X' and moves
// first, the computer answers as 'O' and never loses.
#include <chrono>
#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "console.hpp"
#include "exit_status.hpp"
#include "line.hpp"
#include "match_settings.hpp"
#include "network_error.hpp"
#include "options.hpp"
#include "recorder.hpp"
#include "replay.hpp"
#include "replay_screen.hpp"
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

// Says on standard error that the record file could not be written, if so; the exit status
// for the games' `status` and that failure. The games' own failures keep theirs.
int recorded(const std::optional<ttt::Recorder>& recorder, int status) {
  if (!recorder || !recorder->failure()) {
    return status;
  }
  const int own = fail(recorder->failure()->c_str(), ttt::kCannotWrite);
  return status == ttt::kPlayedToTheEnd || status == ttt::kInputEnded ? own : status;
}

// Where --solve keeps its proof, and how often it saves it, as the command line asks.
std::optional<ttt::ProofKeeping> proof_keeping(const ttt::Settings& settings) {
  if (!settings.proof_file) {
    return std::nullopt;
  }
  ttt::ProofKeeping keeping{*settings.proof_file, std::nullopt};
  if (settings.save_minutes) {
    keeping.every = std::chrono::minutes(*settings.save_minutes);
  }
  return keeping;
}

// The match that `settings` ask for, played on from the last game of --resume's record when
// given; nothing when that record cannot be played on (said already on standard error).
std::optional<ttt::MatchPlan> planned_match(const ttt::Settings& settings) {
  ttt::MatchPlan plan = ttt::match_plan(settings);
  if (settings.resume) {
    std::optional<ttt::Resumed> resumed = ttt::take_up_record(*settings.resume);
    if (!resumed) {
      return std::nullopt;
    }
    plan.setup.variant = resumed->variant;
    plan.setup.opening = std::move(resumed->opening);
  }
  return plan;
}

}  // namespace

int main(int argc, char* argv[]) {
  const ttt::CommandLine line = ttt::parse_command_line(argc, argv);
  std::optional<ttt::Recorder> recorder;  // --record's file, once games are to be played
  try {
    switch (line.action) {
      case ttt::Action::help:
        return show(ttt::usage_text());
      case ttt::Action::version:
        return show(ttt::version_text());
      case ttt::Action::error:
        return ttt::wrong_command_line(line.error);
      case ttt::Action::play:
        break;
    }
    const ttt::Settings& settings = line.settings;
    if (settings.solve) {
      return ttt::run_solve(settings.variant, settings.solve_seconds, settings.threads,
                            proof_keeping(settings), settings.table_megabytes);
    }
    if (settings.replay) {
      return settings.full_screen ? ttt::replay_full_screen(*settings.replay)
                                  : ttt::replay_games(*settings.replay);
    }
    if (settings.review) {
      return ttt::review_games(*settings.review, settings.think_seconds);
    }
    const std::optional<ttt::MatchPlan> plan = planned_match(settings);
    if (!plan) {
      return ttt::kWrongCommandLine;
    }
    recorder.emplace(settings.record);
    if (const std::optional<std::string> cut = recorder->take_out_cut_game()) {
      std::cerr << "tictactoe: " << *cut << '\n' << std::flush;
    }
    recorder->check_room();  // a record too full for one more game is said before any game
    if (recorder->failure()) {
      return recorded(recorder, ttt::kPlayedToTheEnd);
    }
    if (settings.full_screen) {
      return recorded(recorder, ttt::play_full_screen(*plan, *recorder));
    }
    return recorded(recorder, ttt::play(*plan, *recorder));
  } catch (const ttt::WriteError& error) {
    return recorded(recorder, fail(error.what(), ttt::kCannotWrite));
  } catch (const ttt::NetworkError& error) {
    return recorded(recorder, fail(error.what(), ttt::kNetworkFailed));
  } catch (const ttt::ReadError& error) {
    std::cout << '\n' << std::flush;  // ends the prompt's line, as the Enter key would have
    return recorded(recorder, fail(error.what(), ttt::kInputEnded));
  } catch (const std::bad_alloc&) {
    return recorded(recorder, fail("out of memory", ttt::kUnexpectedFailure));
  } catch (const std::exception& error) {
    return recorded(recorder, fail(error.what(), ttt::kUnexpectedFailure));
  }
}
