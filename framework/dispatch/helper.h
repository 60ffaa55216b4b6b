// Helper: delayed and repeated actions as routines. A routine does nothing
// until a component runs it (start_routine) and stops with that component.
// Main thread only.
#pragma once

#include <functional>

#include "engine/core/routine.h"

namespace framework {

class Helper {
 public:
  // After `time` seconds of game time (stands still at time scale 0), once.
  static engine::Routine StartAction(std::function<void()> action, float time);
  // After `time` seconds of real time, once.
  static engine::Routine StartActionRealTime(std::function<void()> action, float time);
  // Once `condition` is true (checked once per frame).
  static engine::Routine StartAction(std::function<void()> action, std::function<bool()> condition);
  // Every `time` seconds of real time: stop (running actionStop, if any) when
  // conditionStop is true, else run action.
  static engine::Routine StartThread(std::function<void()> action, std::function<bool()> conditionStop,
                                     std::function<void()> actionStop, float time);
  // Every 0.02 s of game time a timer from 0 grows by 0.02; once it reaches
  // timeToStop - 1, actionStop (if any) runs and the routine ends; before
  // that, action runs at each step.
  static engine::Routine StartThread(std::function<void()> action, float timeToStop, std::function<void()> actionStop);
};

}  // namespace framework
