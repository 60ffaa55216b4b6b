/*
 * Queues delayed callbacks against real time and runs them from a per-frame tick, with a random
 * draw that decides whether a load is filled. After stamps a job with its due time and makes sure
 * a driver object exists; the driver's update calls Tick, which takes out the due jobs and runs
 * them. The driver holds the simulation weakly, so it idles once the owners have let go.
 */
#include "services/ads/ad_simulation.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace services {

namespace {
// Ticks the simulation once per frame. It only holds a weak pointer: the
// networks own the simulation and may go before the object does.
class AdSimulationDriver : public engine::Behaviour<AdSimulationDriver> {
 public:
  std::weak_ptr<AdSimulation> simulation;
  void update() override {
    if (auto sim = simulation.lock()) sim->Tick(engine::time().realtime_since_startup());
  }
};
}  // namespace

SimulatedAdSettings SimulatedAdSettings::FromEngine() {
  const engine::Settings& s = engine::settings();
  SimulatedAdSettings out;
  // Each key falls back to the default in the struct. Only the fill rate is clamped here (1.5
  // becomes 1.0); a negative latency passes through and After counts it as zero.
  out.init_latency_s = s.get_double("ads.sim.init_latency_s", out.init_latency_s);
  out.load_latency_s = s.get_double("ads.sim.load_latency_s", out.load_latency_s);
  out.fill_rate = std::clamp(s.get_double("ads.sim.fill_rate", out.fill_rate), 0.0, 1.0);
  out.interstitial_seconds = s.get_double("ads.sim.interstitial_seconds", out.interstitial_seconds);
  out.rewarded_seconds = s.get_double("ads.sim.rewarded_seconds", out.rewarded_seconds);
  out.app_open_seconds = s.get_double("ads.sim.app_open_seconds", out.app_open_seconds);
  out.revenue_usd = s.get_double("ads.sim.revenue_usd", out.revenue_usd);
  out.auto_close = s.get_bool("ads.sim.auto_close", out.auto_close);
  out.draw = !engine::app().is_headless();
  return out;
}

AdSimulation::AdSimulation(SimulatedAdSettings settings, uint64_t seed) : settings_(settings), rng_(seed) {}

// At real time 10.0, After(1.5, fn) is due at 11.5 and runs in the first tick at or past that.
// Even After(0, fn) never runs fn inside the call, so callers can finish their own state changes
// first.
void AdSimulation::After(double seconds, std::function<void()> fn) {
  EnsureDriver();
  const double now = engine::time().realtime_since_startup();
  jobs_.push_back({now + std::max(0.0, seconds), next_order_++, std::move(fn)});
}

bool AdSimulation::Fills() {
  std::uniform_real_distribution<double> d(0.0, 1.0);
  // The draw lies in [0, 1) and the comparison is strict, so a rate of 0 never fills and a rate of
  // 1 does.
  return d(rng_) < settings_.fill_rate;
}

void AdSimulation::Tick(double now) {
  // Jobs may add jobs; those wait for a later tick.
  std::vector<Job> due;
  for (auto it = jobs_.begin(); it != jobs_.end();) {
    if (it->due <= now) {
      // Due jobs leave jobs_ before they run, because a job that calls After may reallocate the
      // vector.
      due.push_back(std::move(*it));
      it = jobs_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(), [](const Job& a, const Job& b) {
    // std::sort is not stable, so the order number keeps jobs with equal due times in the order
    // they were asked for.
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  auto keep = shared_from_this();  // a job may drop the last owner
  for (Job& j : due) j.fn();
}

void AdSimulation::EnsureDriver() {
  engine::Engine* e = engine::Engine::current_or_null();
  if (!e) return;
  // A driver that is being destroyed counts as gone, and a new one takes its place.
  if (driver_ && !driver_->is_destroying()) return;
  engine::GameObject* g = engine::create_object("Simulated advert network");
  g->add_component<AdSimulationDriver>()->simulation = weak_from_this();
  engine::dont_destroy_on_load(*g);
  driver_ = g;
}

}  // namespace services
