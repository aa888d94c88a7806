#include "net.hpp"

#include <asio.hpp>

#ifdef _WIN32
#include <io.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#else
#include <poll.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <vector>

#include "board.hpp"
#include "console.hpp"

namespace ttt {

using Clock = std::chrono::steady_clock;
using tcp = asio::ip::tcp;

namespace {

constexpr std::size_t kChunk = 4096;

// Something a connection did that the protocol does not allow, said as what "it" did, so
// that the caller can name the other side: "the opponent", "a connection from ...".
class Fault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The other side closed the connection.
class Closed : public Fault {
 public:
  Closed() : Fault("left the game") {}
};

std::string seconds_text(std::chrono::milliseconds time) {
  if (time.count() % 1000 != 0) {
    return std::to_string(time.count()) + " milliseconds";
  }
  const auto whole = time.count() / 1000;
  return std::to_string(whole) + (whole == 1 ? " second" : " seconds");
}

std::string version_fault(int version) {
  return "speaks protocol version " + std::to_string(version) + "; this game speaks version " +
         std::to_string(kProtocolVersion);
}

// The system's words for `error`, without the trailing full stop and line break that some
// systems add.
std::string reason(const asio::error_code& error) {
  std::string text = error.message();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

// True when `error` says that the other side closed the connection, whether or not it
// read everything first.
bool closed(const asio::error_code& error) {
  return error == asio::error::eof || error == asio::error::connection_reset ||
         error == asio::error::broken_pipe || error == asio::error::connection_aborted;
}

// An address as people write it: IPv4 addresses that reached an IPv6 socket as themselves.
std::string address_text(const asio::ip::address& address) {
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).to_string();
  }
  return address.to_string();
}

#ifdef _WIN32
using PollFd = WSAPOLLFD;
int poll_for(PollFd* fds, std::size_t count, int milliseconds) {
  return WSAPoll(fds, static_cast<ULONG>(count), milliseconds);
}
int last_poll_error() { return WSAGetLastError(); }
constexpr int kInterrupted = WSAEINTR;

constexpr int kInputStep = 50;  // milliseconds between two looks at the input

// Reads a file descriptor on a thread of its own, one read at a time and only when asked.
// Windows cannot wait on a console or a pipe beside a socket, so the socket is waited on in
// short steps and this reader looked at between them.
class AheadReader {
 public:
  explicit AheadReader(int fd) : fd_(fd) {
    std::thread([this] { run(); }).detach();
  }

  // True once the read under way has returned; starts one when none is.
  bool ready() {
    const std::lock_guard lock(mutex_);
    ask();
    return done_;
  }

  // Waits for the read to return and gives its result as _read does: the count of bytes
  // put in `buffer`, 0 at the end of the input, -1 on an error (with errno set).
  int take(char* buffer, std::size_t size) {
    std::unique_lock lock(mutex_);
    ask();
    finished_.wait(lock, [this] { return done_; });
    const std::size_t count = std::min(size, chunk_.size());
    std::copy_n(chunk_.data(), count, buffer);
    done_ = false;
    asked_ = false;
    errno = error_;
    return result_ > 0 ? static_cast<int>(count) : result_;
  }

 private:
  void ask() {
    if (!asked_) {
      asked_ = true;
      wanted_.notify_one();
    }
  }

  void run() {
    std::array<char, kChunk> chunk{};
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        wanted_.wait(lock, [this] { return asked_ && !done_; });
      }
      const int result = _read(fd_, chunk.data(), static_cast<unsigned>(chunk.size()));
      const int error = errno;
      {
        const std::lock_guard lock(mutex_);
        chunk_.assign(chunk.data(), result > 0 ? static_cast<std::size_t>(result) : 0);
        result_ = result;
        error_ = error;
        done_ = true;
      }
      finished_.notify_one();
    }
  }

  int fd_;
  std::mutex mutex_;
  std::condition_variable wanted_;
  std::condition_variable finished_;
  bool asked_ = false;
  bool done_ = false;
  std::string chunk_;
  int result_ = 0;
  int error_ = 0;
};

// The reader of `fd` (standard input: there is only ever one). It lives as long as the
// program, since its thread may still wait in a read when the program ends.
AheadReader& ahead_reader(int fd) {
  static auto* reader = new AheadReader(fd);
  return *reader;
}

bool input_waiting(int fd) { return ahead_reader(fd).ready(); }

