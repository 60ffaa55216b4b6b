// AdsManager: the advert facade that game play calls (an interstitial at a
// break, a rewarded advert for a reward, the banner). It forwards to the
// mediation wrapper (MediationAds). It is a persistent singleton; when it is
// made it loads the user record, and it saves the record when the app pauses
// or quits. Tests of game play that need an advert watched start a
// FakeAdvertStack (services/ads/fake_advert_stack.h). Main thread only.
#pragma once

#include <functional>
#include <string_view>

#include "engine/object.h"
#include "framework/singletons/singleton.h"

namespace services {

class AdsManager : public engine::Behaviour<AdsManager>, public framework::Singleton<AdsManager> {
 public:
  // The one facade (made, and the record loaded, on first use).
  static AdsManager& instance();

  // The first one becomes the instance and survives scene loads; a later
  // one destroys its object.
  void awake() override;
  void on_application_pause(bool paused) override;
  void on_application_quit() override;

  // An interstitial at a break: `actionDone` runs once, after the advert or
  // at once when none is shown (the player bought adverts off, the gap since
  // the last advert is too short, none is loaded). A scene load while the
  // advert is up drops it. `position` and `ignore_ads_interval` are not used.
  void ShowAdUnit(std::function<void()> actionDone, std::string_view position, bool ignore_ads_interval = false);
  // A rewarded advert: `actionDone` runs only when the reward is earned;
  // `notShown` runs instead when no advert can be shown (none loaded, no
  // connection, no wrapper), so the caller can tell the player. `position`
  // is not used.
  void ShowRewardVideo(std::function<void()> actionDone, std::string_view position,
                       std::function<void()> notShown = {});
  // Whether a rewarded video can be offered: always.
  bool CheckAdsReward() const { return true; }
  void ShowBanner();
};

}  // namespace services
