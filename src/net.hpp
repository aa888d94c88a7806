// The network layer: a peer that sends and receives moves, with its protocol and checks.
#pragma once

namespace ttt {}  // namespace ttt
