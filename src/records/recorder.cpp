#include "recorder.hpp"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <mutex>

#include "console.hpp"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "escape.hpp"
#include "record_read.hpp"
#include "words.hpp"

namespace ttt {

namespace {

// The most a game tree takes: far more than a game on the largest board with the longest
// names. A file with less room than this left under its limit is full.
constexpr std::size_t kLargestGame = 4096;

// `bytes` in the largest unit that counts it whole: "64 MiB", "8 KiB", "100 bytes".
std::string size_text(std::size_t bytes) {
  constexpr std::size_t kKibibyte = 1024;
  if (bytes != 0 && bytes % (kKibibyte * kKibibyte) == 0) {
    return std::to_string(bytes / (kKibibyte * kKibibyte)) + " MiB";
  }
  if (bytes != 0 && bytes % kKibibyte == 0) {
    return std::to_string(bytes / kKibibyte) + " KiB";
  }
  return std::to_string(bytes) + " bytes";
}

// Why a file that may hold `limit` bytes takes no more games.
std::string full_text(std::size_t limit) {
  return "it is full (the game reads records of up to " + size_text(limit) + ")";
}

// How one append under the lock came out: written whole, refused as the file is full, or
// failed with `error` (errno, or GetLastError() on Windows; 0 for a write cut short), the
// file then as it was before.
enum class Outcome { whole, full, failed };
struct Appended {
  Outcome outcome = Outcome::whole;
  int error = 0;
};

// True when `more` bytes fit in a file that holds `held` and may hold `limit`.
bool fits(std::size_t held, std::size_t more, std::size_t limit) {
  return held <= limit && more <= limit - held;
}

// True when `text`, a record as it stands, ends inside a game tree that a crash or a power
// cut left open. Read through, not guessed from its last bytes: a comment or a side
// variation cut off can end as a whole tree does.
bool cut_off(std::string_view text) { return read_records(text).cut.has_value(); }

#ifdef _WIN32

// The game kept for a console control event, the file it goes to and that file's limit.
// Every append holds append_mutex, and so does the control handler, on a thread of its own,
// until the process ends: a game is never written twice, nor beside another.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
std::mutex append_mutex;
std::string kept_game;
HANDLE control_file = nullptr;
std::size_t control_limit = kMaxRecordBytes;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

// Writes `tree` at the end of `file`, under the lock: the file's size noted, the file
// pointer moved there, one write, and on a failure the file cut back to that size. A file
// with no size (a device) is written as it comes.
Appended write_at_end(HANDLE file, const std::string& tree, std::size_t limit) {
  LARGE_INTEGER size{};
  const bool sized = GetFileSizeEx(file, &size) != 0;
  if (sized) {
    if (!fits(static_cast<std::size_t>(size.QuadPart), tree.size(), limit)) {
      return Appended{Outcome::full, 0};
    }
    SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
  }
  DWORD written = 0;
  const bool wrote =
      WriteFile(file, tree.data(), static_cast<DWORD>(tree.size()), &written, nullptr) != 0;
  if (wrote && written == tree.size()) {
    return Appended{};
  }
  const int error = wrote ? 0 : static_cast<int>(GetLastError());
  if (sized) {
    SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
  }
  return Appended{Outcome::failed, error};
}

// Appends `tree` to `file` with the whole file locked against every other writer of ours.
// Where the file takes no lock (a device), it is written all the same.
Appended append_locked(HANDLE file, const std::string& tree, std::size_t limit) {
  constexpr DWORD kWholeRange = MAXDWORD;  // the low and high halves of the range's length
  OVERLAPPED from_start{};
  const bool locked =
      LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, kWholeRange, kWholeRange, &from_start) != 0;
  const Appended appended = write_at_end(file, tree, limit);
  if (locked) {
    OVERLAPPED unlocked{};
    UnlockFileEx(file, 0, kWholeRange, kWholeRange, &unlocked);
  }
  return appended;
}

// The console's control handler in the line mode: an event that ends the game appends the
// game kept, then ends the program with the status that the event stands for.
BOOL WINAPI append_on_control(DWORD control) {
  const int status = control_status(control);
  if (status == 0) {
    return FALSE;
  }
  note_control_ending();
  append_mutex.lock();  // held to the end: nothing more is appended
  if (control_file != nullptr && !kept_game.empty()) {
    static_cast<void>(append_locked(control_file, kept_game, control_limit));
  }
  ExitProcess(static_cast<UINT>(status));
  return TRUE;
}

#else

// The game kept for a signal, as the game tree to append: two buffers, so that the one a
// signal may be reading is never the one being filled.
struct KeptGame {
  std::array<char, kLargestGame> text{};
  std::size_t size = 0;
};
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables): read by the signal handler
std::array<KeptGame, 2> kept_games;
std::atomic<int> kept_slot{-1};          // the buffer to append, or -1 for none
std::atomic<int> signal_descriptor{-1};  // the record file, once it is open
std::atomic<std::size_t> signal_limit{kMaxRecordBytes};
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

