#include "console.hpp"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <string>
#include <system_error>

#include "exit_status.hpp"

namespace ttt {

namespace {

using Traits = std::char_traits<char>;

bool is_blank(Traits::int_type c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(Traits::int_type c) { return c >= '0' && c <= '9'; }

// Drops what is left of the current line, its line break included.
void drop_line(std::streambuf& buffer) {
  for (auto c = buffer.sgetc(); !Traits::eq_int_type(c, Traits::eof()); c = buffer.snextc()) {
    if (c == '\n') {
      buffer.sbumpc();
      return;
    }
  }
}

}  // namespace

void clear_screen(std::ostream& out, bool is_terminal) {
  if (is_terminal) {
    out << kClearSequence << std::flush;
  }
}

#ifdef _WIN32

namespace {

// The console that standard output writes to, or nothing when it is a pipe or a file.
HANDLE output_console() {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  return output != INVALID_HANDLE_VALUE && GetConsoleMode(output, &mode) != 0 ? output : nullptr;
}

// Turns on the console's handling of escape sequences, once, and gives it back as it was
// when the program ends. False where the console cannot handle them (before Windows 10).
bool escape_sequences_on(HANDLE console) {
  static DWORD original = 0;
  static const bool on = [console] {
    if (GetConsoleMode(console, &original) == 0) {
      return false;
    }
    if (SetConsoleMode(console, original | ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) {
      return false;
    }
    // The mode is put back at the end; should the program have no room for that, the
    // sequences are not used, and the console is given back as it was at once.
    if (std::atexit([] { SetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), original); }) != 0) {
      SetConsoleMode(console, original);
      return false;
    }
    return true;
  }();
  return on;
}

// Clears the console through its own interface: every cell blank, the cursor home.
void blank_console(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (GetConsoleScreenBufferInfo(console, &screen) == 0) {
    return;
  }
  const auto cells = static_cast<DWORD>(screen.dwSize.X) * static_cast<DWORD>(screen.dwSize.Y);
  const COORD home{0, 0};
  DWORD written = 0;
  FillConsoleOutputCharacterA(console, ' ', cells, home, &written);
  FillConsoleOutputAttribute(console, screen.wAttributes, cells, home, &written);
  SetConsoleCursorPosition(console, home);
}

}  // namespace

bool output_is_terminal() { return output_console() != nullptr; }

std::optional<int> output_width() {
  HANDLE console = output_console();
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (console == nullptr || GetConsoleScreenBufferInfo(console, &screen) == 0) {
    return std::nullopt;
  }
  return screen.srWindow.Right - screen.srWindow.Left + 1;
}

void clear_screen() {
  HANDLE console = output_console();
  if (console == nullptr) {
    return;
  }
  if (escape_sequences_on(console)) {
    clear_screen(std::cout, true);
    flush_output();
  } else {
    flush_output();  // what was written goes to the screen before it is blanked
    blank_console(console);
  }
}

#else

void clear_screen() {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): nothing changes the environment
  const char* term = std::getenv("TERM");
  clear_screen(std::cout,
               output_is_terminal() && (term == nullptr || std::strcmp(term, "dumb") != 0));
  flush_output();
}

bool output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

std::optional<int> output_width() {
  winsize size{};
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): ioctl is how a terminal tells its size
  if (!output_is_terminal() || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  return size.ws_col;
}

#endif

#ifdef _WIN32
static_assert(kControlC == CTRL_C_EVENT && kControlBreak == CTRL_BREAK_EVENT &&
              kConsoleClosed == CTRL_CLOSE_EVENT && kLoggedOff == CTRL_LOGOFF_EVENT &&
              kShutDown == CTRL_SHUTDOWN_EVENT);
#endif

int control_signal(unsigned long control) {
  constexpr int kInterrupt = 2;
  constexpr int kBreak = 21;
  constexpr int kHangUp = 1;
  switch (control) {
    case kControlC:
      return kInterrupt;
    case kControlBreak:
      return kBreak;
    case kConsoleClosed:
    case kLoggedOff:
    case kShutDown:
      return kHangUp;
    default:
      return 0;
  }
}

