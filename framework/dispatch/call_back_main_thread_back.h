// CallBackMainThreadBack: a queue through which any thread hands actions to
// the main thread; its component empties it every frame and runs the actions
// in the order queued. Worker threads queue through a MainThreadQueue handle
// taken on the main thread (Queue()); the static calls are for the main
// thread, which owns the engine's store.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/object.h"

namespace framework {

// The queue itself; shared by the component and every thread that holds it.
class MainThreadQueue {
 public:
  // Any thread.
  void ExecuteInUpdate(std::function<void()> action);
  // Main thread, once per frame: runs what was queued before the call.
  void RunQueued();
  bool empty_hint() const { return adEventsQueueEmpty.load(); }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> adEventsQueue;
  // Read without the lock: an action queued just after the check runs next frame.
  std::atomic<bool> adEventsQueueEmpty{true};
};

class CallBackMainThreadBack : public engine::Behaviour<CallBackMainThreadBack> {
 public:
  // Makes the hidden, scene-surviving object with the component unless one is active.
  static void Initialize();
  static bool IsActive();
  // The component, or null.
  static CallBackMainThreadBack* instance();
  // The queue (main thread); hand it to a worker thread before it starts.
  static std::shared_ptr<MainThreadQueue> Queue();
  // Main thread; a worker calls Queue()->ExecuteInUpdate.
  static void ExecuteInUpdate(std::function<void()> action);
  // Queues an action that fires `eventParam`.
  static void InvokeInUpdate(std::function<void()> eventParam);

  void update() override;
  void on_disable() override;
};

}  // namespace framework
