#include "services/ads/ad_backends.h"

#include "engine/engine.h"
#include "services/ads/ad_simulation.h"
#include "services/ads/desktop_app_open_network.h"
#include "services/ads/desktop_mediation_sdk.h"

namespace services {

namespace {
// Derived from the engine's seed without drawing from its sequence, so the
// simulated networks do not change what the game's own dice roll.
uint64_t SimulationSeed(uint64_t salt) { return engine::random().seed() * 0x9e3779b97f4a7c15ull ^ salt; }
}  // namespace

AdBackends& AdBackends::Get() { return engine::Engine::current().store().get<AdBackends>(); }

IMediationSdk& AdBackends::Mediation() {
  if (!mediation_) {
    auto sim = std::make_shared<AdSimulation>(SimulatedAdSettings::FromEngine(), SimulationSeed(0x6d656469u));
    mediation_ = std::make_shared<DesktopMediationSdk>(std::move(sim));
  }
  return *mediation_;
}

IAppOpenNetwork& AdBackends::AppOpen() {
  if (!app_open_) {
    auto sim = std::make_shared<AdSimulation>(SimulatedAdSettings::FromEngine(), SimulationSeed(0x6f70656eu));
    app_open_ = std::make_shared<DesktopAppOpenNetwork>(std::move(sim));
  }
  return *app_open_;
}

}  // namespace services
