// Drawing the full screen: the board with its numbers, the cursor, the other side's last
// move and the winning line, the text lines below it, or the request for a larger window.
#pragma once

#include <string>

#include "match.hpp"
#include "options.hpp"
#include "screen_layout.hpp"
#include "variant.hpp"

namespace ttt::screen {

// What the screen shows besides the match.
struct View {
  int row = 0;  // the cursor
  int column = 0;
  std::string message;  // a word on the last key, the hint, or what a key does next
  std::string legend;   // when not empty, the bottom line in place of the keys of play
};

// The layout of a board of `variant`'s shape in the window as it is now.
Layout window_layout(const Variant& variant);

// The whole screen afresh, with colours when `colour`, or the lines asking for a larger
// window.
void draw(const Match& match, const Settings& settings, const View& view, bool colour);

}  // namespace ttt::screen
