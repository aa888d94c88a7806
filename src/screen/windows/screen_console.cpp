// The full screen on the Windows console, with no curses: the console's modes, output code
// page and alternate screen taken and given back, its input records read as keys and
// clicks, each frame written as one string of VT sequences (or as cells, where the console
// does not act on them), and Ctrl-C, Ctrl-Break and the console's closing noted by a
// control handler as the signals are on other systems.
#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "peer.hpp"
#include "screen_canvas.hpp"
#include "screen_console_input.hpp"
#include "screen_draw.hpp"
#include "screen_keys.hpp"
#include "screen_layout.hpp"
#include "screen_session.hpp"
#include "screen_vt.hpp"
#include "screen_wait.hpp"
#include "utf8.hpp"

namespace ttt::screen {

namespace {

// What ends the game, numbered as the signals that end it elsewhere, so that the exit
// status is 128 and the number: Ctrl-C as SIGINT (130), Ctrl-Break as SIGBREAK (149), the
// console closed as a hang-up, SIGHUP (129).
constexpr int kInterrupt = 2;
constexpr int kBreak = 21;
constexpr int kHangUp = 1;

// The ending noted since the last SignalGuard began, or 0; and the event that wakes the
// wait for a key once one is noted. Set by the control handler, on a thread of its own.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
std::atomic<int> noted_ending{0};
HANDLE ending_noted = nullptr;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

// The screen buffer that the game draws on while a Session lives (the console's alternate
// screen), whether it acts on VT sequences, and the console's own colours.
struct Screen {
  HANDLE buffer = nullptr;
  bool vt = false;
  WORD plain = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
};
Screen game_screen;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables): the Session's

void note_ending(int ending) {
  int none = 0;
  noted_ending.compare_exchange_strong(none, ending);  // the first ending stays
  if (ending_noted != nullptr) {
    SetEvent(ending_noted);
  }
}

// The console's control handler while the game plays.
BOOL WINAPI note_control(DWORD control) {
  switch (control) {
    case CTRL_C_EVENT:
      note_ending(kInterrupt);
      return TRUE;
    case CTRL_BREAK_EVENT:
      note_ending(kBreak);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The system ends the program once this returns: it waits here instead while the
      // game gives the console back and ends with its own status.
      note_ending(kHangUp);
      Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}

HANDLE input_handle() { return GetStdHandle(STD_INPUT_HANDLE); }
HANDLE output_handle() { return GetStdHandle(STD_OUTPUT_HANDLE); }

// The modes the game plays in: keys, clicks and new window sizes as records, Ctrl-C to
// the control handler, no quick edit to take the mouse; VT sequences written, with no
// wrap at a line's end, so that writing the last column never scrolls.
constexpr DWORD kInputMode =
    ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS;
constexpr DWORD kOutputMode = ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;

// The buffer that the game draws on: the Session's, or standard output before it starts.
HANDLE drawn_buffer() {
  return game_screen.buffer != nullptr ? game_screen.buffer : output_handle();
}

// Writes the UTF-8 `text` to the screen buffer as it is, in UTF-16 whatever the console's
// code page: VT sequences reach the console only so (the C runtime's streams would pass them
// through a code page of their own).
void write_console(HANDLE buffer, std::string_view text) {
  constexpr std::size_t kMost = 1 << 14;  // a write the console takes at once
  constexpr char16_t kLowSurrogateFirst = 0xDC00;
  constexpr char16_t kLowSurrogateLast = 0xDFFF;
  const std::u16string wide = utf8::utf16(text);
  std::u16string_view left = wide;
  while (!left.empty()) {
    std::size_t size = std::min(left.size(), kMost);
    if (size < left.size() && left[size] >= kLowSurrogateFirst && left[size] <= kLowSurrogateLast) {
      --size;  // a surrogate pair goes out whole
    }
    DWORD written = 0;
    if (WriteConsoleW(buffer, left.data(), static_cast<DWORD>(size), &written, nullptr) == 0 ||
        written == 0) {
      return;
    }
    left.remove_prefix(std::min<std::size_t>(written, left.size()));
  }
}

// The window of the screen buffer drawn on: its size, and where it lies in the buffer.
SMALL_RECT console_window() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(drawn_buffer(), &info) == 0) {
    return SMALL_RECT{0, 0, 0, 0};
  }
  return info.srWindow;
}

