// The terminal layer: clearing the screen, reading whole numbers, the Windows console's
// control events, and the refusal of a wrong command line. Nothing here knows the rules.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>

namespace ttt {

// Cursor home, erase the screen, erase the scrollback.
constexpr const char* kClearSequence = "\x1b[H\x1b[2J\x1b[3J";

// Clears the terminal before a redraw. Writes nothing when `is_terminal` is false, so a
// transcript sent to a pipe or a file stays free of escape sequences.
void clear_screen(std::ostream& out, bool is_terminal);

// Clears standard output when it is a terminal that can be cleared: not one whose TERM
// is "dumb", which would show the sequence as text.
void clear_screen();

// True when standard output is a terminal.
bool output_is_terminal();

// The width in columns of the terminal that standard output writes to; nothing when it is
// not a terminal or does not say.
std::optional<int> output_width();

// Standard output could not be written: it is closed, the disk is full, the device
// failed. what() reads "write error: " and the system's reason.
class WriteError : public std::runtime_error {
 public:
  explicit WriteError(int error_number);
};

// Standard input could not be read (it is a directory, the device failed): not the same
// as its end. what() reads "read error: " and the system's reason.
class ReadError : public std::runtime_error {
 public:
  explicit ReadError(int error_number);
};

// Flushes `out`, so that what was written is seen at once. Throws WriteError when it
// cannot be written.
void flush_output(std::ostream& out);

// flush_output on standard output.
void flush_output();

enum class ReadStatus {
  number,   // a whole number that fits 16 bits is in `value`
  invalid,  // no number, or one too large; the rest of its line was dropped
  ended,    // the input ended before a number
};

struct NumberRead {
  ReadStatus status;
  std::int16_t value;
};

// Reads one whole number: skips white space (empty lines included), then an optional
// sign and decimal digits. The character that ends the number stays unread, so two
// numbers may share a line. Flushes the stream tied to `in` first, so that a prompt
// is on screen while the read waits.
NumberRead read_number(std::istream& in);

// read_number on standard input; throws ReadError when it cannot be read.
NumberRead read_standard_input();

// Drops what is left of the line in progress on standard input, then waits for one more
// line, whose content is ignored. False when the input ends first; throws ReadError when
// it cannot be read.
bool wait_for_line();

// The Windows console's control events, numbered as Windows numbers them (CTRL_C_EVENT and
// the rest), so that what they mean can be told on any system.
constexpr unsigned long kControlC = 0;
constexpr unsigned long kControlBreak = 1;
constexpr unsigned long kConsoleClosed = 2;
constexpr unsigned long kLoggedOff = 5;
constexpr unsigned long kShutDown = 6;

// The signal that a console control event ends the game as, numbered as the signal that
// ends it elsewhere: Ctrl-C as SIGINT (2), Ctrl-Break as SIGBREAK (21), the console closed,
// a log-off or a shutdown as a hang-up, SIGHUP (1); 0 for any other event.
int control_signal(unsigned long control);

// The exit status of a game ended by the console control event `control`: 128 plus its
// signal's number (130 for Ctrl-C, 149 for Ctrl-Break, 129 for the console closed); 0 for
// an event that does not end the game.
int control_status(unsigned long control);

#ifdef _WIN32
// For the line mode's control handler, once it is set: reads at the console that a control
// event cuts short are then not taken for the end of the input while the handler ends the
// program. note_control_ending() says, on the handler's thread, that it is ending it.
void watch_control_endings();
void note_control_ending();
#endif

// The pointer to --help after a wrong command line.
std::string try_help_text();

// Says on standard error why the command line cannot be carried out, with the pointer to
// --help; returns the exit status for that, kWrongCommandLine.
int wrong_command_line(const std::string& reason);

}  // namespace ttt
