// AdsManager: the advert facade that game play calls. It is a persistent
// singleton; when it is made it loads the user record, and it saves the
// record when the app pauses or quits. This build has no advert network yet:
// interstitials pass at once and rewarded videos are granted at once (the
// setting "ads.stand_in_grants_rewards"); the mediation wrapper will take the
// inside over behind the same calls. Main thread only.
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

  // Whether rewarded videos are granted (stand-in for "an advert was watched").
  bool grantRewards = true;

  void awake() override;
  void on_application_pause(bool paused) override;
  void on_application_quit() override;

  // An interstitial at a break: `actionDone` runs exactly once, after the
  // advert or at once when none is shown. `position` names the placement.
  void ShowAdUnit(std::function<void()> actionDone, std::string_view position, bool ignore_ads_interval = false);
  // A rewarded video: `actionDone` runs only when the reward is earned.
  void ShowRewardVideo(std::function<void()> actionDone, std::string_view position);
  // Whether a rewarded video can be offered.
  bool CheckAdsReward() const { return true; }
  void ShowBanner() {}
};

}  // namespace services