#else
using PollFd = pollfd;
int poll_for(PollFd* fds, std::size_t count, int milliseconds) {
  return ::poll(fds, count, milliseconds);
}
int last_poll_error() { return errno; }
constexpr int kInterrupted = EINTR;
#endif

// Milliseconds from now to `deadline`, for poll: 0 once it has passed.
int milliseconds_until(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

}  // namespace

// One TCP connection that carries lines: sending, reading whole lines with the length
// limit, and waiting with deadlines. Its faults are thrown as Fault.
class Connection {
 public:
  enum class Ready { socket, other, timeout };

  explicit Connection(const Timeouts& timeouts)
      : timeouts_(timeouts), last_sent_(Clock::now()), last_heard_(last_sent_) {}

  asio::io_context& io() { return io_; }
  tcp::socket& socket() { return socket_; }

  void send(const std::string& line) {
    asio::error_code error;
    asio::write(socket_, asio::buffer(line), error);
    if (closed(error)) {
      throw Closed();
    }
    if (error) {
      throw Fault("lost the connection (" + reason(error) + ")");
    }
    last_sent_ = Clock::now();
  }

  // Waits until the socket has something to read, `other` (a file descriptor, or -1 for
  // none) can be read, or `deadline` passes.
  Ready wait(int other, Clock::time_point deadline) {
    for (;;) {
      std::array<PollFd, 2> fds{};
      fds[0].fd = socket_.native_handle();
      fds[0].events = POLLIN;
      std::size_t count = 1;
      int milliseconds = milliseconds_until(deadline);
#ifdef _WIN32
      // Windows cannot wait on a console or a pipe beside a socket: the socket is waited
      // on in short steps, and the input looked at between them.
      if (other >= 0) {
        if (input_waiting(other)) {
          return Ready::other;
        }
        milliseconds = std::min(milliseconds, kInputStep);
      }
#else
      if (other >= 0) {
        fds[1].fd = other;
        fds[1].events = POLLIN;
        count = 2;
      }
#endif
      const int ready = poll_for(fds.data(), count, milliseconds);
      if (ready < 0 && last_poll_error() == kInterrupted) {
        continue;
      }
      if (ready < 0) {
        throw Fault("could not be watched (" +
                    reason({last_poll_error(), asio::error::get_system_category()}) + ")");
      }
      if (fds[0].revents != 0) {
        return Ready::socket;
      }
      if (count == 2 && fds[1].revents != 0) {
        return Ready::other;
      }
      if (ready == 0 && milliseconds_until(deadline) == 0) {
        return Ready::timeout;
      }
    }
  }

  // Reads what has arrived, once wait() said it can be read.
  void fill() {
    std::array<char, kChunk> chunk{};
    asio::error_code error;
    const std::size_t count = socket_.read_some(asio::buffer(chunk), error);
    if (closed(error)) {
      throw Closed();
    }
    if (error) {
      throw Fault("lost the connection (" + reason(error) + ")");
    }
    received_.append(chunk.data(), count);
  }

  // The next whole line that has arrived, without its line break (and a CR before it);
  // nothing while none has.
  std::optional<std::string> take_line() {
    const std::size_t end = received_.find('\n');
    if ((end == std::string::npos ? received_.size() : end + 1) > kMaxLineLength) {
      throw Fault("sent a line longer than " + std::to_string(kMaxLineLength) + " bytes");
    }
    if (end == std::string::npos) {
      return std::nullopt;
    }
    std::string line = received_.substr(0, end);
    received_.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    last_heard_ = Clock::now();
    return line;
  }

  // The next line, waiting for it until `deadline`; nothing when the deadline passes first.
  std::optional<std::string> read_line(Clock::time_point deadline) {
    for (;;) {
      if (auto line = take_line()) {
        return line;
      }
      if (wait(-1, deadline) == Ready::timeout) {
        return std::nullopt;
      }
      fill();
    }
  }

  // The next message other than a heartbeat, answering for this side's heartbeats
  // meanwhile; nothing when `other` became readable first. A goodbye is a fault.
  std::optional<Message> next_message(int other) {
    for (;;) {
      while (auto line = take_line()) {
        const std::optional<Message> message = parse_message(*line);
        if (!message) {
          throw Fault("sent a line that is not part of the protocol");
        }
        if (message->verb == Verb::bye) {
          throw Fault("left the game");
        }
        if (message->verb != Verb::alive) {
          return message;
        }
      }
      const Clock::time_point now = Clock::now();
      if (now - last_heard_ >= timeouts_.silence) {
        throw Fault("has sent nothing for " + seconds_text(timeouts_.silence));
      }
      if (now - last_sent_ >= timeouts_.heartbeat) {
        send(alive_line());
      }
      const Clock::time_point deadline =
          std::min(last_heard_ + timeouts_.silence, last_sent_ + timeouts_.heartbeat);
      switch (wait(other, deadline)) {
        case Ready::socket:
          fill();
          break;
        case Ready::other:
          return std::nullopt;
        case Ready::timeout:
          break;
      }
    }
  }