// The system's write(), as a WriteCall.
long system_write(int descriptor, const void* data, std::size_t size) {
  return write(descriptor, data, size);
}

// Takes (F_WRLCK) or gives back (F_UNLCK) a lock on the whole file, waiting for it. An
// fcntl() record lock rather than flock(): it is POSIX's, every writer of ours takes it the
// same way, it holds over NFS, and fcntl() may be called in a signal handler. It belongs to
// the process, so a handler that took it while the program held it would have it at once,
// and give it back early: the appending signals are held back around every other append.
bool lock_whole_file(int descriptor, short type) {
  struct flock whole {};
  whole.l_type = type;
  whole.l_whence = SEEK_SET;  // from the start, and l_len 0: to the end, however it grows
  int result = -1;
  do {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): fcntl's interface is variadic
    result = fcntl(descriptor, F_SETLKW, &whole);
  } while (result < 0 && errno == EINTR);
  return result == 0;
}

// Writes `size` bytes of `data` at the end of the file, under the lock, in one write: the
// file's size noted first, and on a failure the file cut back to it. Calls only what a
// signal handler may call.
Appended write_at_end(int descriptor, const char* data, std::size_t size, std::size_t limit,
                      WriteCall write_call) {
  struct stat file {};
  if (fstat(descriptor, &file) != 0) {
    return Appended{Outcome::failed, errno};
  }
  const auto before = static_cast<std::size_t>(file.st_size);
  if (!fits(before, size, limit)) {
    return Appended{Outcome::full, 0};
  }
  // One write, never a second for the rest: the file either takes the whole or is cut back.
  long written = -1;
  do {
    written = write_call(descriptor, data, size);
  } while (written < 0 && errno == EINTR);
  if (written >= 0 && static_cast<std::size_t>(written) == size) {
    return Appended{};
  }
  const Appended failed{Outcome::failed, written < 0 ? errno : 0};
  // What was written of it, if anything, goes: under the lock, all the file gained is ours.
  if (fstat(descriptor, &file) == 0 && static_cast<std::size_t>(file.st_size) > before) {
    // Nothing more can be done here for a file that will not be cut back.
    const int cut_back = ftruncate(descriptor, static_cast<off_t>(before));
    static_cast<void>(cut_back);
  }
  return failed;
}

// Appends `size` bytes of `data` to the file with it locked against every other writer of
// ours. A file that takes no lock (some devices and network file systems) is written all
// the same, as one write. Safe in a signal handler.
Appended append_locked(int descriptor, const char* data, std::size_t size, std::size_t limit,
                       WriteCall write_call) {
  const bool locked = lock_whole_file(descriptor, F_WRLCK);
  const int saved_errno = errno;
  const Appended appended = write_at_end(descriptor, data, size, limit, write_call);
  if (locked) {
    lock_whole_file(descriptor, F_UNLCK);
  }
  errno = saved_errno;
  return appended;
}

// Appends the game kept, if any, then ends the program as the signal would have: its
// default action, taken once this returns.
extern "C" void append_kept_game(int signal_number) {
  const int saved_errno = errno;
  const int slot = kept_slot.exchange(-1);
  const int descriptor = signal_descriptor.load();
  if (slot >= 0 && descriptor >= 0) {
    const KeptGame& kept = kept_games[static_cast<std::size_t>(slot)];
    // Nothing more can be done for a failure here; the file is left as it was.
    static_cast<void>(
        append_locked(descriptor, kept.text.data(), kept.size, signal_limit.load(), system_write));
  }
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  static_cast<void>(raise(signal_number));  // held until this handler returns
  errno = saved_errno;
}

// The appending signals, as a set.
sigset_t appending_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int each : kAppendingSignals) {
    sigaddset(&set, each);
  }
  return set;
}

// The appending signals held back for as long as this lives: their handler then never
// runs in the middle of an append, to write a second copy or give the lock back early.
class AppendingSignalsHeld {
 public:
  AppendingSignalsHeld() {
    const sigset_t held = appending_set();
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
  }
  AppendingSignalsHeld(const AppendingSignalsHeld&) = delete;
  AppendingSignalsHeld& operator=(const AppendingSignalsHeld&) = delete;
  AppendingSignalsHeld(AppendingSignalsHeld&&) = delete;
  AppendingSignalsHeld& operator=(AppendingSignalsHeld&&) = delete;
  ~AppendingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_{};
};

