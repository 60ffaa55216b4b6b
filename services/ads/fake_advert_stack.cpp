/*
 * Builds a running advert setup for tests: both fakes go into the service table first, then a
 * persistent object gets the wrapper, and Init works against them.
 */
#include "services/ads/fake_advert_stack.h"

#include "engine/core/engine.h"
#include "engine/core/service_table.h"
#include "services/ads/app_open_network.h"
#include "services/ads/mediation_sdk.h"
#include "services/platform/platform.h"
#include "services/ads/app_open_ad_controller.h"

namespace services {

FakeAdvertStack FakeAdvertStack::Start() {
  FakeAdvertStack s;
  s.sdk = std::make_shared<FakeMediationSdk>();
  s.app_open = std::make_shared<FakeAppOpenNetwork>();
  engine::service_table().install<IMediationSdk>(s.sdk);
  engine::service_table().install<IAppOpenNetwork>(s.app_open);
  engine::GameObject* g = engine::create_object("Adverts (fake)");
  engine::dont_destroy_on_load(*g);
  auto* app_open = g->add_component<AppOpenAdController>();
  s.ads = g->add_component<MediationAds>();
  s.ads->appOpenAdController = app_open;
  s.ads->Init();
  // Must follow Init, which subscribes to this event; raised earlier, it would reach no listener
  // and no format would be set up.
  s.sdk->CompleteInitialization();
  return s;
}

}  // namespace services
