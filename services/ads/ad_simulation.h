// AdSimulation: the clock and dice of the desktop advert networks. It runs
// delayed work on real time (so a paused game does not stop a load), decides
// whether a request is filled, and is ticked every frame by a persistent
// driver object. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace services {

struct SimulatedAdSettings {
  double init_latency_s = 0.5;        // SDK start-up, real seconds
  double load_latency_s = 1.5;        // one advert load, real seconds
  double fill_rate = 0.9;             // share of loads that succeed, 0..1
  double interstitial_seconds = 5;    // countdown before the close button
  double rewarded_seconds = 8;        // countdown before the reward
  double app_open_seconds = 4;
  double revenue_usd = 0.002;         // revenue of one impression, US dollars
  // Draw the placeholder advert in the window. Without it (headless) an
  // advert shows for its countdown and closes by itself.
  bool draw = true;
  // Close at the end of the countdown even when drawn (demo runs).
  bool auto_close = false;

  // From the settings ("ads.sim.*"); draw is off on a headless run.
  static SimulatedAdSettings FromEngine();
};

class AdSimulation : public std::enable_shared_from_this<AdSimulation> {
 public:
  AdSimulation(SimulatedAdSettings settings, uint64_t seed);

  const SimulatedAdSettings& settings() const { return settings_; }
  SimulatedAdSettings& settings() { return settings_; }

  // Runs fn once `seconds` of real time have passed (at a later frame).
  void After(double seconds, std::function<void()> fn);
  // One draw against the fill rate.
  bool Fills();
  // Runs what is due at real time `now`, earliest first. Called by the driver.
  void Tick(double now);
  size_t pending() const { return jobs_.size(); }

  // Makes sure the persistent driver object exists in the current engine.
  void EnsureDriver();

 private:
  struct Job {
    double due;
    uint64_t order;
    std::function<void()> fn;
  };
  SimulatedAdSettings settings_;
  std::mt19937_64 rng_;
  std::vector<Job> jobs_;
  uint64_t next_order_ = 0;
  engine::Ref<engine::GameObject> driver_;
};

}  // namespace services
