#include "meet.hpp"

#include "join.hpp"

namespace ttt {

namespace {

// Waits for an opponent as `settings.host` says, telling the port while it waits.
std::optional<Peer> host_match(const Settings& settings, const Say& say, const Report& report,
                               InputEnd* input) {
  Listener listener(*settings.host);
  say("Waiting for an opponent on port " + std::to_string(listener.port()) + ".");
  std::optional<Peer> peer =
      listener.accept(Terms{settings.variant, settings.games}, report, input);
  if (peer) {
    say("An opponent has joined.");
  }
  return peer;
}

// The board of a match that is not the 3x3 game, as its guest is told: "4x4 board, 3 in a
// row wins".
std::string board_text(const Variant& variant) {
  return std::to_string(variant.rows) + "x" + std::to_string(variant.columns) + " board, " +
         std::to_string(variant.line) + " in a row " + (variant.misere ? "loses" : "wins");
}

// Joins the host that `settings.connect` names.
Peer join_match(const Settings& settings, const Say& say) {
  const Endpoint& host = *settings.connect;
  say("Connecting to " + host.address + " port " + std::to_string(host.port) + ".");
  Peer peer = join(host);
  const Terms& terms = peer.terms();
  std::string joined = "Joined the host's match";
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

std::optional<Peer> meet_opponent(const Settings& settings, const Say& say, const Report& report,
                                  InputEnd* input) {
  if (settings.host) {
    return host_match(settings, say, report, input);
  }
  return join_match(settings, say);
}

Settings agreed_settings(Settings settings, const Terms& terms) {
  settings.games = terms.games;
  settings.variant = terms.variant;
  return settings;
}

}  // namespace ttt