// True when `buffer` acts on the VT sequences written to it: a cursor moved by one lands
// where it says. A console that takes the VT flag but writes the sequences out as
// characters (Wine's) leaves the cursor past them.
bool acts_on_vt(HANDLE buffer) {
  constexpr std::string_view kTwoRight = "\x1b[2C";
  CONSOLE_SCREEN_BUFFER_INFO info{};
  SetConsoleCursorPosition(buffer, COORD{0, 0});
  write_console(buffer, kTwoRight);
  const bool acts = GetConsoleScreenBufferInfo(buffer, &info) != 0 &&
                    info.dwCursorPosition.X == 2 && info.dwCursorPosition.Y == 0;
  SetConsoleCursorPosition(buffer, COORD{0, 0});
  return acts;
}

// Draws `canvas` in the window's cells with the console's own attributes, for a console
// that does not act on VT sequences.
void write_cells(const Canvas& canvas, const SMALL_RECT& window) {
  std::vector<CHAR_INFO> cells;
  for (const ConsoleCell& cell : console_cells(canvas, game_screen.plain)) {
    CHAR_INFO info{};
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-union-access): the console's cell is a union
    info.Char.UnicodeChar = static_cast<WCHAR>(cell.character);
    info.Attributes = cell.attributes;
    cells.push_back(info);
  }
  SMALL_RECT area = window;
  WriteConsoleOutputW(
      drawn_buffer(), cells.data(),
      COORD{static_cast<SHORT>(canvas.columns()), static_cast<SHORT>(canvas.lines())}, COORD{0, 0},
      &area);
}

// `record` as the full screen reads it; a click's position counted from the window's top
// left corner.
// NOLINTBEGIN(cppcoreguidelines-pro-type-union-access): the console's records are unions
ConsoleRecord plain_record(const INPUT_RECORD& record) {
  ConsoleRecord plain;
  switch (record.EventType) {
    case KEY_EVENT: {
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      plain.type = ConsoleRecord::Type::key;
      plain.key_down = key.bKeyDown != 0;
      plain.virtual_key = key.wVirtualKeyCode;
      plain.character = static_cast<std::uint16_t>(key.uChar.UnicodeChar);
      plain.control_keys = key.dwControlKeyState;
      break;
    }
    case MOUSE_EVENT: {
      const MOUSE_EVENT_RECORD& mouse = record.Event.MouseEvent;
      const SMALL_RECT window = console_window();
      plain.type = ConsoleRecord::Type::mouse;
      plain.mouse_y = mouse.dwMousePosition.Y - window.Top;
      plain.mouse_x = mouse.dwMousePosition.X - window.Left;
      plain.buttons = mouse.dwButtonState;
      plain.mouse_flags = mouse.dwEventFlags;
      break;
    }
    case WINDOW_BUFFER_SIZE_EVENT:
      plain.type = ConsoleRecord::Type::window_size;
      break;
    default:
      break;
  }
  return plain;
}
// NOLINTEND(cppcoreguidelines-pro-type-union-access)

// Reads the console's input records on a thread of its own, as they come, and keeps them
// for the game. A wait on the console's input handle alone is not enough: some consoles
// (Wine's) read their terminal only while a read is under way. It lives as long as the
// program, since its thread may still wait in a read when the program ends.
class RecordReader {
 public:
  // The one reader, started on first use.
  static RecordReader& instance() {
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory,cppcoreguidelines-avoid-non-const-global-variables)
    static auto* reader = new RecordReader;
    return *reader;
  }

  // Set while records wait to be taken, or once the input has failed.
  [[nodiscard]] HANDLE ready() const { return ready_; }

  // The next record read, without waiting; nothing when none waits.
  std::optional<INPUT_RECORD> take() {
    const std::lock_guard lock(mutex_);
    if (records_.empty()) {
      if (!failed_) {
        ResetEvent(ready_);
      }
      return std::nullopt;
    }
    const INPUT_RECORD record = records_.front();
    records_.pop_front();
    return record;
  }

  // True once the input can no longer be read.
  bool failed() {
    const std::lock_guard lock(mutex_);
    return failed_ && records_.empty();
  }

  // True while records wait to be taken.
  bool waiting() {
    const std::lock_guard lock(mutex_);
    return !records_.empty() || failed_;
  }

 private:
  RecordReader() : ready_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    std::thread([this] { run(); }).detach();
  }

  void run() {
    for (;;) {
      INPUT_RECORD record{};
      DWORD read = 0;
      const bool ok = ReadConsoleInputW(input_handle(), &record, 1, &read) != 0;
      const std::lock_guard lock(mutex_);
      if (!ok) {
        failed_ = true;
        SetEvent(ready_);
        return;
      }
      if (read == 1) {
        records_.push_back(record);
        SetEvent(ready_);
      }
    }
  }

  HANDLE ready_;
  std::mutex mutex_;
  std::deque<INPUT_RECORD> records_;
  bool failed_ = false;
};

