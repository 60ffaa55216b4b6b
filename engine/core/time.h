// Game time and real time as the frame loop advances them. Read anywhere on
// the main thread through engine::time(); written only by the frame loop.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  // Seconds of game time since the last frame (the fixed step inside fixed updates).
  float delta_time() const { return in_fixed_step_ ? fixed_delta_time_ : delta_time_; }
  float unscaled_delta_time() const { return unscaled_delta_time_; }
  // Seconds of game time since start (scaled; stands still at time scale 0).
  double time() const { return in_fixed_step_ ? fixed_time_ : time_; }
  double unscaled_time() const { return unscaled_time_; }
  double fixed_time() const { return fixed_time_; }
  // Seconds of real time since the engine started, read from the clock.
  double realtime_since_startup() const { return realtime_; }
  float time_scale() const { return time_scale_; }
  void set_time_scale(float s) { time_scale_ = s < 0 ? 0 : s; }
  float fixed_delta_time() const { return fixed_delta_time_; }
  void set_fixed_delta_time(float s) { fixed_delta_time_ = s > 0 ? s : fixed_delta_time_; }
  // Longest frame the game time takes in one step (longer frames are cut).
  float maximum_delta_time() const { return maximum_delta_time_; }
  void set_maximum_delta_time(float s) { maximum_delta_time_ = s; }
  int64_t frame_count() const { return frame_count_; }
  int64_t fixed_step_count() const { return fixed_step_count_; }
  bool in_fixed_step() const { return in_fixed_step_; }
  // Frames per second the loop paces to; <= 0 means as fast as possible.
  int target_frame_rate() const { return target_frame_rate_; }
  void set_target_frame_rate(int fps) { target_frame_rate_ = fps; }

 private:
  friend class Engine;
  float delta_time_ = 0;
  float unscaled_delta_time_ = 0;
  double time_ = 0;
  double unscaled_time_ = 0;
  double fixed_time_ = 0;
  double realtime_ = 0;
  double fixed_accumulator_ = 0;
  float time_scale_ = 1;
  float fixed_delta_time_ = 0.02f;
  float maximum_delta_time_ = 1.0f / 3.0f;
  int64_t frame_count_ = 0;
  int64_t fixed_step_count_ = 0;
  bool in_fixed_step_ = false;
  int target_frame_rate_ = 60;
};

Time& time();

}  // namespace engine