#endif

// What went wrong in `appended`, in words: the system's for an error (errno's, or on Windows
// GetLastError()'s).
std::optional<std::string> reason_for(const Appended& appended, std::size_t limit) {
  switch (appended.outcome) {
    case Outcome::whole:
      return std::nullopt;
    case Outcome::full:
      return full_text(limit);
    case Outcome::failed:
      break;
  }
  if (appended.error == 0) {
    return "the write was cut short";
  }
#ifdef _WIN32
  return std::system_category().message(appended.error);
#else
  return std::generic_category().message(appended.error);
#endif
}

}  // namespace

#ifdef _WIN32

// The file is opened for writing, not only for appending, so that a write cut short can be
// taken back; each game is written at the end under a lock of the whole file.
Recorder::Recorder(std::optional<std::string> path)
    : path_(std::move(path)), limit_(kMaxRecordBytes) {}

void Recorder::open() {
  if (!path_ || opened_) {
    return;
  }
  opened_ = true;
  HANDLE file = CreateFileA(path_->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    fail(std::system_category().message(static_cast<int>(GetLastError())));
    return;
  }
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size) != 0 &&
      !room_for_a_game(static_cast<std::size_t>(size.QuadPart))) {
    CloseHandle(file);
    return;
  }
  file_ = file;
  const std::lock_guard lock(append_mutex);
  control_file = file_;
  control_limit = limit_;
}

Recorder::~Recorder() {
  if (file_ != nullptr) {
    const std::lock_guard lock(append_mutex);
    if (control_file == file_) {
      control_file = nullptr;
    }
    CloseHandle(file_);
  }
}

// cppcheck-suppress unusedFunction ; the tests use it
void Recorder::limit_to(std::size_t most_bytes) {
  limit_ = most_bytes;
  const std::lock_guard lock(append_mutex);
  if (control_file != nullptr && control_file == file_) {
    control_limit = limit_;
  }
}

void Recorder::append(const GameRecord& game) {
  const std::string tree = file_ != nullptr ? sgf_game(game) : std::string();
  const std::lock_guard lock(append_mutex);
  kept_game.clear();  // no longer kept for a control event
  if (file_ == nullptr) {
    return;
  }
  if (const std::optional<std::string> reason =
          reason_for(append_locked(file_, tree, limit_), limit_)) {
    fail(*reason);
  }
}

void Recorder::keep_for_signal(const GameRecord& game) const {
  if (file_ == nullptr) {
    return;
  }
  std::string tree = sgf_game(game);
  const std::lock_guard lock(append_mutex);
  kept_game = std::move(tree);
}

namespace {

// The `count` bytes of `file` from `offset`, or nothing when they cannot all be read.
std::optional<std::string> read_at(HANDLE file, std::size_t offset, std::size_t count) {
  LARGE_INTEGER from{};
  from.QuadPart = static_cast<LONGLONG>(offset);
  std::string text(count, '\0');
  DWORD read = 0;
  if (SetFilePointerEx(file, from, nullptr, FILE_BEGIN) == 0 ||
      ReadFile(file, text.data(), static_cast<DWORD>(count), &read, nullptr) == 0 ||
      read != count) {
    return std::nullopt;
  }
  return text;
}

// Takes the cut game out of `file` of `size` bytes, with the file locked; what was cut.
std::optional<CutGame> take_out_locked(HANDLE file) {
  constexpr DWORD kWholeRange = MAXDWORD;
  OVERLAPPED from_start{};
  const bool locked =
      LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, kWholeRange, kWholeRange, &from_start) != 0;
  std::optional<CutGame> cut;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size) != 0 && size.QuadPart <= static_cast<LONGLONG>(kMaxRecordBytes)) {
    if (const auto text = read_at(file, 0, static_cast<std::size_t>(size.QuadPart))) {
      cut = read_records(*text).cut;
    }
    LARGE_INTEGER end{};
    end.QuadPart = cut ? static_cast<LONGLONG>(cut->offset) : 0;
    if (cut && (SetFilePointerEx(file, end, nullptr, FILE_BEGIN) == 0 || SetEndOfFile(file) == 0)) {
      cut.reset();
    }
  }
  if (locked) {
    OVERLAPPED unlocked{};
    UnlockFileEx(file, 0, kWholeRange, kWholeRange, &unlocked);
  }
  return cut;
}

}  // namespace