// True when input records wait to be taken, or an ending has been noted: what the network
// layer's waits look at beside the connection.
bool console_ready() { return noted_ending.load() != 0 || RecordReader::instance().waiting(); }

std::string vt_refusal() {
  return "--full-screen needs a console that takes VT sequences (Windows 10 or later)";
}

}  // namespace

// The console: whether it can carry the screen, its modes, its alternate screen.

std::optional<std::string> unusable_terminal(const char* /*type*/) {
  for (const auto& [handle, name] :
       {std::pair{input_handle(), "input"}, std::pair{output_handle(), "output"}}) {
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode) == 0) {
      return std::string("--full-screen needs a terminal, and standard ") + name + " is not one";
    }
  }
  // The VT flag is tried, and the mode put back: a console that refuses it cannot play.
  DWORD mode = 0;
  GetConsoleMode(output_handle(), &mode);
  if (SetConsoleMode(output_handle(), mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) {
    return vt_refusal();
  }
  SetConsoleMode(output_handle(), mode);
  return std::nullopt;
}

namespace {

// Reads the console's input and output modes into `input` and `output`; false when either
// cannot be read.
bool read_console_modes(std::uint32_t& input, std::uint32_t& output) {
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  const bool read = GetConsoleMode(input_handle(), &input_mode) != 0 &&
                    GetConsoleMode(output_handle(), &output_mode) != 0;
  input = input_mode;
  output = output_mode;
  return read;
}

}  // namespace

TerminalModes::TerminalModes()
    : code_page_(GetConsoleOutputCP()), saved_(read_console_modes(input_mode_, output_mode_)) {}

TerminalModes::~TerminalModes() {
  if (saved_) {
    SetConsoleMode(input_handle(), input_mode_);
    SetConsoleMode(output_handle(), output_mode_);
  }
  if (code_page_ != 0) {
    SetConsoleOutputCP(code_page_);
  }
}

Session::Session() {
  CONSOLE_SCREEN_BUFFER_INFO normal{};
  if (SetConsoleMode(input_handle(), kInputMode) == 0 ||
      GetConsoleScreenBufferInfo(output_handle(), &normal) == 0) {
    return;  // the modes saved are put back by TerminalModes
  }
  // The alternate screen: a screen buffer of the window's size, made the console's active
  // one while the game plays, with VT sequences on and the cursor hidden.
  HANDLE buffer =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (buffer == INVALID_HANDLE_VALUE) {
    return;
  }
  if (SetConsoleMode(buffer, kOutputMode) == 0) {
    CloseHandle(buffer);
    return;
  }
  SetConsoleScreenBufferSize(
      buffer, COORD{static_cast<SHORT>(normal.srWindow.Right - normal.srWindow.Left + 1),
                    static_cast<SHORT>(normal.srWindow.Bottom - normal.srWindow.Top + 1)});
  const CONSOLE_CURSOR_INFO hidden{1, FALSE};
  SetConsoleCursorInfo(buffer, &hidden);
  SetConsoleActiveScreenBuffer(buffer);
  SetConsoleOutputCP(CP_UTF8);
  game_screen = Screen{buffer, acts_on_vt(buffer), normal.wAttributes};
  const char* no_color = std::getenv("NO_COLOR");  // NOLINT(concurrency-mt-unsafe): one thread
  colour_ = no_color == nullptr || *no_color == '\0';
  started_ = true;
}

Session::~Session() {
  if (started_) {
    // Left blank first: a console that shows its buffers on a terminal of its own (Wine's)
    // may leave what the terminal showed last under the normal screen's text.
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(game_screen.buffer, &info) != 0) {
      const auto cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
      DWORD written = 0;
      FillConsoleOutputAttribute(game_screen.buffer, game_screen.plain, cells, COORD{0, 0},
                                 &written);
      FillConsoleOutputCharacterW(game_screen.buffer, L' ', cells, COORD{0, 0}, &written);
    }
    SetConsoleActiveScreenBuffer(output_handle());
    CloseHandle(game_screen.buffer);
    game_screen = Screen{};
  }
}

