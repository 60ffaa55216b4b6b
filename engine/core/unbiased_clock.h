// The unbiased clock: "now" that does not follow changes the user makes to
// the device clock while the program runs. A device service, reached with
// engine::unbiased_clock() (main thread); the clocks themselves: any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>

namespace engine {

class IUnbiasedClock {
 public:
  virtual ~IUnbiasedClock() = default;
  // The present instant (UTC).
  virtual std::chrono::system_clock::time_point Now() const = 0;
};

// Desktop: the wall time at start plus the monotonic time since.
class DesktopUnbiasedClock final : public IUnbiasedClock {
 public:
  DesktopUnbiasedClock()
      : wall_at_start_(std::chrono::system_clock::now()), steady_at_start_(std::chrono::steady_clock::now()) {}
  std::chrono::system_clock::time_point Now() const override {
    return wall_at_start_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                std::chrono::steady_clock::now() - steady_at_start_);
  }

 private:
  std::chrono::system_clock::time_point wall_at_start_;
  std::chrono::steady_clock::time_point steady_at_start_;
};

// Tests: stands still until set or advanced.
class FakeUnbiasedClock final : public IUnbiasedClock {
 public:
  explicit FakeUnbiasedClock(std::chrono::system_clock::time_point t = std::chrono::system_clock::now())
      : now_(t.time_since_epoch().count()) {}
  std::chrono::system_clock::time_point Now() const override {
    return std::chrono::system_clock::time_point(std::chrono::system_clock::duration(now_.load()));
  }
  void Set(std::chrono::system_clock::time_point t) { now_ = t.time_since_epoch().count(); }
  void Advance(std::chrono::system_clock::duration d) { now_ += d.count(); }

 private:
  std::atomic<std::chrono::system_clock::rep> now_;
};

// The service table's unbiased clock; the desktop one when nothing is installed.
std::shared_ptr<IUnbiasedClock> unbiased_clock();

}  // namespace engine
