// The full screen where no curses library is to be had: the option is refused.
#include <iostream>

#include "exit_status.hpp"
#include "options.hpp"
#include "screen.hpp"
#include "usage.hpp"

namespace ttt {

int play_full_screen(const Settings& /*settings*/, Recorder& /*recorder*/) {
  std::cerr << "tictactoe: --full-screen is not available in this build\n"
            << try_help_text() << std::flush;
  return kWrongCommandLine;
}

}  // namespace ttt
