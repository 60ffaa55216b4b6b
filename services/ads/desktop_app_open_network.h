// DesktopAppOpenNetwork: a simulated app-open advert network. Loads end
// after a latency (filled at the configured rate); a shown advert is a
// placeholder with a countdown that raises opened, impression, paid, clicked
// and closed events on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "services/ads/ad_simulation.h"
#include "services/ads/app_open_network.h"

namespace services {

class DesktopAppOpenNetwork final : public IAppOpenNetwork {
 public:
  explicit DesktopAppOpenNetwork(std::shared_ptr<AdSimulation> simulation) : sim_(std::move(simulation)) {}
  void Initialize(std::function<void()> on_initialized) override;
  void Load(const std::string& unit, ScreenOrientation orientation, LoadCallback callback) override;
  AdSimulation& simulation() { return *sim_; }

 private:
  std::shared_ptr<AdSimulation> sim_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  bool initialized_ = false;
};

}  // namespace services
