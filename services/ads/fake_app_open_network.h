// FakeAppOpenNetwork: the app-open network for tests. Loads and start-up
// wait until the test answers them; the adverts it hands out are FakeAppOpenAd.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/ads/app_open_network.h"

namespace services {

class FakeAppOpenAd final : public IAppOpenAd {
 public:
  bool CanShowAd() const override { return !shown && !destroyed; }
  void Show() override { shown = true; ++show_calls; }
  void Destroy() override { destroyed = true; }
  bool shown = false;
  bool destroyed = false;
  int show_calls = 0;
};

class FakeAppOpenNetwork final : public IAppOpenNetwork {
 public:
  void Initialize(std::function<void()> on_initialized) override {
    ++initialize_calls;
    pending_init = std::move(on_initialized);
  }
  void Load(const std::string& unit, ScreenOrientation orientation, LoadCallback callback) override {
    loads.push_back({unit, orientation});
    pending_loads.push_back(std::move(callback));
  }

  // ---- the test's side ----
  // Runs the start-up completion (false when none is pending).
  bool CompleteInitialization();
  // Ends the oldest pending load with a new advert (returned) or an error.
  std::shared_ptr<FakeAppOpenAd> SucceedLoad();
  bool FailLoad(const std::string& message = "No fill");

  struct LoadRequest {
    std::string unit;
    ScreenOrientation orientation;
  };
  int initialize_calls = 0;
  std::function<void()> pending_init;
  std::vector<LoadRequest> loads;
  std::vector<LoadCallback> pending_loads;
  std::vector<std::shared_ptr<FakeAppOpenAd>> handed_out;
};

}  // namespace services
