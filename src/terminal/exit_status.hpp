// The exit statuses of the game, whichever front end plays it.
#pragma once

namespace ttt {

constexpr int kPlayedToTheEnd = 0;
constexpr int kInputEnded = 1;
constexpr int kWrongCommandLine = 2;
constexpr int kCannotWrite = 3;
constexpr int kNetworkFailed = 4;
constexpr int kUnexpectedFailure = 5;

// Ended by signal N: exit status 128 + N, as a shell reports it.
constexpr int kSignalStatusBase = 128;
constexpr int signal_status(int signal) { return kSignalStatusBase + signal; }

// The --solve command's own: the proof found, the time given run out before it, stopped
// by Ctrl-C (SIGINT, 2) or by SIGTERM (15) while keeping a proof file.
constexpr int kSolved = 0;
constexpr int kSolveOutOfTime = 1;
constexpr int kSolveInterrupted = signal_status(2);
constexpr int kSolveTerminated = signal_status(15);

}  // namespace ttt
