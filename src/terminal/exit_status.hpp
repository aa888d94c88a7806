// The exit statuses of the game, whichever front end plays it.
#pragma once

namespace ttt {

constexpr int kPlayedToTheEnd = 0;
constexpr int kInputEnded = 1;
constexpr int kWrongCommandLine = 2;
constexpr int kCannotWrite = 3;
constexpr int kNetworkFailed = 4;
constexpr int kUnexpectedFailure = 5;

}  // namespace ttt
