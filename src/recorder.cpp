#include "recorder.hpp"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <system_error>
#include <utility>

#include "escape.hpp"
#include "words.hpp"

namespace ttt {

namespace {

#ifndef _WIN32

// The game kept for a signal, as the game tree to append: two buffers, so that the one a
// signal may be reading is never the one being filled.
constexpr std::size_t kMostKept = 4096;  // far more than a game on the largest board takes
struct KeptGame {
  std::array<char, kMostKept> text{};
  std::size_t size = 0;
};
std::array<KeptGame, 2> kept_games;      // NOLINT: read by the signal handler
std::atomic<int> kept_slot{-1};          // NOLINT: the buffer to append, or -1 for none
std::atomic<int> signal_descriptor{-1};  // NOLINT: the record file, once signals append
constexpr std::array kAppendingSignals{SIGINT, SIGTERM, SIGHUP};

// Appends the game kept, if any, then ends the program as the signal would have: its
// default action, taken once this returns.
extern "C" void append_kept_game(int signal_number) {
  const int saved_errno = errno;
  const int slot = kept_slot.exchange(-1);
  const int descriptor = signal_descriptor.load();
  if (slot >= 0 && descriptor >= 0) {
    const KeptGame& kept = kept_games[static_cast<std::size_t>(slot)];
    const ssize_t written = write(descriptor, kept.text.data(), kept.size);
    static_cast<void>(written);  // nothing more can be done for it here
  }
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  static_cast<void>(raise(signal_number));  // held until this handler returns
  errno = saved_errno;
}

#endif

}  // namespace

#ifdef _WIN32

// Windows appends with FILE_APPEND_DATA, which writes each WriteFile at the end of the file
// as one piece, whoever else appends.
Recorder::Recorder(std::optional<std::string> path) : path_(std::move(path)) {}

void Recorder::open() {
  if (!path_ || opened_) {
    return;
  }
  opened_ = true;
  HANDLE file = CreateFileA(path_->c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    fail(std::system_category().message(static_cast<int>(GetLastError())));
    return;
  }
  file_ = file;
}

Recorder::~Recorder() {
  if (file_ != nullptr) {
    CloseHandle(file_);
  }
}

void Recorder::append(const GameRecord& game) {
  if (file_ == nullptr) {
    return;
  }
  const std::string tree = sgf_game(game);
  DWORD written = 0;
  if (WriteFile(file_, tree.data(), static_cast<DWORD>(tree.size()), &written, nullptr) == 0) {
    fail(std::system_category().message(static_cast<int>(GetLastError())));
  } else if (written != tree.size()) {
    fail("the write was cut short");
  }
}

void Recorder::keep_for_signal(const GameRecord&) const {}
void Recorder::append_on_signals() const {}

#else

Recorder::Recorder(std::optional<std::string> path) : path_(std::move(path)) {}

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

void Recorder::append(const GameRecord& game) {
  kept_slot.store(-1);  // no longer kept for a signal
  if (descriptor_ < 0) {
    return;
  }
  const std::string tree = sgf_game(game);
  // One write, never a second for the rest: a second could land after another process's
  // game. A regular file takes the whole at once unless it cannot grow.
  ssize_t written = -1;
  do {
    written = write(descriptor_, tree.data(), tree.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) {
    fail(errno);
  } else if (static_cast<std::size_t>(written) != tree.size()) {
    fail("the write was cut short");
  }
}

void Recorder::keep_for_signal(const GameRecord& game) const {
  if (descriptor_ < 0) {
    return;
  }
  const std::string tree = sgf_game(game);
  if (tree.size() > kMostKept) {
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

void Recorder::append_on_signals() const {
  if (!path_) {
    return;
  }
  struct sigaction appending {};
  appending.sa_handler = append_kept_game;
  sigemptyset(&appending.sa_mask);
  for (const int each : kAppendingSignals) {
    sigaddset(&appending.sa_mask, each);  // one signal's handler at a time
  }
  for (const int each : kAppendingSignals) {
    sigaction(each, &appending, nullptr);
  }
}

#endif

void Recorder::fail(int error_number) { fail(std::generic_category().message(error_number)); }

void Recorder::fail(const std::string& reason) {
  if (!failure_) {
    failure_ = "cannot write the record " + shown(*path_) + ": " + reason;
  }
}

std::pair<std::string, std::string> seat_names(const Match& match, Level level) {
  if (two_players(match)) {
    return {"Player X", "Player O"};
  }
  const std::string other = over_network(match)
                                ? std::string("Opponent")
                                : std::string("Computer (") + level_name(level) + ')';
  if (match.seat(kPlayer) == Seat::human) {
    return {"Player", other};
  }
  return {other, "Player"};
}

namespace {

// The result of the game under way as RE gives it: abandoned while it goes on.
std::string result_of(const Match& match) {
  if (!match.game_over()) {
    return "Void";
  }
  if (match.winner() == kNoMark) {
    return "0";
  }
  return match.winner() == kPlayer ? "B+" : "W+";
}

}  // namespace

GameRecord game_record(const Match& match, Level level, const std::string& date) {
  GameRecord game;
  game.variant = match.variant();
  std::tie(game.black, game.white) = seat_names(match, level);
  game.date = date;
  if (match.games() > 1) {
    game.name = "Game " + std::to_string(match.game()) + " of " + std::to_string(match.games());
  }
  game.result = result_of(match);
  game.moves = match.history();
  return game;
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  std::array<char, sizeof "YYYY-MM-DD"> text{};
  if (std::strftime(text.data(), text.size(), "%Y-%m-%d", &local) == 0) {
    return "";
  }
  return text.data();
}

MatchRecorder::MatchRecorder(Recorder& recorder, Match& match, Level level)
    : recorder_(recorder), match_(match), level_(level) {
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
    recorder_.keep_for_signal(game_record(match_, level_, today()));
  }
}

void MatchRecorder::left(const Match& match) {
  recorder_.append(game_record(match, level_, today()));
}

}  // namespace ttt
