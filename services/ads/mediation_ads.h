// MediationAds: the wrapper around the mediation SDK. It starts the SDK,
// keeps one interstitial and one rewarded advert loaded, paces interstitials
// with a real-time countdown, falls back from a missing rewarded advert to an
// interstitial, shows the banner, passes the SDK's callbacks on to the caller
// and reports advert analytics. GameController starts it (Init) and holds
// it; the SDK's events arrive on the main thread. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "framework/boot/advert_wrapper.h"
#include "services/ads/action_watch_video.h"
#include "services/ads/mediation_sdk.h"

namespace services {

class AppOpenAdController;

class MediationAds : public engine::Behaviour<MediationAds, framework::AdvertWrapper> {
 public:
  // Preference keys of the advert counters (all reset at every start; none
  // gates an advert).
  static constexpr const char* kAmountInterClick = "Amount_Inter_Click";
  static constexpr const char* kAmountLoadFailInter = "Amount_Load_Fail_Inter";
  static constexpr const char* kAmountVideoRewardClick = "Amount_VideoReward_Click";
  static constexpr const char* kAmountBanerClick = "Amount_Baner_Click";
  static constexpr const char* kAmountLoadFailBaner = "Amount_Load_Fail_Baner";
  static constexpr const char* kTodayAds = "TODAY_ADS";

  // Seconds of real time since the last advert; large at start so the first
  // paced interstitial is never held back.
  float countdownAds = 10000;
  // An interstitial load is in flight, or a loaded one waits to be shown.
  bool _isLoading = false;
  std::function<void()> actionInterstitialClose;  // runs when the current interstitial ends
  std::function<void()> _actionRewardVideo;       // runs when the reward is earned
  std::function<void()> _actionClose;             // runs when the rewarded advert closes
  ActionWatchVideo actionWatchVideo = ActionWatchVideo::None;
  bool isVideoDone = false;
  std::optional<uint64_t> reloadBannerCoru;  // the pending banner retry
  engine::Ref<AppOpenAdController> appOpenAdController;

  // Identifiers, from the settings at Init ("ads.sdk_key", "ads.*_unit").
  std::string sdkKey;
  std::string interstitialUnit;
  std::string rewardedUnit;
  std::string bannerUnit;

  // GameController's wrapper if it has one, else the one that woke last.
  static MediationAds* Instance();

  void awake() override;
  void update() override;
  void on_destroy() override;

  void Init();
  // The five counters := 0 and "TODAY_ADS" := now (general date and time).
  void CheckResetCaping();

  // An interstitial at a break. `actionWatchLog` is the SDK placement; level is not used.
  void ShowInterstitial(bool isShowImmediatly, const std::string& actionWatchLog,
                        std::function<void()> actionIniterClose, const std::string& level = "");
  // A rewarded advert (or the interstitial in its place). True when one is being shown.
  bool ShowVideoReward(std::function<void()> actionReward, std::function<void()> actionNotLoadedVideo,
                       std::function<void()> actionClose, ActionWatchVideo actionType, const std::string& level);
  void ShowBanner();
  void DestroyBanner();

  bool IsLoadedInterstitial();
  // Also starts an interstitial load when the rewarded advert is not ready.
  bool IsLoadedVideoReward();
  // Rewarded ready, else interstitial ready.
  bool IsLoadedAds();
  void RequestInterstitial();
  void LoadRewardedAd();

 private:
  void ShowInterstitialHandle(bool isShowImmediatly, const std::string& actionWatchLog,
                              std::function<void()> actionIniterClose);
  void OnSdkInitialized();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void InitializeBannerAds();
  void OnAdRevenuePaidEvent(const std::string& unit, const AdInfo& info);
  engine::Routine ReloadBanner();
  IMediationSdk& Sdk();
  // Keeps what to undo when this component goes (the SDK may outlive it).
  template <class Event, class Fn>
  void Listen(Event& event, Fn fn);

  std::vector<std::function<void()>> unsubscribe_;
  bool sdk_subscribed_ = false;
  bool formats_set_up_ = false;
  int scene_listener_ = 0;
};

}  // namespace services
