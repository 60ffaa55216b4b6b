#include "services/analytics/event_log_controller.h"

#include "engine/core/engine.h"

namespace services {

namespace {
struct EventLogSlot {
  engine::Ref<EventLogController> ref;
};
}  // namespace

EventLogController* EventLogController::instance() {
  EventLogSlot& slot = engine::Engine::current().store().get<EventLogSlot>();
  if (EventLogController* c = slot.ref.get()) return c;
  engine::GameObject* g = engine::create_object("EventLogController");
  // awake registers it (and marks it persistent) when the object wakes; make
  // sure it is registered even while awakening is held back.
  auto* c = g->add_component<EventLogController>();
  if (!slot.ref) {
    slot.ref = c;
    engine::dont_destroy_on_load(*g);
  }
  return c;
}

void EventLogController::awake() {
  EventLogSlot& slot = engine::Engine::current().store().get<EventLogSlot>();
  if (slot.ref && slot.ref.get() != this) return;
  slot.ref = this;
  engine::dont_destroy_on_load(game_object());
}

}  // namespace services
