// The secondary advert network that serves app-open adverts: start-up, a
// load per advert, and the loaded advert with its events. Implementations:
// FakeAppOpenNetwork (tests) and DesktopAppOpenNetwork (simulated).
// Callbacks are expected on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/ads/mediation_sdk.h"
#include "services/ads/sdk_event.h"

namespace services {

// A paid event's value as the network reports it: micros of the currency.
struct AdValue {
  int64_t Value = 0;
  std::string CurrencyCode;
};

enum class ScreenOrientation { Portrait, Landscape };

// One loaded app-open advert.
class IAppOpenAd {
 public:
  virtual ~IAppOpenAd() = default;
  SdkEvent<const AdValue&> OnAdPaid;
  SdkEvent<> OnAdImpressionRecorded;
  SdkEvent<> OnAdClicked;
  SdkEvent<> OnAdFullScreenContentOpened;
  SdkEvent<> OnAdFullScreenContentClosed;
  SdkEvent<const AdError&> OnAdFullScreenContentFailed;

  // False once shown or destroyed.
  virtual bool CanShowAd() const = 0;
  virtual void Show() = 0;
  // Releases the advert; it raises nothing afterwards.
  virtual void Destroy() = 0;
};

class IAppOpenNetwork {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<IAppOpenAd> ad, std::optional<AdError> error)>;
  virtual ~IAppOpenNetwork() = default;
  // Starts the SDK; `on_initialized` runs once it is up.
  virtual void Initialize(std::function<void()> on_initialized) = 0;
  // Loads one advert with a default request; the callback gets the advert or an error.
  virtual void Load(const std::string& unit, ScreenOrientation orientation, LoadCallback callback) = 0;
};

}  // namespace services
