#include "join.hpp"

#include <csignal>
#include <string>
#include <utility>

#ifndef _WIN32
#include <pthread.h>
#endif

#include "connection.hpp"
#include "protocol.hpp"

namespace ttt {

namespace {

#ifndef _WIN32

// Every signal held back in this thread for as long as it lives. A thread started meanwhile
// keeps them all held back for good, so that the signals the game waits for reach the
// thread that waits for them.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  SignalsHeld(SignalsHeld&&) = delete;
  SignalsHeld& operator=(SignalsHeld&&) = delete;

 private:
  sigset_t previous_{};
};

#endif

// The numbers of a host's offer, as a guest that cannot play it names them: "board 4,
// games 1" (version 1), "board 9x3, line 3, games 1", "board 5x4x4, line 4, games 1",
// "board ultimate, games 0".
std::string offer_text(const Message& offer) {
  const Variant& board = offer.board;
  const std::string games = "games " + std::to_string(offer.games);
  if (offer.version == kFirstProtocolVersion) {
    return "board " + std::to_string(board.rows) + ", " + games;
  }
  if (offer.version == kUltimateProtocolVersion) {
    return "board ultimate, " + games;
  }
  const std::string layers =
      offer.version == kCubeProtocolVersion ? std::to_string(board.layers) + "x" : "";
  return "board " + layers + std::to_string(board.rows) + "x" + std::to_string(board.columns) +
         ", line " + std::to_string(board.line) + ", " + games;
}

}  // namespace

Peer join(const Endpoint& endpoint) {
  fill_closed_standard_descriptors();
  const Timeouts timeouts = network_timeouts();
  auto connection = std::make_unique<Connection>(timeouts);
  const std::string where = endpoint.address + " port " + std::to_string(endpoint.port);
  asio::error_code result = asio::error::would_block;
  tcp::resolver resolver(connection->io());
  tcp::socket& socket = connection->socket();
  {
    // The name is looked up on a thread that lives as long as the connection: it must
    // never be the one that the signals reach.
#ifndef _WIN32
    const SignalsHeld held;
#endif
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
  }
  connection->io().run_for(timeouts.connect);
  if (result == asio::error::would_block) {
    resolver.cancel();
    throw NetworkError("cannot reach " + where + ": no answer within " +
                       wait_text(timeouts.connect));
  }
  if (result) {
    throw NetworkError("cannot reach " + where + ": " + reason(result));
  }
  tune(socket);

  try {
    const std::optional<std::string> line = connection->read_line(Clock::now() + timeouts.greeting);
    if (!line) {
      throw Fault("sent no greeting for " + wait_text(timeouts.greeting));
    }
    const std::optional<Message> hello = parse_message(*line);
    if (!hello || hello->verb != Verb::hello) {
      throw Fault("sent a line that is not a tictactoe greeting");
    }
    if (hello->version < kFirstProtocolVersion || hello->version > kProtocolVersion) {
      throw Fault(version_fault(hello->version, 0));
    }
    if (!hello->offer) {
      throw Fault("sent a guest's greeting");
    }
    if (!playable(*hello)) {
      throw Fault("offered a match this game cannot play (" + offer_text(*hello) + ")");
    }
    connection->send(guest_greeting(hello->version));
    return Peer(std::move(connection), Terms{hello->board, hello->games});
  } catch (const Fault& fault) {
    connection->close(false);
    throw NetworkError("the host at " + where + " " + fault.what());
  }
}

}  // namespace ttt
