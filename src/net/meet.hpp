// Meeting the opponent before a network match, for either front end: the host waits for a
// guest, the guest joins the host. The lines that tell the player how it goes are written
// by the front end, through the callbacks it gives.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "endpoint.hpp"
#include "host.hpp"
#include "input_watch.hpp"
#include "match.hpp"
#include "peer.hpp"
#include "terms.hpp"

namespace ttt {

// Takes one line for the player, without its line break.
using Say = std::function<void(const std::string&)>;

// Meets the opponent of the network match `setup` at `place`: the host waits there for a
// guest and offers it the setup's board and games, the guest joins the host there. Tells the
// player through `say`, and says through `report` why each caller that was not the opponent
// was dropped. While the host waits, the end of `input` (if any) ends the wait: nothing is
// returned then. Other input is not looked at: it waits for the game. Throws NetworkError
// when the meeting fails. The peer's terms() are what the two sides agreed.
std::optional<Peer> meet_opponent(const MatchSetup& setup, const Endpoint& place, const Say& say,
                                  const Report& report, InputEnd* input);

// `setup` with the match as the host set it: its board and its games. Both sides build
// their match from these.
MatchSetup agreed_setup(MatchSetup setup, const Terms& terms);

}  // namespace ttt
