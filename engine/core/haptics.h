// The haptics switch: whether vibration feedback is allowed. Play() vibrates
// once when it is on. A device service, reached with engine::haptics(). Main thread only.
#pragma once

#include <memory>
#include <vector>

namespace engine {

class IHaptics {
 public:
  virtual ~IHaptics() = default;
  virtual void SetHapticsActive(bool on) = 0;
  virtual bool HapticsActive() const = 0;
  virtual void Play() = 0;
};

// Desktop: vibration goes to the application's vibrator (a window backend
// with rumble provides one; otherwise it only logs).
class DesktopHaptics final : public IHaptics {
 public:
  DesktopHaptics();
  void SetHapticsActive(bool on) override { active_ = on; }
  bool HapticsActive() const override { return active_; }
  void Play() override;

 private:
  bool active_ = true;
};

// Tests: records the switch and the plays.
class FakeHaptics final : public IHaptics {
 public:
  void SetHapticsActive(bool on) override {
    active_ = on;
    switches.push_back(on);
  }
  bool HapticsActive() const override { return active_; }
  void Play() override {
    if (active_) ++plays;
  }
  std::vector<bool> switches;
  int plays = 0;

 private:
  bool active_ = true;
};

// The service table's haptics; the desktop one when nothing is installed.
std::shared_ptr<IHaptics> haptics();

}  // namespace engine