// cppcheck-suppress unusedFunction ; the Windows line mode's control handler and the tests use it
int control_status(unsigned long control) {
  const int signal_number = control_signal(control);
  return signal_number == 0 ? 0 : signal_status(signal_number);
}

WriteError::WriteError(int error_number)
    : std::runtime_error("write error: " + std::generic_category().message(error_number)) {}

ReadError::ReadError(int error_number)
    : std::runtime_error("read error: " + std::generic_category().message(error_number)) {}

namespace {

#ifdef _WIN32

// Once a control handler that ends the program is set: the event set as it does.
std::atomic<HANDLE> control_ending{nullptr};  // NOLINT: set by the handler's thread

// Ctrl-C at the console also ends the read under way, as an end of the input, while the
// control handler runs on a thread of its own: when the handler says that it is ending the
// program within a moment, that is left to it, and the input is not said to have ended.
void leave_to_control_handler() {
  constexpr DWORD kMoment = 200;  // milliseconds
  HANDLE ending = control_ending.load();
  DWORD mode = 0;
  if (ending != nullptr && GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0 &&
      WaitForSingleObject(ending, kMoment) == WAIT_OBJECT_0) {
    Sleep(INFINITE);
  }
}

#endif

// At the end of standard input, tells a failure apart from its plain end.
void check_standard_input() {
#ifdef _WIN32
  leave_to_control_handler();
#endif
  if (std::ferror(stdin) != 0) {
    throw ReadError(errno != 0 ? errno : EIO);
  }
}

}  // namespace

#ifdef _WIN32

void watch_control_endings() {
  if (control_ending.load() == nullptr) {
    control_ending.store(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  }
}

void note_control_ending() {
  if (HANDLE ending = control_ending.load(); ending != nullptr) {
    SetEvent(ending);
  }
}

#endif

NumberRead read_standard_input() {
  errno = 0;
  const NumberRead read = read_number(std::cin);
  if (read.status == ReadStatus::ended) {
    check_standard_input();
  }
  return read;
}

bool wait_for_line() {
  std::streambuf* buffer = std::cin.rdbuf();
  errno = 0;
  drop_line(*buffer);
  const bool ended = Traits::eq_int_type(buffer->sgetc(), Traits::eof());
  drop_line(*buffer);
  if (ended) {
    check_standard_input();
  }
  return !ended;
}

void flush_output(std::ostream& out) {
  out.flush();
  if (!out) {
    // The stream keeps no reason of its own; the write that failed, in this flush or in
    // the output just before it, left it in errno.
    throw WriteError(errno != 0 ? errno : EIO);
  }
}

void flush_output() { flush_output(std::cout); }

NumberRead read_number(std::istream& in) {
  if (in.tie() != nullptr) {
    in.tie()->flush();
  }
  std::streambuf* buffer = in.rdbuf();
  if (buffer == nullptr) {
    return {ReadStatus::ended, 0};
  }
  const auto eof = Traits::eof();

  auto c = buffer->sgetc();
  while (is_blank(c)) {
    c = buffer->snextc();
  }
  if (Traits::eq_int_type(c, eof)) {
    return {ReadStatus::ended, 0};
  }

  const bool negative = c == '-';
  if (c == '-' || c == '+') {
    c = buffer->snextc();
  }
  if (!is_digit(c)) {
    drop_line(*buffer);
    return {ReadStatus::invalid, 0};
  }

  // The magnitude is capped just past the 16-bit range, so any run of digits is safe.
  constexpr long kLimit = static_cast<long>(std::numeric_limits<std::int16_t>::max()) + 1;
  long magnitude = 0;
  for (; is_digit(c); c = buffer->snextc()) {
    magnitude = std::min(magnitude * 10 + (c - '0'), kLimit + 1);
  }
  const long value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int16_t>::max() ||
      value < std::numeric_limits<std::int16_t>::min()) {
    drop_line(*buffer);
    return {ReadStatus::invalid, 0};
  }
  return {ReadStatus::number, static_cast<std::int16_t>(value)};
}

std::string try_help_text() { return "Try 'tictactoe --help' for more information.\n"; }

int wrong_command_line(const std::string& reason) {
  std::cerr << "tictactoe: " << reason << '\n' << try_help_text() << std::flush;
  return kWrongCommandLine;
}

}  // namespace ttt
