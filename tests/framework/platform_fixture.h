// Fixture of the boot and profile tests: a headless engine with fake outside
// services, a reachability switch the test flips, the unbiased clock at a
// chosen instant and a fixed time zone (UTC+7, so local and universal differ).
#pragma once

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "services/platform/platform.h"
#include "tests/support/engine_fixture.h"

namespace testsupport {

// Sets TZ for the test's life and puts the old value back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (old_) setenv("TZ", old_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> old_;
};

// A UTC instant from its calendar fields.
inline std::chrono::system_clock::time_point utc(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0) {
  using namespace std::chrono;
  return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

class PlatformTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    install();
  }
  // Fakes again after a restart (the engine's store starts empty).
  void install() {
    fakes = services::install_fake_platform();
    eng().app().set_reachability_probe([this] { return online; });
  }
  ScopedTimeZone zone{"XYZ-7"};  // seven hours east of UTC, no daylight saving
  services::FakePlatform fakes;
  bool online = true;
};

}  // namespace testsupport
