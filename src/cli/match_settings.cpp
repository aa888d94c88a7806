/*
 * Turns parsed settings into a match plan: match_plan joins the terms from match_setup with the
 * seed from match_seed, then adds the network endpoint, if there is one.
 */
#include "match_settings.hpp"

#include <random>

namespace ttt {

std::uint64_t match_seed(const Settings& settings) {
  // Tests for presence, not value, so --seed 0 counts as given.
  if (settings.seed) {
    return *settings.seed;
  }
  if (settings.level == Level::perfect && !settings.vary) {
    return 0;
  }
  std::random_device device;
  // Widened before the shift, since shifting a 32-bit value by 32 is undefined; the two draws fill
  // the high and low halves.
  return (std::uint64_t{device()} << 32U) ^ device();
}

MatchSetup match_setup(const Settings& settings) {
  MatchSetup setup;
  setup.first = settings.first;
  setup.two_players = settings.two_players;
  // With neither endpoint set, network keeps its default.
  if (settings.host) {
    setup.network = Network::host;
  } else if (settings.connect) {
    setup.network = Network::guest;
  }
  setup.games = settings.games;
  setup.variant = settings.variant;
  setup.level = settings.level;
  setup.coach = settings.coach;
  setup.vary = settings.vary;
  setup.think_seconds = settings.think_seconds;
  setup.threads = settings.threads;
  return setup;
}

MatchPlan match_plan(const Settings& settings) {
  MatchPlan plan{match_setup(settings), match_seed(settings), settings.host};
  // The host's endpoint comes first, the same precedence as in match_setup, so role and meeting
  // place agree.
  if (!plan.meeting) {
    plan.meeting = settings.connect;
  }
  return plan;
}

}  // namespace ttt