  // Says goodbye, stops sending, and when `linger`, waits a moment for the other side to
  // close too, so that no line in flight is lost to a reset. Never throws.
  void close(bool linger) noexcept {
    asio::error_code ignored;
    asio::write(socket_, asio::buffer(goodbye_line()), ignored);
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    const Clock::time_point deadline = Clock::now() + timeouts_.farewell;
    try {
      while (linger && wait(-1, deadline) == Ready::socket) {
        fill();
        received_.clear();
      }
    } catch (const Fault&) {
      // It closed or failed: either way it is gone.
    }
    socket_.close(ignored);
  }

 private:
  asio::io_context io_;
  tcp::socket socket_{io_};
  Timeouts timeouts_;
  std::string received_;  // what arrived and is not yet a whole line
  Clock::time_point last_sent_;
  Clock::time_point last_heard_;
};

namespace {

// The opponent's fault, in words: "the opponent left the game".
std::string opponent_words(const Fault& fault) {
  return std::string("the opponent ") + fault.what();
}

// Turns on the options a game's connection wants: lines go out at once, and the system
// watches a connection that has gone quiet.
void tune(tcp::socket& socket) {
  asio::error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  socket.set_option(asio::socket_base::keep_alive(true), ignored);
}

}  // namespace

Peer::Peer(std::unique_ptr<Connection> connection, int games)
    : connection_(std::move(connection)), games_(games) {}
Peer::Peer(Peer&&) noexcept = default;
Peer& Peer::operator=(Peer&&) noexcept = default;

Peer::~Peer() {
  if (connection_) {
    connection_->close(false);
  }
}

void Peer::send_move(int row, int column) {
  try {
    connection_->send(move_line(row, column));
  } catch (const Fault& fault) {
    throw NetworkError(opponent_words(fault));
  }
}

std::pair<int, int> Peer::receive_move() {
  try {
    const std::optional<Message> message = connection_->next_message(-1);
    if (!message || message->verb != Verb::move) {
      throw Fault("sent a line that is not part of the protocol");
    }
    return {message->row - 1, message->column - 1};
  } catch (const Fault& fault) {
    throw NetworkError(opponent_words(fault));
  }
}

void Peer::wait_for_input(int fd) {
  try {
    const std::optional<Message> message = connection_->next_message(fd);
    if (message) {
      throw Fault(message->verb == Verb::move ? "moved out of turn"
                                              : "sent a line that is not part of the protocol");
    }
  } catch (const Fault& fault) {
    throw NetworkError(opponent_words(fault));
  }
}

void Peer::leave() noexcept {
  if (connection_) {
    connection_->close(true);
    connection_.reset();
  }
}

struct Listener::State {
  asio::io_context io;
  tcp::acceptor acceptor{io};
  std::uint16_t port = 0;
};

namespace {

// Opens, binds and listens: on every interface through one IPv6 socket that takes IPv4
// too (or IPv4 alone where the system has no IPv6), else on the address given.
void open_acceptor(tcp::acceptor& acceptor, const Endpoint& endpoint, asio::error_code& error) {
  std::vector<tcp::endpoint> places;
  if (endpoint.address.empty()) {
    places = {tcp::endpoint(tcp::v6(), endpoint.port), tcp::endpoint(tcp::v4(), endpoint.port)};
  } else {
    tcp::resolver resolver(acceptor.get_executor());
    const auto results =
        resolver.resolve(endpoint.address, std::to_string(endpoint.port),
                         tcp::resolver::passive | tcp::resolver::numeric_service, error);
    if (error) {
      return;
    }
    std::transform(results.begin(), results.end(), std::back_inserter(places),
                   [](const auto& result) { return result.endpoint(); });
  }
  for (const tcp::endpoint& place : places) {
    acceptor.close(error);
    acceptor.open(place.protocol(), error);
    if (error) {
      continue;
    }
    if (place.protocol() == tcp::v6() && endpoint.address.empty()) {
      acceptor.set_option(asio::ip::v6_only(false), error);
    }
#ifndef _WIN32
    // A port whose last game's connections still linger can be listened on at once.
    acceptor.set_option(tcp::acceptor::reuse_address(true), error);
#endif
    acceptor.bind(place, error);
    if (!error) {
      acceptor.listen(asio::socket_base::max_listen_connections, error);
    }
    if (!error) {
      return;
    }
    if (error != std::errc::address_family_not_supported &&
        error != std::errc::address_not_available) {
      return;  // in use, or not allowed: no other place would do better
    }
  }
}

}  // namespace

