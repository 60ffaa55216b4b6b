// Where the engine's real time comes from. A program uses the monotonic
// clock; tests and unpaced runs use a virtual clock that moves only when told.
#pragma once

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since an arbitrary start, never decreasing.
  virtual double now() = 0;
  // Returns once now() >= t (a real clock sleeps; a virtual clock jumps).
  virtual void wait_until(double t) = 0;
};

class MonotonicClock final : public Clock {
 public:
  MonotonicClock();
  double now() override;
  void wait_until(double t) override;

 private:
  double origin_;
};

class VirtualClock final : public Clock {
 public:
  double now() override { return now_; }
  void wait_until(double t) override {
    if (t > now_) now_ = t;
  }
  void advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0;
};

}  // namespace engine
