// Drawing the full screen: what screen_canvas paints, put on the terminal.
#pragma once

#include "game.hpp"
#include "match.hpp"
#include "screen_canvas.hpp"
#include "screen_layout.hpp"

namespace ttt::screen {

// The layout of a game's `plan` in the window as it is now.
Layout window_layout(const Plan& plan);

// The whole screen afresh, with colours when `colour`, or the lines asking for a larger
// window.
void draw(const Match& match, const View& view, bool colour);

}  // namespace ttt::screen
