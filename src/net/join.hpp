// Joining a network match that another game hosts.
#pragma once

#include "endpoint.hpp"
#include "network_error.hpp"
#include "peer.hpp"

namespace ttt {

// Connects to the host at `endpoint` and exchanges greetings, learning the terms of the
// match, its board included, from the host's. Throws NetworkError when it cannot.
Peer join(const Endpoint& endpoint);

}  // namespace ttt
