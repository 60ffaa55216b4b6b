// AppOpenAdController: the app-open advert of the secondary network. It
// loads one advert when the network is up and shows it at once, keeps it for
// four hours (unbiased clock), shows an available one when the app comes back
// to the foreground and loads the next after one closes. Main thread only.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "services/ads/app_open_network.h"

namespace services {

class AppOpenAdController : public engine::Behaviour<AppOpenAdController> {
 public:
  // How long a loaded advert may be shown.
  static constexpr std::chrono::hours kExpiry{4};

  // From the setting "ads.app_open_unit" at Init.
  std::string appOpenUnit;

  void Init();
  void LoadAppOpenAd(std::function<void()> actionLoadDone);
  void ShowAppOpenAd();
  // An advert is held, the network can show it, and its expiry is ahead.
  bool IsAdAvailable() const;

  void on_application_pause(bool paused) override;
  void on_destroy() override;

  // The held advert (tests).
  IAppOpenAd* heldAd() const { return ad_.get(); }
  std::chrono::system_clock::time_point expireTime() const { return expire_time_; }

 private:
  void Subscribe(IAppOpenAd& ad);
  void DropHeldAd();

  std::shared_ptr<IAppOpenAd> ad_;
  std::vector<std::function<void()>> ad_unsubscribe_;
  std::chrono::system_clock::time_point expire_time_{};
  bool app_state_subscribed_ = false;
  // Ends with the component: late network callbacks see it expired.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace services
