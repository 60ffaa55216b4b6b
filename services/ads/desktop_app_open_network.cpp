/*
 * Simulates an app-open network on top of AdSimulation's delayed jobs. Initialize and Load each
 * queue a job that ends in a callback, and a filled load hands out an advert that can be shown
 * once. Showing it creates a placeholder view whose click and close become advert events, while
 * opened, impression and paid follow from a queued job. Jobs that use the network check life_
 * first, since the simulation may outlive it.
 */
#include "services/ads/desktop_app_open_network.h"

#include "engine/core/engine.h"
#include "services/ads/placeholder_advert.h"

namespace services {

namespace {
class SimulatedAppOpenAd final : public IAppOpenAd, public std::enable_shared_from_this<SimulatedAppOpenAd> {
 public:
  SimulatedAppOpenAd(std::shared_ptr<AdSimulation> sim, std::string unit) : sim_(std::move(sim)), unit_(std::move(unit)) {}
  bool CanShowAd() const override { return !shown_ && !destroyed_; }
  void Destroy() override { destroyed_ = true; }
  void Show() override {
    if (!CanShowAd()) {
      std::weak_ptr<SimulatedAppOpenAd> self = shared_from_this();
      // The failure is raised from a later tick, not inside Show. The weak pointer lets the advert
      // go in the meantime, and then nothing is raised.
      sim_->After(0, [self] {
        if (auto ad = self.lock()) ad->OnAdFullScreenContentFailed.Raise(AdError{4, "The ad was already shown"});
      });
      return;
    }
    // Set before the view exists, so a second Show takes the failure path and never opens another
    // view.
    shown_ = true;
    const SimulatedAdSettings& s = sim_->settings();
    // The view holds the advert, so its events still reach the game when the
    // game has let go of it (it loads the next one on close).
    std::shared_ptr<SimulatedAppOpenAd> self = shared_from_this();
    PlaceholderAdvert* view =
        PlaceholderAdvert::Create("App open", "app_open", static_cast<float>(s.app_open_seconds), s.draw, s.auto_close);
    view->on_click = [self] {
      // The view can keep the advert alive after Destroy, so destroyed_ is what silences it.
      if (!self->destroyed_) self->OnAdClicked.Raise();
    };
    view->on_close = [self] {
      if (!self->destroyed_) self->OnAdFullScreenContentClosed.Raise();
    };
    // Dollars to micros: the default 0.002 gives 2000.
    const auto micros = static_cast<int64_t>(s.revenue_usd * 1e6);
    std::weak_ptr<SimulatedAppOpenAd> weak = self;
    sim_->After(0, [weak, micros] {
      auto ad = weak.lock();
      if (!ad || ad->destroyed_) return;
      ad->OnAdFullScreenContentOpened.Raise();
      ad->OnAdImpressionRecorded.Raise();
      ad->OnAdPaid.Raise(AdValue{micros, "USD"});
    });
  }

 private:
  std::shared_ptr<AdSimulation> sim_;
  std::string unit_;
  bool shown_ = false;
  bool destroyed_ = false;
};
}  // namespace

void DesktopAppOpenNetwork::Initialize(std::function<void()> on_initialized) {
  std::weak_ptr<int> life = life_;
  sim_->After(sim_->settings().init_latency_s, [this, life, fn = std::move(on_initialized)] {
    if (life.expired()) return;
    initialized_ = true;
    if (fn) fn();
  });
}

void DesktopAppOpenNetwork::Load(const std::string& unit, ScreenOrientation /*orientation*/, LoadCallback callback) {
  std::weak_ptr<int> life = life_;
  sim_->After(sim_->settings().load_latency_s, [this, life, unit, cb = std::move(callback)] {
    if (life.expired() || !cb) return;
    // Start-up is tested when the load ends, not when it is asked for. With the default latencies,
    // a load requested together with Initialize ends at 1.5 s, after start-up at 0.5 s, and can
    // succeed.
    if (!initialized_) {
      cb(nullptr, AdError{1, "The network is not initialised"});
    } else if (sim_->Fills()) {
      cb(std::make_shared<SimulatedAppOpenAd>(sim_, unit), std::nullopt);
    } else {
      cb(nullptr, AdError{3, "No fill"});
    }
  });
}

}  // namespace services
