// FakeMediationSdk: the mediation SDK for tests. It records what the game
// asks of it and raises events only when the test says so, on the test's
// (main) thread.
#pragma once

#include <string>
#include <vector>

#include "services/ads/mediation_sdk.h"

namespace services {

class FakeMediationSdk final : public IMediationSdk {
 public:
  std::string PlatformName() const override { return "fake_mediation"; }
  void SetVerboseLogging(bool on) override { verbose = on; }
  void SetSdkKey(const std::string& key) override { sdk_key = key; }
  void InitializeSdk() override { ++initialize_calls; }
  bool IsInitialized() const override { return initialized; }
  bool IsTablet() const override { return tablet; }

  void LoadInterstitial(const std::string& unit) override;
  bool IsInterstitialReady(const std::string& unit) const override;
  void ShowInterstitial(const std::string& unit, const std::string& placement) override;
  void LoadRewardedAd(const std::string& unit) override;
  bool IsRewardedAdReady(const std::string& unit) const override;
  void ShowRewardedAd(const std::string& unit, const std::string& placement) override;
  void CreateBanner(const std::string& unit, BannerPosition position, float width) override;
  void SetBannerBackgroundColor(const std::string& unit, const glm::vec4& color) override;
  void ShowBanner(const std::string& unit) override;
  void HideBanner(const std::string& unit) override;

  // ---- the test's side ----
  // Marks the SDK initialised and raises OnSdkInitializedEvent.
  void CompleteInitialization();
  // Ends the last load of a format: ready and "loaded", or "load failed".
  void FinishInterstitialLoad(bool ok, const std::string& error = "No fill");
  void FinishRewardedLoad(bool ok, const std::string& error = "No fill");
  void FinishBannerLoad(bool ok, const std::string& error = "No fill");
  // What a shown interstitial does: displayed (+ revenue), clicked, hidden, or a failed display.
  void DisplayInterstitial(double revenue = 0.01);
  void ClickInterstitial();
  void HideInterstitial();
  void FailInterstitialDisplay(const std::string& error = "Display failed");
  // The same for the rewarded advert, plus its reward.
  void DisplayRewarded(double revenue = 0.02);
  void RewardRewarded();
  void HideRewarded();
  void FailRewardedDisplay(const std::string& error = "Display failed");
  void ClickBanner();
  // The info the fake gives for a format ("INTER", "REWARDED", "BANNER").
  AdInfo InfoFor(const std::string& format, const std::string& unit, double revenue = 0) const;

  // ---- what the game did ----
  bool verbose = false;
  bool initialized = false;
  bool tablet = false;
  std::string sdk_key;
  int initialize_calls = 0;
  std::vector<std::string> interstitial_loads;  // unit per load request
  std::vector<std::string> rewarded_loads;
  std::vector<std::string> interstitial_shows;  // placement per show
  std::vector<std::string> rewarded_shows;
  bool interstitial_ready = false;
  bool rewarded_ready = false;
  std::string interstitial_unit, rewarded_unit, banner_unit;
  std::string interstitial_placement, rewarded_placement;
  BannerPosition banner_position = BannerPosition::TopCenter;
  float banner_width = 0;
  glm::vec4 banner_background{1.0f};
  bool banner_created = false;
  bool banner_visible = false;
  int banner_shows = 0;
  int banner_hides = 0;
};

}  // namespace services
