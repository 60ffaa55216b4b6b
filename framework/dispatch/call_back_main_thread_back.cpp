/*
 * Hands actions from any thread to the main thread. Producers append to a locked queue, and the
 * component's per-frame update takes the whole batch and runs it. Queue and component reference
 * share one slot in the engine's store, so queued actions outlast the component.
 */
#include "framework/dispatch/call_back_main_thread_back.h"

#include "engine/core/engine.h"

namespace framework {

namespace {
struct Slot {
  std::shared_ptr<MainThreadQueue> queue = std::make_shared<MainThreadQueue>();
  engine::Ref<CallBackMainThreadBack> instance;
};
Slot& slot() { return engine::Engine::current().store().get<Slot>(); }
}  // namespace

void MainThreadQueue::ExecuteInUpdate(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  adEventsQueue.push_back(std::move(action));
  // Set under the same lock as the push, so RunQueued cannot clear the flag between the two and
  // leave this action unnoticed.
  adEventsQueueEmpty = false;
}

void MainThreadQueue::RunQueued() {
  if (adEventsQueueEmpty.load()) return;
  std::vector<std::function<void()>> now;
  {
    std::lock_guard lock(mutex_);
    // Taking the batch out lets actions run without the lock. An action may therefore queue
    // another without deadlocking, and that one waits for the next call.
    now.swap(adEventsQueue);
    adEventsQueueEmpty = true;
  }
  for (auto& action : now) {
    if (action) action();  // an empty action has nothing to run
  }
}

void CallBackMainThreadBack::Initialize() {
  if (IsActive()) return;
  // Hidden from the scene tree and never saved: a name no lookup by path uses.
  engine::GameObject* g = engine::create_object("[CallBackMainThreadBack]");
  engine::dont_destroy_on_load(*g);
  slot().instance = g->add_component<CallBackMainThreadBack>();
}

bool CallBackMainThreadBack::IsActive() {
  CallBackMainThreadBack* c = instance();
  return c && c->is_active_and_enabled();
}

CallBackMainThreadBack* CallBackMainThreadBack::instance() { return slot().instance.get(); }

std::shared_ptr<MainThreadQueue> CallBackMainThreadBack::Queue() { return slot().queue; }

void CallBackMainThreadBack::ExecuteInUpdate(std::function<void()> action) { Queue()->ExecuteInUpdate(std::move(action)); }

void CallBackMainThreadBack::InvokeInUpdate(std::function<void()> eventParam) {
  ExecuteInUpdate([e = std::move(eventParam)] {
    if (e) e();
  });
}

void CallBackMainThreadBack::update() { Queue()->RunQueued(); }

void CallBackMainThreadBack::on_disable() {
  Slot& s = slot();
  // Clears the slot only if it still names this component, so a later instance stays registered.
  if (s.instance.get() == this) s.instance.reset();
}

}  // namespace framework