Listener::Listener(const Endpoint& endpoint) : state_(std::make_unique<State>()) {
  asio::error_code error;
  open_acceptor(state_->acceptor, endpoint, error);
  if (!error) {
    state_->port = state_->acceptor.local_endpoint(error).port();
  }
  if (error) {
    const std::string where = endpoint.address.empty() ? "" : " of " + endpoint.address;
    throw NetworkError("cannot listen on port " + std::to_string(endpoint.port) + where + ": " +
                       reason(error));
  }
}

Listener::~Listener() = default;

std::uint16_t Listener::port() const { return state_->port; }

namespace {

// The connections that have been sent the host's greeting and are expected to answer with
// their own, each within the greeting time. The others are dropped with a line each.
class Lobby {
 public:
  Lobby(tcp::acceptor& acceptor, int games, const Report& report)
      : acceptor_(acceptor), games_(games), report_(report), timeouts_(network_timeouts()) {
    acceptor_.non_blocking(true);
  }

  // Waits until someone calls, a caller sends something, or a caller's time is up.
  void wait() {
    fds_.assign(callers_.size() + 1, PollFd{});
    fds_[0].fd = acceptor_.native_handle();
    fds_[0].events = POLLIN;
    Clock::time_point deadline = Clock::time_point::max();
    for (std::size_t i = 0; i < callers_.size(); ++i) {
      fds_[i + 1].fd = callers_[i].connection->socket().native_handle();
      fds_[i + 1].events = POLLIN;
      deadline = std::min(deadline, callers_[i].deadline);
    }
    const int milliseconds = callers_.empty() ? -1 : milliseconds_until(deadline);
    if (poll_for(fds_.data(), fds_.size(), milliseconds) < 0 && last_poll_error() != kInterrupted) {
      throw NetworkError("cannot wait for an opponent: " +
                         reason({last_poll_error(), asio::error::get_system_category()}));
    }
  }

