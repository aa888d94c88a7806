/*
 * Brings the two sides of a network match together: the host listens and offers its own terms, the
 * guest connects and learns them from the host. Only the host's path can return nothing; a
 * NetworkError passes through uncaught.
 */
#include "meet.hpp"

#include "join.hpp"
#include "variant.hpp"

namespace ttt {

namespace {

// Waits for an opponent at `place`, telling the port while it waits, and offers it `terms`.
std::optional<Peer> host_match(const Endpoint& place, const Terms& terms, const Say& say,
                               const Report& report, InputEnd* input) {
  // Made before the announcement because the port is asked of the listener: given port 0, the
  // system chooses it.
  Listener listener(place);
  say("Waiting for an opponent on port " + std::to_string(listener.port()) + ".");
  std::optional<Peer> peer = listener.accept(terms, report, input);
  if (peer) {
    say("An opponent has joined.");
  }
  return peer;
}

// Joins the host at `host`.
Peer join_match(const Endpoint& host, const Say& say) {
  say("Connecting to " + host.address + " port " + std::to_string(host.port) + ".");
  Peer peer = join(host);
  const Terms& terms = peer.terms();
  std::string joined = "Joined the host's match";
  // With the default board, 3 games give "Joined the host's match of 3 games."; a single game
  // leaves the count out.
  if (terms.games > 1) {
    joined += " of " + std::to_string(terms.games) + " games";
  }
  if (!terms.variant.is_default()) {
    joined += ": " + board_text(terms.variant);
  }
  say(joined + ".");
  return peer;
}

}  // namespace

// A guest's own board and games are not passed on, as the host's offer decides them.
std::optional<Peer> meet_opponent(const MatchSetup& setup, const Endpoint& place, const Say& say,
                                  const Report& report, InputEnd* input) {
  if (setup.network == Network::host) {
    return host_match(place, Terms{setup.variant, setup.games}, say, report, input);
  }
  return join_match(place, say);
}

// Changes its own copy, so every other setting carries over.
MatchSetup agreed_setup(MatchSetup setup, const Terms& terms) {
  setup.games = terms.games;
  setup.variant = terms.variant;
  return setup;
}

}  // namespace ttt
