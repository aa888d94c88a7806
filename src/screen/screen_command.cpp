// The boards on which the digits stand for the cells.
#include "screen_command.hpp"

#include "board.hpp"

namespace ttt::screen {

bool digits_place(const Variant& variant) {
  return !variant.cube() && variant.rows == kSize && variant.columns == kSize;
}

}  // namespace ttt::screen
