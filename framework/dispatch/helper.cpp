/*
 * Builds delays and repetitions as coroutines that wait first and act afterwards. Callables are
 * taken by value because the coroutine frame must keep them across its suspensions.
 */
#include "framework/dispatch/helper.h"

namespace framework {

engine::Routine Helper::StartAction(std::function<void()> action, float time) {
  co_await engine::wait_seconds(time);
  if (action) action();
}

engine::Routine Helper::StartActionRealTime(std::function<void()> action, float time) {
  co_await engine::wait_realtime(time);
  if (action) action();
}

engine::Routine Helper::StartAction(std::function<void()> action, std::function<bool()> condition) {
  co_await engine::wait_until(std::move(condition));
  if (action) action();
}

engine::Routine Helper::StartThread(std::function<void()> action, std::function<bool()> conditionStop,
                                    std::function<void()> actionStop, float time) {
  for (;;) {
    co_await engine::wait_realtime(time);
    // The stop test precedes the action, so the round that stops runs only actionStop.
    if (conditionStop && conditionStop()) {
      if (actionStop) actionStop();
      co_return;
    }
    if (action) action();
  }
}

engine::Routine Helper::StartThread(std::function<void()> action, float timeToStop, std::function<void()> actionStop) {
  constexpr float kStep = 0.02f;
  float timer = 0;
  for (;;) {
    co_await engine::wait_seconds(kStep);
    timer += kStep;
    // With timeToStop 3 the stop comes at about 2 s, near the 100th step; at 1 or below the first
    // step stops and action never runs.
    if (timer >= timeToStop - 1) {
      if (actionStop) actionStop();
      co_return;
    }
    if (action) action();
  }
}

}  // namespace framework
