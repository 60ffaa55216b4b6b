/*
 * Publishes a boot component through a slot in the engine's store and opens the game scene when it
 * starts. instance() finds the component after awake has run, and a later awake takes the slot
 * over. The start step does not call LoadData, so until something else does, the tunables keep
 * their initial or scene values.
 */
#include "services/remote_config/remote_config_control.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ref.h"

namespace services {

namespace {
struct InstanceSlot {
  engine::Ref<RemoteConfigControl> ref;
};
}  // namespace

RemoteConfigControl* RemoteConfigControl::instance() {
  engine::Engine* e = engine::Engine::current_or_null();
  if (!e) return nullptr;
  InstanceSlot* slot = e->store().find<InstanceSlot>();
  return slot ? slot->ref.get() : nullptr;
}

void RemoteConfigControl::awake() { engine::Engine::current().store().get<InstanceSlot>().ref = this; }

void RemoteConfigControl::start() { LoadScene(); }

// Straight through the scene manager, as GameManager::LoadScene does: the game
// manager lives in progress/, above this layer.
void RemoteConfigControl::LoadScene() {
  if (!engine::Engine::current().scenes().load_scene("GamePlay"))
    engine::log_error("RemoteConfigControl: no scene named GamePlay");
}

void RemoteConfigControl::LoadData() {
  engine::Prefs& p = engine::prefs();
  fullads_enable = p.get_int("fullads_enable", 1);
  banner_enable = p.get_int("banner_enable", 0);
  startapp_enable = p.get_int("startapp_enable", 0);
  // With nothing stored, this turns the initial 30 into 20; first_10_level likewise goes from 5 to
  // 0.
  ads_interval = p.get_int("ads_interval", 20);
  time_load_startapp = p.get_int("time_load_startapp", 6);
  first_10_level = p.get_int("first_10_level", 0);
  level_turn_on_wifi = p.get_int("level_turn_on_wifi", 200);
  level_imposter = p.get_int("level_imposter", 0);
  engine::log_info("RemoteConfig configured and ready!");
  engine::log_info("Fetching data...");
}

}  // namespace services
