#include "screen.hpp"

#include "game.hpp"

namespace ttt {

int play_full_screen(const Settings& /*settings*/) { return kWrongCommandLine; }

}  // namespace ttt
