// Who moves first against the computer: a setting of the command line and a rule of the
// match, named apart so that reading the settings does not pull in the match.
#pragma once

namespace ttt {

enum class First { human, computer };

}  // namespace ttt
