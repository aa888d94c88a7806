// The record's replay on the full screen where its keys are not read: curses is what reads
// them, and the Windows console has none. The option is refused.
#include <iostream>

#include "exit_status.hpp"
#include "replay.hpp"
#include "usage.hpp"

namespace ttt {

int replay_full_screen(const std::string& /*path*/) {
  std::cerr << "tictactoe: --replay with --full-screen is not available in this build\n"
            << try_help_text() << std::flush;
  return kWrongCommandLine;
}

}  // namespace ttt
