#include "host.hpp"

#include <algorithm>
#include <iterator>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "connection.hpp"
#include "protocol.hpp"

namespace ttt {

namespace {

// An address as people write it: IPv4 addresses that reached an IPv6 socket as themselves.
std::string address_text(const asio::ip::address& address) {
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).to_string();
  }
  return address.to_string();
}

// Fills the closed standard descriptors as it is made, before the sockets beside it.
struct StandardDescriptors {
  StandardDescriptors() { fill_closed_standard_descriptors(); }
};

}  // namespace

struct Listener::State {
  StandardDescriptors standard;  // first: safe before the sockets are made
  // Shared with the callers' connections, the one that becomes the opponent's included.
  std::shared_ptr<asio::io_context> io = std::make_shared<asio::io_context>();
  tcp::acceptor acceptor{*io};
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

Listener::Listener(const Endpoint& endpoint) {
  try {
    state_ = std::make_unique<State>();
  } catch (const std::system_error& failed) {
    throw NetworkError("cannot listen on port " + std::to_string(endpoint.port) + ": " +
                       reason(failed.code()));
  }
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

// The most callers that may wait to greet at once: a newer one makes the oldest give way.
constexpr std::size_t kMaxCallers = 16;
#ifndef _WIN32
// The descriptors a waiting caller takes (its socket and its connection's own), and those
// kept for everything else when the system allows the game few.
constexpr std::size_t kDescriptorsPerCaller = 4;
constexpr std::size_t kReservedDescriptors = 32;
#endif
// How long the host stops taking callers when it has no descriptor left for one and no
// caller to drop for room.
constexpr std::chrono::milliseconds kAcceptPause{100};

// How many callers may wait at once: kMaxCallers, or fewer where the descriptors the
// system allows would not be enough for them, so that the host never runs out.
std::size_t caller_room() {
  std::size_t room = kMaxCallers;
#ifndef _WIN32
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const rlim_t spare =
        limit.rlim_cur > kReservedDescriptors ? limit.rlim_cur - kReservedDescriptors : 0;
    room = std::clamp<std::size_t>(static_cast<std::size_t>(spare) / kDescriptorsPerCaller, 1,
                                   kMaxCallers);
  }
#endif
  return room;
}

// The connections that have been sent the host's greeting and are expected to answer with
// their own, each within the greeting time. The others are dropped with a line each.
class WaitingRoom {
 public:
  WaitingRoom(tcp::acceptor& acceptor, std::shared_ptr<asio::io_context> io, const Terms& terms,
              const Report& report, InputEnd* input)
      : acceptor_(acceptor),
        io_(std::move(io)),
        greeting_(host_greeting(terms.variant, terms.games)),
        version_(greeting_version(terms.variant)),
        report_(report),
        timeouts_(network_timeouts()),
        input_(input != nullptr && input->descriptor() >= 0 ? input : nullptr) {
    acceptor_.non_blocking(true);
  }

  // Waits until someone calls, a caller sends something, a caller's time is up, or the
  // input watched can be read. While taking callers is paused, waits for the rest alone,
  // or for the pause to end.
  void wait() {
    const std::size_t watched = callers_.size() + 1 + (input_ != nullptr ? 1 : 0);
    fds_.assign(watched, PollFd{});
    fds_[0].fd = acceptor_.native_handle();
    fds_[0].events = POLLIN;
    Clock::time_point deadline = Clock::time_point::max();
    for (std::size_t i = 0; i < callers_.size(); ++i) {
      fds_[i + 1].fd = callers_[i].connection->socket().native_handle();
      fds_[i + 1].events = POLLIN;
      deadline = std::min(deadline, callers_[i].deadline);
    }
    if (input_ != nullptr) {
      fds_.back().fd = static_cast<decltype(PollFd::fd)>(input_->descriptor());
      fds_.back().events = POLLIN;
    }
    const bool paused = Clock::now() < paused_until_;
    if (paused && fds_.size() == 1) {
      std::this_thread::sleep_until(paused_until_);
      fds_[0].revents = 0;
      return;
    }
    if (paused) {
      deadline = std::min(deadline, paused_until_);
    }
    const int milliseconds =
        deadline == Clock::time_point::max() ? -1 : milliseconds_until(deadline);
    const std::size_t first = paused ? 1 : 0;
    if (poll_for(fds_.data() + first, fds_.size() - first, milliseconds) < 0 &&
        last_poll_error() != kInterrupted) {
      throw NetworkError("cannot wait for an opponent: " +
                         reason({last_poll_error(), asio::error::get_system_category()}));
    }
  }

