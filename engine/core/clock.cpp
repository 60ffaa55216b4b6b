/*
 * Measures seconds from the clock's construction on the steady clock, so changes to the system's
 * wall time do not disturb it.
 */
#include "engine/core/clock.h"

#include <chrono>
#include <thread>

namespace engine {

static double steady_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

MonotonicClock::MonotonicClock() : origin_(steady_seconds()) {}

double MonotonicClock::now() { return steady_seconds() - origin_; }

void MonotonicClock::wait_until(double t) {
  const double remaining = t - now();
  // A time already past returns without sleeping.
  if (remaining > 0) std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
}

}  // namespace engine