  // The connection of the first caller that greeted as a tictactoe client, if one has.
  // Drops the callers that said anything else, closed, or let their time run out.
  std::unique_ptr<Connection> greeted() {
    for (std::size_t i = callers_.size(); i-- > 0;) {
      Caller& caller = callers_[i];
      try {
        if (fds_[i + 1].revents != 0 && answered(*caller.connection)) {
          std::unique_ptr<Connection> connection = std::move(caller.connection);
          callers_.erase(callers_.begin() + static_cast<std::ptrdiff_t>(i));
          return connection;
        }
        if (Clock::now() >= caller.deadline) {
          throw Fault("sent no greeting for " + seconds_text(timeouts_.greeting));
        }
      } catch (const Fault& fault) {
        drop(caller, fault);
        callers_.erase(callers_.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    return nullptr;
  }

  // Takes every connection waiting to be taken and sends it the host's greeting.
  void admit() {
    for (;;) {
      Caller caller{std::make_unique<Connection>(timeouts_), "", Clock::now() + timeouts_.greeting};
      asio::error_code error;
      acceptor_.accept(caller.connection->socket(), error);
      if (error) {
        return;  // none is waiting (or it gave up before it was taken)
      }
      tune(caller.connection->socket());
      const tcp::endpoint remote = caller.connection->socket().remote_endpoint(error);
      caller.where = address_text(remote.address()) + " port " + std::to_string(remote.port());
      try {
        caller.connection->send(host_greeting(games_));
        callers_.push_back(std::move(caller));
      } catch (const Fault& fault) {
        drop(caller, fault);
      }
    }
  }

  // Drops every caller left, once a game has begun.
  void dismiss() {
    for (Caller& caller : callers_) {
      report_("dropped a connection from " + caller.where + ": a game has begun");
      caller.connection->close(false);
    }
    callers_.clear();
  }

 private:
  struct Caller {
    std::unique_ptr<Connection> connection;
    std::string where;  // "127.0.0.1 port 40000"
    Clock::time_point deadline;
  };

  // True once `connection` has greeted as a tictactoe client of this version; false while
  // its greeting is not all there. Throws Fault for anything else.
  static bool answered(Connection& connection) {
    connection.fill();
    const std::optional<std::string> line = connection.take_line();
    if (!line) {
      return false;
    }
    const std::optional<Message> message = parse_message(*line);
    if (!message || message->verb != Verb::hello) {
      throw Fault("sent a line that is not a tictactoe greeting");
    }
    if (message->version != kProtocolVersion) {
      throw Fault(version_fault(message->version));
    }
    if (message->size != 0) {
      throw Fault("sent a host's greeting");
    }
    return true;
  }

  void drop(Caller& caller, const Fault& fault) {
    const bool closed = dynamic_cast<const Closed*>(&fault) != nullptr;
    report_("dropped a connection from " + caller.where + ": it " +
            (closed ? "closed without a greeting" : fault.what()));
    if (!closed) {
      caller.connection->close(false);
    }
  }

  tcp::acceptor& acceptor_;
  int games_;
  const Report& report_;
  Timeouts timeouts_;
  std::vector<Caller> callers_;
  std::vector<PollFd> fds_;  // the acceptor's, then each caller's, as the last wait left them
};

}  // namespace

Peer Listener::accept(int games, const Report& report) {
  Lobby lobby(state_->acceptor, games, report);
  for (;;) {
    lobby.wait();
    // Answers first, so that a caller that greeted is not dropped for being late.
    if (std::unique_ptr<Connection> connection = lobby.greeted()) {
      state_->acceptor.close();
      lobby.dismiss();
      return Peer(std::move(connection), games);
    }
    lobby.admit();
  }
}

Peer join(const Endpoint& endpoint) {
  const Timeouts timeouts = network_timeouts();
  auto connection = std::make_unique<Connection>(timeouts);
  const std::string where = endpoint.address + " port " + std::to_string(endpoint.port);
  asio::error_code result = asio::error::would_block;
  tcp::resolver resolver(connection->io());
  tcp::socket& socket = connection->socket();
  resolver.async_resolve(
      endpoint.address, std::to_string(endpoint.port), tcp::resolver::numeric_service,
      [&result, &socket](const asio::error_code& error, const auto& places) {
        if (error) {
          result = error;
          return;
        }
        asio::async_connect(socket, places,
                            [&result](const asio::error_code& connected, const tcp::endpoint&) {
                              result = connected;
                            });
      });
  connection->io().run_for(timeouts.connect);
  if (result == asio::error::would_block) {
    resolver.cancel();
    throw NetworkError("cannot reach " + where + ": no answer within " +
                       seconds_text(timeouts.connect));
  }
  if (result) {
    throw NetworkError("cannot reach " + where + ": " + reason(result));
  }
  tune(socket);

  try {
    const std::optional<std::string> line = connection->read_line(Clock::now() + timeouts.greeting);
    if (!line) {
      throw Fault("sent no greeting for " + seconds_text(timeouts.greeting));
    }
    const std::optional<Message> hello = parse_message(*line);
    if (!hello || hello->verb != Verb::hello) {
      throw Fault("sent a line that is not a tictactoe greeting");
    }
    if (hello->version != kProtocolVersion) {
      throw Fault(version_fault(hello->version));
    }
    if (hello->size != kSize || hello->games < 1 || hello->games > kMaxGames) {
      throw Fault("offered a match this game cannot play (board " + std::to_string(hello->size) +
                  ", games " + std::to_string(hello->games) + ")");
    }
    connection->send(guest_greeting());
    return Peer(std::move(connection), hello->games);
  } catch (const Fault& fault) {
    connection->close(false);
    throw NetworkError("the host at " + where + " " + fault.what());
  }
}

// cppcheck-suppress unusedFunction ; the stream calls it
WatchedInput::int_type WatchedInput::underflow() {
  if (gptr() < egptr()) {
    return traits_type::to_int_type(*gptr());
  }
  peer_.wait_for_input(fd_);
#ifdef _WIN32
  const int count = ahead_reader(fd_).take(buffer_.data(), buffer_.size());
#else
  ssize_t count = 0;
  do {
    count = read(fd_, buffer_.data(), buffer_.size());
  } while (count < 0 && errno == EINTR);
#endif
  if (count < 0) {
    throw ReadError(errno != 0 ? errno : EIO);
  }
  if (count == 0) {
    return traits_type::eof();
  }
  setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
  return traits_type::to_int_type(*gptr());
}

}  // namespace ttt