  // True when the input watched has ended. Once something was typed instead, it is left
  // for the game, and the input is no longer watched.
  bool input_ended() {
    if (input_ == nullptr || fds_.back().revents == 0) {
      return false;
    }
    if (input_->ended((fds_.back().revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)) {
      return true;
    }
    input_ = nullptr;
    return false;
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
          throw Fault("sent no greeting for " + wait_text(timeouts_.greeting));
        }
      } catch (const Fault& fault) {
        drop(caller, fault);
        callers_.erase(callers_.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    return nullptr;
  }

  // Takes the connections waiting to be taken, while there is room, and sends each the
  // host's greeting. When the last wait left every place taken, the oldest caller gives
  // way to one newcomer; when the descriptors run out, the oldest gives way too, and with
  // none to give way, taking callers pauses a moment.
  void admit() {
    if (fds_[0].revents == 0) {
      return;  // nobody is calling
    }
    if (callers_.size() >= room_) {
      make_way();
    }
    while (callers_.size() < room_ && Clock::now() >= paused_until_) {
      std::unique_ptr<Connection> connection = new_connection();
      asio::error_code error = asio::error::no_descriptors;
      if (connection) {
        acceptor_.accept(connection->socket(), error);
      }
      if (error == asio::error::would_block || error == asio::error::try_again) {
        return;  // none is waiting
      }
      if (error == asio::error::connection_aborted) {
        continue;  // it gave up before it was taken
      }
      if (error && !make_way()) {
        // With no caller to drop, a process short of descriptors stays short: nobody
        // could ever be taken. The system's own shortage may pass.
        if (error == asio::error::no_descriptors) {
          throw NetworkError("cannot take a caller: " + reason(error));
        }
        paused_until_ = Clock::now() + kAcceptPause;
      }
      if (!error) {
        greet(std::move(connection));
      }
    }
  }

  // Drops every caller left, saying `why`: once a game has begun, or the host stopped.
  void dismiss(const std::string& why) {
    for (Caller& caller : callers_) {
      report_("dropped " + caller.who + ": " + why);
      caller.connection->close(false);
    }
    callers_.clear();
  }

 private:
  struct Caller {
    std::unique_ptr<Connection> connection;
    std::string who;  // "a connection from 127.0.0.1 port 40000", or "a caller"
    Clock::time_point deadline;
  };

  // A connection for the next caller; nothing when the system has no room for one.
  [[nodiscard]] std::unique_ptr<Connection> new_connection() const {
    try {
      return std::make_unique<Connection>(io_, timeouts_);
    } catch (const std::system_error&) {
      return nullptr;
    }
  }

  // Sends the host's greeting to a caller just taken, which then waits to greet in turn.
  void greet(std::unique_ptr<Connection> connection) {
    tune(connection->socket());
    asio::error_code error;
    const tcp::endpoint remote = connection->socket().remote_endpoint(error);
    // One that is gone already has no address to give.
    std::string who = error ? "a caller"
                            : "a connection from " + address_text(remote.address()) + " port " +
                                  std::to_string(remote.port());
    Caller caller{std::move(connection), std::move(who), Clock::now() + timeouts_.greeting};
    try {
      caller.connection->send(greeting_);
      callers_.push_back(std::move(caller));
    } catch (const Fault& fault) {
      drop(caller, fault);
    }
  }

  // Drops the caller that has waited longest, to make room for another; false when there
  // is none.
  bool make_way() {
    if (callers_.empty()) {
      return false;
    }
    drop(callers_.front(), Fault("made way for a newer caller"));
    callers_.erase(callers_.begin());
    return true;
  }

  // True once `connection` has greeted as a tictactoe client, in the version of the host's
  // greeting; false while its greeting is not all there. Throws Fault for anything else.
  [[nodiscard]] bool answered(Connection& connection) const {
    connection.fill();
    const std::optional<std::string> line = connection.take_line();
    if (!line) {
      return false;
    }
    const std::optional<Message> message = parse_message(*line);
    if (message && message->verb == Verb::bye) {
      throw Fault("declined the match");
    }
    if (!message || message->verb != Verb::hello) {
      throw Fault("sent a line that is not a tictactoe greeting");
    }
    if (message->version != version_) {
      throw Fault(version_fault(message->version, version_));
    }
    if (message->offer) {
      throw Fault("sent a host's greeting");
    }
    return true;
  }

  void drop(Caller& caller, const Fault& fault) {
    const bool closed = dynamic_cast<const Closed*>(&fault) != nullptr;
    report_("dropped " + caller.who + ": it " +
            (closed ? "closed without a greeting" : fault.what()));
    if (!closed) {
      caller.connection->close(false);
    }
  }

  tcp::acceptor& acceptor_;
  std::shared_ptr<asio::io_context> io_;  // the callers' connections share it
  std::string greeting_;                  // the host's, sent to each caller
  int version_;                           // the greeting's, which the answer must carry
  const Report& report_;
  Timeouts timeouts_;
  InputEnd* input_;                   // the input watched for its end, or none
  std::size_t room_ = caller_room();  // the most callers waiting at once
  std::vector<Caller> callers_;
  Clock::time_point paused_until_;  // no caller is taken before then
  std::vector<PollFd> fds_;  // the acceptor's, then each caller's, as the last wait left them
};

}  // namespace

std::optional<Peer> Listener::accept(const Terms& terms, const Report& report, InputEnd* input) {
  WaitingRoom room(state_->acceptor, state_->io, terms, report, input);
  for (;;) {
    room.wait();
    // Answers first, so that a caller that greeted is not dropped for being late.
    if (std::unique_ptr<Connection> connection = room.greeted()) {
      state_->acceptor.close();
      room.dismiss("a game has begun");
      return Peer(std::move(connection), terms);
    }
    if (room.input_ended()) {
      state_->acceptor.close();
      room.dismiss("the host stopped waiting");
      return std::nullopt;
    }
    room.admit();
  }
}

}  // namespace ttt
