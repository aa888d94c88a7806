// Hosting a network match: listening for callers, and the waiting room where each must
// greet as a tictactoe client in time, until one has and becomes the opponent.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "endpoint.hpp"
#include "input_watch.hpp"
#include "network_error.hpp"
#include "peer.hpp"
#include "terms.hpp"

namespace ttt {

// Takes a line to tell the player about the connection, without "tictactoe: ".
using Report = std::function<void(const std::string&)>;

// Listens for an opponent. While it waits, connections that do not greet as a tictactoe
// client within the greeting time are dropped, each with a line for `report`.
class Listener {
 public:
  explicit Listener(const Endpoint& endpoint);
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  Listener(Listener&&) = delete;
  Listener& operator=(Listener&&) = delete;
  ~Listener();

  // The port listened on: the system's choice when port 0 was asked for.
  [[nodiscard]] std::uint16_t port() const;

  // Waits for an opponent who greets correctly, offering a match on `terms`, and stops
  // listening once one has. When `input` (if any) ends first, stops listening and returns
  // nothing; once something has been typed instead, it is left for the game and the input
  // no longer watched.
  std::optional<Peer> accept(const Terms& terms, const Report& report, InputEnd* input = nullptr);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace ttt