std::optional<std::string> Session::refusal(const char* /*type*/) const {
  if (started_) {
    return std::nullopt;
  }
  return vt_refusal();
}

// The drawing.

Layout window_layout(const Plan& plan) {
  const SMALL_RECT window = console_window();
  return layout_for(window.Bottom - window.Top + 1, window.Right - window.Left + 1, plan);
}

void draw(const Match& match, const View& view, bool colour) {
  const SMALL_RECT window = console_window();
  Canvas canvas(window.Bottom - window.Top + 1, window.Right - window.Left + 1);
  paint(canvas, match, view, colour);
  if (game_screen.vt) {
    write_console(drawn_buffer(), vt_frame(canvas));
  } else {
    write_cells(canvas, window);
  }
}

// The keys.

namespace {

// The next record that asks for something, taken without waiting, as the key map's code;
// nothing when none waits. Ctrl-C read as a key is noted as the ending it is.
std::optional<Press> take_key() {
  while (const std::optional<INPUT_RECORD> taken = RecordReader::instance().take()) {
    const ConsoleRecord record = plain_record(*taken);
    if (interrupts(record)) {
      note_ending(kInterrupt);
      return std::nullopt;
    }
    if (asks_something(record)) {
      return console_press(record);
    }
  }
  return std::nullopt;
}

// The next key, or what `wait` woke with, once it has waited with no key ready; `timed`
// when `wait` ends after a while with nothing.
Event next_input(const std::function<Woken()>& wait, bool timed) {
  for (;;) {
    if (caught_signal() != 0) {
      return Event{};
    }
    if (RecordReader::instance().failed()) {
      return Event{};  // the input has ended
    }
    if (const std::optional<Press> press = take_key()) {
      return Event{.kind = Event::Kind::key, .press = *press};
    }
    if (caught_signal() != 0) {
      continue;  // Ctrl-C was read as a key
    }
    const Woken woken = wait();
    if (woken.move) {
      return Event{.kind = Event::Kind::move, .press = {}, .cell = *woken.move};
    }
    if (woken.input_ended) {
      return Event{};
    }
    if (timed && caught_signal() == 0) {
      return Event{.kind = Event::Kind::idle, .press = {}, .cell = {}};
    }
  }
}

// Waits on the console's input and the noted ending together, for `patience` when given.
Woken wait_on_console(std::optional<std::chrono::milliseconds> patience) {
  const std::array<HANDLE, 2> handles{RecordReader::instance().ready(), ending_noted};
  const DWORD count = ending_noted != nullptr ? 2 : 1;
  const DWORD milliseconds = patience ? static_cast<DWORD>(patience->count()) : INFINITE;
  const DWORD woke = WaitForMultipleObjects(count, handles.data(), FALSE, milliseconds);
  return Woken{.move = std::nullopt, .input_ended = woke == WAIT_FAILED};
}

}  // namespace

Event next_event(const Match& match, Remote& remote, const SignalGuard& signals,
                 std::optional<std::chrono::milliseconds> patience) {
  return next_input([&] { return wait_beside_keys(match, remote, signals, patience); },
                    patience.has_value());
}

Event next_key(const SignalGuard& signals) {
  return next_input([&] { return wait_for_keys(signals); }, false);
}

// The waits.

SignalGuard::SignalGuard() {
  noted_ending = 0;
  ending_noted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(note_control, TRUE);
}

SignalGuard::~SignalGuard() {
  SetConsoleCtrlHandler(note_control, FALSE);
  if (ending_noted != nullptr) {
    CloseHandle(ending_noted);
    ending_noted = nullptr;
  }
}

int caught_signal() { return noted_ending.load(); }

bool Wakeups::ready() const { return console_ready(); }

Woken wait_beside_keys(const Match& match, Remote& remote, const SignalGuard& /*signals*/,
                       std::optional<std::chrono::milliseconds> patience) {
  if (remote.peer != nullptr) {
    return Woken{.move = wait_on_opponent(match, remote, patience)};
  }
  return wait_on_console(patience);
}

Woken wait_for_keys(const SignalGuard& /*signals*/) { return wait_on_console(std::nullopt); }

}  // namespace ttt::screen
