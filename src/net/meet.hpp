// Meeting the opponent before a network match, for either front end: the host waits for a
// guest, the guest joins the host. The lines that tell the player how it goes are written
// by the front end, through the callbacks it gives.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host.hpp"
#include "input_watch.hpp"
#include "options.hpp"
#include "peer.hpp"
#include "terms.hpp"

namespace ttt {

// Takes one line for the player, without its line break.
using Say = std::function<void(const std::string&)>;

// Waits for the opponent that `settings` name (--host) or joins it (--connect), telling the
// player through `say` and saying through `report` why each caller that was not the
// opponent was dropped. While the host waits, the end of `input` (if any) ends the wait:
// nothing is returned then. Other input is not looked at: it waits for the game. Throws
// NetworkError when the meeting fails.
std::optional<Peer> meet_opponent(const Settings& settings, const Say& say, const Report& report,
                                  InputEnd* input);

// `settings` with the match as the host set it: its board and its games. Both sides
// build their match from these.
Settings agreed_settings(Settings settings, const Terms& terms);

}  // namespace ttt
