// The terminal while the full screen runs: whether it can carry the screen at all, its modes
// saved and put back, and the screen started and ended on the alternate screen: a curses
// screen, or on Windows the console's own, driven by VT sequences. The signals held back
// meanwhile are screen_wait's.
#pragma once

#ifdef _WIN32
#include <cstdint>
#else
#include <termios.h>
#endif

#include <optional>
#include <string>

#ifndef _WIN32
struct screen;  // ncurses' SCREEN
#endif

namespace ttt::screen {

// Why the full screen cannot run here: standard input or output is no terminal, the
// terminal type `type` (TERM) is not set, not known, or cannot move the cursor; nothing
// when it can. Reads the terminal's description alone: no screen is started and the
// terminal's modes are left as they are.
std::optional<std::string> unusable_terminal(const char* type);

// The terminal's modes as they were when it was made, put back when it goes: whatever
// ncurses leaves behind on a refusal, a signal or a failure, the terminal is given back
// exactly as it was found. On Windows: the console's input and output modes and its
// output code page.
class TerminalModes {
 public:
  TerminalModes();
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;
  TerminalModes(TerminalModes&&) = delete;
  TerminalModes& operator=(TerminalModes&&) = delete;
  ~TerminalModes();

 private:
#ifdef _WIN32
  std::uint32_t input_mode_ = 0;
  std::uint32_t output_mode_ = 0;
  unsigned code_page_ = 0;
#else
  termios modes_{};
#endif
  bool saved_;
};

// One ncurses screen on standard input and output (on Windows the console's alternate
// screen), in the modes the game plays in, and ended (the terminal given back) when it goes.
class Session {
 public:
  // Starts the screen; check refusal() before drawing.
  Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  Session(Session&&) = delete;
  Session& operator=(Session&&) = delete;
  ~Session();

  // Why the screen could not start on the terminal type `type`; nothing when it did.
  [[nodiscard]] std::optional<std::string> refusal(const char* type) const;
  // True when the marks and the winning line have colours of their own.
  [[nodiscard]] bool colour() const { return colour_; }

 private:
#ifdef _WIN32
  bool started_ = false;  // the console took the modes and the alternate screen
#else
  std::string locale_;  // the character set's locale (LC_CTYPE) before, put back at the end
  ::screen* screen_;
  bool cannot_move_ = false;  // the terminal is known, but has no way to move the cursor
  bool alternate_screen_ = false;
#endif
  bool colour_ = false;
};

}  // namespace ttt::screen
