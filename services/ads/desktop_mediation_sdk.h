// DesktopMediationSdk: a simulated mediation network for the desktop game.
// Loads succeed after a latency at the configured fill rate and fail
// otherwise; a shown advert is a placeholder (drawn in the window, or only
// counted down when headless) that raises displayed, revenue, clicked,
// reward and hidden events as a real SDK would, on the main thread. The
// banner's strip is laid out headless too, so the screen's rows sit where
// they do in a window.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/ref.h"
#include "services/ads/ad_simulation.h"
#include "services/ads/mediation_sdk.h"

namespace services {

class PlaceholderAdvert;
class PlaceholderBanner;

class DesktopMediationSdk final : public IMediationSdk {
 public:
  explicit DesktopMediationSdk(std::shared_ptr<AdSimulation> simulation);

  std::string PlatformName() const override { return "simulated_mediation"; }
  void SetVerboseLogging(bool on) override { verbose_ = on; }
  void SetSdkKey(const std::string& key) override { key_ = key; }
  void InitializeSdk() override;
  bool IsInitialized() const override { return initialized_; }
  bool IsTablet() const override;

  void LoadInterstitial(const std::string& unit) override { Load(interstitial_, unit); }
  bool IsInterstitialReady(const std::string& unit) const override { return interstitial_.IsReady(unit); }
  void ShowInterstitial(const std::string& unit, const std::string& placement) override {
    Show(interstitial_, unit, placement);
  }
  void LoadRewardedAd(const std::string& unit) override { Load(rewarded_, unit); }
  bool IsRewardedAdReady(const std::string& unit) const override { return rewarded_.IsReady(unit); }
  void ShowRewardedAd(const std::string& unit, const std::string& placement) override {
    Show(rewarded_, unit, placement);
  }
  void CreateBanner(const std::string& unit, BannerPosition position, float width) override;
  void SetBannerBackgroundColor(const std::string& unit, const glm::vec4& color) override;
  void ShowBanner(const std::string& unit) override;
  void HideBanner(const std::string& unit) override;

  // The key a real SDK would accept: 86 letters, digits, '-' or '_'.
  static bool IsWellFormedKey(const std::string& key);
  AdSimulation& simulation() { return *sim_; }

 private:
  struct Unit {
    MediationAdEvents* events = nullptr;
    std::string format;  // "INTER", "REWARDED", "BANNER"
    std::string id;
    bool loading = false;
    bool loaded = false;
    bool showing = false;
    uint64_t generation = 0;  // bumped by each load, so a stale completion is ignored
    bool IsReady(const std::string& unit) const { return loaded && !showing && unit == id; }
  };
  void Load(Unit& u, const std::string& unit);
  void Show(Unit& u, const std::string& unit, const std::string& placement);
  AdInfo Info(const Unit& u, const std::string& placement, double revenue = 0) const;
  void Verbose(const std::string& line) const;
  void MakeBannerView();
  // fn wrapped so that it does nothing once this SDK is gone (the simulation
  // and the placeholder views may outlive it).
  std::function<void()> Guard(std::function<void()> fn) const;
  void Later(double seconds, std::function<void()> fn) { sim_->After(seconds, Guard(std::move(fn))); }

  std::shared_ptr<AdSimulation> sim_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  std::string key_;
  bool verbose_ = false;
  bool initialized_ = false;
  bool initializing_ = false;
  Unit interstitial_;
  Unit rewarded_;
  Unit banner_;
  bool banner_created_ = false;
  bool banner_visible_ = false;
  float banner_width_ = 320;
  glm::vec4 banner_background_{0.0f};
  engine::Ref<PlaceholderBanner> banner_view_;
};

}  // namespace services