std::optional<std::string> Recorder::take_out_cut_game() {
  if (!path_) {
    return std::nullopt;
  }
  HANDLE file =
      CreateFileA(path_->c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return std::nullopt;  // missing, or not to be written: open() says so
  }
  std::optional<CutGame> cut;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size) != 0 && size.QuadPart <= static_cast<LONGLONG>(limit_)) {
    // Read without the lock first: only a record that is cut off waits for it.
    const auto text = read_at(file, 0, static_cast<std::size_t>(size.QuadPart));
    if (text && cut_off(*text)) {
      cut = take_out_locked(file);
    }
  }
  CloseHandle(file);
  return cut ? std::optional<std::string>(cut_out_line(*path_, *cut)) : std::nullopt;
}

void Recorder::append_on_signals() const {
  if (path_) {
    watch_control_endings();
    SetConsoleCtrlHandler(append_on_control, TRUE);
  }
}

#else

Recorder::Recorder(std::optional<std::string> path)
    : path_(std::move(path)), limit_(kMaxRecordBytes), write_(system_write) {}

void Recorder::open() {
  if (!path_ || opened_) {
    return;
  }
  opened_ = true;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open's mode
  descriptor_ = ::open(path_->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (descriptor_ < 0) {
    fail(errno);
    return;
  }
  struct stat file {};
  if (fstat(descriptor_, &file) == 0 && !room_for_a_game(static_cast<std::size_t>(file.st_size))) {
    close(descriptor_);
    descriptor_ = -1;
    return;
  }
  signal_limit.store(limit_);
  signal_descriptor.store(descriptor_);
}

Recorder::~Recorder() {
  if (descriptor_ >= 0) {
    if (signal_descriptor.load() == descriptor_) {
      signal_descriptor.store(-1);
    }
    close(descriptor_);
  }
}

// cppcheck-suppress unusedFunction ; the tests use it
void Recorder::limit_to(std::size_t most_bytes) {
  limit_ = most_bytes;
  if (descriptor_ >= 0 && signal_descriptor.load() == descriptor_) {
    signal_limit.store(limit_);
  }
}

void Recorder::append(const GameRecord& game) {
  const std::string tree = descriptor_ >= 0 ? sgf_game(game) : std::string();
  Appended appended;
  {
    const AppendingSignalsHeld held;
    kept_slot.store(-1);  // no longer kept for a signal
    if (descriptor_ < 0) {
      return;
    }
    appended = append_locked(descriptor_, tree.data(), tree.size(), limit_, write_);
  }
  if (const std::optional<std::string> reason = reason_for(appended, limit_)) {
    fail(*reason);
  }
}

void Recorder::keep_for_signal(const GameRecord& game) const {
  if (descriptor_ < 0) {
    return;
  }
  const std::string tree = sgf_game(game);
  if (tree.size() > kLargestGame) {
    kept_slot.store(-1);
    return;
  }
  // Fill the buffer that is not kept now, then keep it.
  const int slot = kept_slot.load() == 0 ? 1 : 0;
  KeptGame& kept = kept_games[static_cast<std::size_t>(slot)];
  std::memcpy(kept.text.data(), tree.data(), tree.size());
  kept.size = tree.size();
  kept_slot.store(slot);
}

namespace {

// The `count` bytes of the file from `offset`, or nothing when they cannot all be read.
std::optional<std::string> read_at(int descriptor, std::size_t offset, std::size_t count) {
  std::string text(count, '\0');
  std::size_t done = 0;
  while (done < count) {
    const ssize_t read =
        pread(descriptor, text.data() + done, count - done, static_cast<off_t>(offset + done));
    if (read < 0 && errno == EINTR) {
      continue;
    }
    if (read <= 0) {
      return std::nullopt;
    }
    done += static_cast<std::size_t>(read);
  }
  return text;
}

// Takes the cut game out of the file, read whole with the file locked; what was cut.
std::optional<CutGame> take_out_locked(int descriptor) {
  const bool locked = lock_whole_file(descriptor, F_WRLCK);
  std::optional<CutGame> cut;
  struct stat file {};
  if (fstat(descriptor, &file) == 0 &&
      static_cast<std::uint64_t>(file.st_size) <= kMaxRecordBytes) {
    if (const auto text = read_at(descriptor, 0, static_cast<std::size_t>(file.st_size))) {
      cut = read_records(*text).cut;
    }
    if (cut && ftruncate(descriptor, static_cast<off_t>(cut->offset)) != 0) {
      cut.reset();
    }
  }
  if (locked) {
    lock_whole_file(descriptor, F_UNLCK);
  }
  return cut;
}

}  // namespace

std::optional<std::string> Recorder::take_out_cut_game() {
  if (!path_) {
    return std::nullopt;
  }
  // Only a regular file is opened here: opened for writing, a pipe's reader would see its
  // end of file.
  struct stat file {};
  if (stat(path_->c_str(), &file) != 0 || !S_ISREG(file.st_mode)) {
    return std::nullopt;  // missing, or no file to mend: open() says what it is
  }
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open's interface is variadic
  const int descriptor = ::open(path_->c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) {
    return std::nullopt;  // not to be written: open() says so
  }
  std::optional<CutGame> cut;
  if (fstat(descriptor, &file) == 0 && S_ISREG(file.st_mode) &&
      static_cast<std::uint64_t>(file.st_size) <= limit_) {
    // Read without the lock first: only a record that is cut off waits for it.
    const auto text = read_at(descriptor, 0, static_cast<std::size_t>(file.st_size));
    if (text && cut_off(*text)) {
      cut = take_out_locked(descriptor);
    }
  }
  close(descriptor);
  return cut ? std::optional<std::string>(cut_out_line(*path_, *cut)) : std::nullopt;
}

void Recorder::append_on_signals() const {
  if (!path_) {
    return;
  }
  struct sigaction appending {};
  appending.sa_handler = append_kept_game;
  appending.sa_mask = appending_set();  // one signal's handler at a time
  for (const int each : kAppendingSignals) {
    sigaction(each, &appending, nullptr);
  }
}

#endif

std::string cut_out_line(const std::string& path, const CutGame& cut) {
  std::string line = shown(path) + ": game " + std::to_string(cut.game) +
                     " was cut off before its end and is taken out";
  if (cut.game > 1) {
    line += "; the next game goes in after game " + std::to_string(cut.game - 1);
  }
  return line;
}

void Recorder::check_room() {
  if (!path_) {
    return;
  }
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(*path_, error);
  if (!error) {  // a missing file has all the room; one that is not a file is opened as ever
    room_for_a_game(static_cast<std::size_t>(size));
  }
}

bool Recorder::room_for_a_game(std::size_t size) {
  if (fits(size, kLargestGame, limit_)) {
    return true;
  }
  fail(full_text(limit_));
  return false;
}

void Recorder::fail(int error_number) { fail(std::generic_category().message(error_number)); }

void Recorder::fail(const std::string& reason) {
  if (!failure_) {
    failure_ = "cannot write the record " + shown(*path_) + ": " + reason;
  }
}

std::pair<std::string, std::string> seat_names(const Match& match) {
  if (two_players(match)) {
    return {"Player X", "Player O"};
  }
  const std::string other = over_network(match)
                                ? std::string("Opponent")
                                : std::string("Computer (") + level_name(match.level()) + ')';
  if (match.seat(kMarkX) == Seat::human) {
    return {"Player", other};
  }
  return {other, "Player"};
}

namespace {

// The result of the game under way as RE gives it: abandoned while it goes on.
GameResult result_of(const Match& match) {
  if (!match.game_over()) {
    return GameResult::void_;
  }
  if (match.winner() == kNoMark) {
    return GameResult::draw;
  }
  return match.winner() == kMarkX ? GameResult::black : GameResult::white;
}

}  // namespace

GameRecord game_record(const Match& match, const std::string& date) {
  GameRecord game;
  game.variant = match.variant();
  std::tie(game.black, game.white) = seat_names(match);
  game.date = date;
  if (match.games() > 1) {
    game.name = game_number_text(match.game(), match.games());
  }
  game.result = result_of(match);
  game.moves = match.history();
  return game;
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  static_cast<void>(localtime_s(&local, &now));  // its failure ignored, as localtime_r's below
#else
  localtime_r(&now, &local);
#endif
  std::array<char, sizeof "YYYY-MM-DD"> text{};
  if (std::strftime(text.data(), text.size(), "%Y-%m-%d", &local) == 0) {
    return "";
  }
  return text.data();
}

MatchRecorder::MatchRecorder(Recorder& recorder, Match& match)
    : recorder_(recorder), match_(match) {
  if (recorder_.recording()) {
    recorder_.open();
    match_.when_game_left([this](const Match& left_match) { left(left_match); });
    moved();
  }
}

MatchRecorder::~MatchRecorder() {
  if (recorder_.recording()) {
    match_.when_game_left({});
    left(match_);
  }
}

void MatchRecorder::moved() {
  if (recorder_.recording()) {
    recorder_.keep_for_signal(game_record(match_, today()));
  }
}

void MatchRecorder::left(const Match& match) { recorder_.append(game_record(match, today())); }

}  // namespace ttt
