// The advert mediation SDK as the game sees it: start-up with a key, and one
// interstitial, one rewarded and one banner unit with their events. The
// events are raised on the main thread. Implementations: FakeMediationSdk
// (tests fire the events) and DesktopMediationSdk (a simulated network).
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "services/ads/sdk_event.h"

namespace services {

// What the SDK knows about one served advert.
struct AdInfo {
  std::string AdUnitIdentifier;
  std::string AdFormat;     // the SDK's format name: "INTER", "REWARDED", "BANNER"
  std::string NetworkName;  // the network that served it
  std::string Placement;
  double Revenue = 0;  // US dollars for this impression
};

struct AdError {
  int Code = 0;
  std::string Message;
};

struct AdReward {
  std::string Label;
  int Amount = 0;
};

struct SdkConfiguration {
  bool IsSuccessfullyInitialized = true;
};

// The events of one format. Not every format raises every event (banners
// have no display or hide; only rewarded adverts grant a reward).
struct MediationAdEvents {
  SdkEvent<const std::string& /*unit*/, const AdInfo&> OnAdLoadedEvent;
  SdkEvent<const std::string&, const AdError&> OnAdLoadFailedEvent;
  SdkEvent<const std::string&, const AdError&, const AdInfo&> OnAdDisplayFailedEvent;
  SdkEvent<const std::string&, const AdInfo&> OnAdDisplayedEvent;
  SdkEvent<const std::string&, const AdInfo&> OnAdHiddenEvent;
  SdkEvent<const std::string&, const AdInfo&> OnAdClickedEvent;
  SdkEvent<const std::string&, const AdReward&, const AdInfo&> OnAdReceivedRewardEvent;
  SdkEvent<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
};

enum class BannerPosition { BottomCenter, TopCenter };

class IMediationSdk {
 public:
  virtual ~IMediationSdk() = default;

  SdkEvent<const SdkConfiguration&> OnSdkInitializedEvent;
  MediationAdEvents Interstitial;
  MediationAdEvents Rewarded;
  MediationAdEvents Banner;

  // A fixed name of the mediation platform, reported with each impression.
  virtual std::string PlatformName() const = 0;
  virtual void SetVerboseLogging(bool on) = 0;
  virtual void SetSdkKey(const std::string& key) = 0;
  // Starts the SDK; OnSdkInitializedEvent follows (later, on the main thread).
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;
  // Whether the device counts as a tablet (banner width).
  virtual bool IsTablet() const = 0;

  virtual void LoadInterstitial(const std::string& unit) = 0;
  virtual bool IsInterstitialReady(const std::string& unit) const = 0;
  virtual void ShowInterstitial(const std::string& unit, const std::string& placement) = 0;

  virtual void LoadRewardedAd(const std::string& unit) = 0;
  virtual bool IsRewardedAdReady(const std::string& unit) const = 0;
  virtual void ShowRewardedAd(const std::string& unit, const std::string& placement) = 0;

  // width in density-independent units.
  virtual void CreateBanner(const std::string& unit, BannerPosition position, float width) = 0;
  virtual void SetBannerBackgroundColor(const std::string& unit, const glm::vec4& color) = 0;
  virtual void ShowBanner(const std::string& unit) = 0;
  virtual void HideBanner(const std::string& unit) = 0;
};

}  // namespace services
