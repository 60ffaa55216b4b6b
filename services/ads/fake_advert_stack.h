// FakeAdvertStack: adverts for tests of game play. Start installs the fake
// mediation SDK and app-open network and starts a persistent advert wrapper
// with the SDK up, so AdsManager's calls reach adverts the test controls:
// load one, then watch or close it. Main thread only.
#pragma once

#include <memory>

#include "services/ads/fake_app_open_network.h"
#include "services/ads/fake_mediation_sdk.h"
#include "services/ads/mediation_ads.h"

namespace services {

struct FakeAdvertStack {
  std::shared_ptr<FakeMediationSdk> sdk;
  std::shared_ptr<FakeAppOpenNetwork> app_open;
  MediationAds* ads = nullptr;

  // Call with the engine made, before the game asks for an advert.
  static FakeAdvertStack Start();

  // The next rewarded request shows an advert.
  void LoadRewarded() { sdk->FinishRewardedLoad(true); }
  // The rewarded advert on screen is watched to its reward and closed.
  void WatchRewarded() {
    sdk->DisplayRewarded();
    sdk->RewardRewarded();
    sdk->HideRewarded();
  }
  // The rewarded advert on screen is closed before its reward.
  void SkipRewarded() {
    sdk->DisplayRewarded();
    sdk->HideRewarded();
  }
  // The next break (outside the gap) shows an interstitial.
  void LoadInterstitial() { sdk->FinishInterstitialLoad(true); }
  // The interstitial on screen is closed.
  void CloseInterstitial() {
    sdk->DisplayInterstitial();
    sdk->HideInterstitial();
  }
};

}  // namespace services
