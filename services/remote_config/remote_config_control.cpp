/*
 * Settles eight integer tunables at boot and then opens the GamePlay scene. awake publishes the
 * component through a slot in the engine's store and instance reads it back, so the pointer
 * belongs to one engine, not to the process. start applies the remote values if the scene asked
 * for them, then loads the scene. LoadData is a separate path that fills the same fields from the
 * preferences.
 */
#include "services/remote_config/remote_config_control.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ref.h"
#include "services/remote_config/remote_config_controller.h"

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

void RemoteConfigControl::start() {
  // Applied before the scene is requested, so the values are in place when GamePlay opens.
  if (fromRemoteValues) ApplyRemoteValues();
  LoadScene();
}

void RemoteConfigControl::ApplyRemoteValues() {
  struct Tunable {
    const char* key;
    int32_t* value;
  };
  const Tunable tunables[] = {{"fullads_enable", &fullads_enable},
                              {"banner_enable", &banner_enable},
                              {"startapp_enable", &startapp_enable},
                              {"ads_interval", &ads_interval},
                              {"time_load_startapp", &time_load_startapp},
                              {"first_10_level", &first_10_level},
                              {"level_turn_on_wifi", &level_turn_on_wifi},
                              {"level_imposter", &level_imposter}};
  for (const Tunable& t : tunables) {
    // The current value doubles as the default: an ads_interval of 30 stays 30, with no log line,
    // if the key is unknown; a remote 45 replaces it and is logged.
    const int32_t was = *t.value;
    *t.value = RemoteConfigController::GetIntConfig(t.key, was);
    if (*t.value != was) engine::log_info(engine::cat("RemoteConfigControl: ", t.key, " = ", *t.value, " (remote)"));
  }
}

// Straight through the scene manager, as GameManager::LoadScene does: the game
// manager lives in progress/, above this layer.
void RemoteConfigControl::LoadScene() {
  if (!engine::Engine::current().scenes().load_scene("GamePlay"))
    engine::log_error("RemoteConfigControl: no scene named GamePlay");
}

void RemoteConfigControl::LoadData() {
  engine::Prefs& p = engine::prefs();
  // These defaults replace the field values instead of keeping them: with nothing stored,
  // ads_interval goes from its initial 30 to 20.
  fullads_enable = p.get_int("fullads_enable", 1);
  banner_enable = p.get_int("banner_enable", 0);
  startapp_enable = p.get_int("startapp_enable", 0);
  ads_interval = p.get_int("ads_interval", 20);
  time_load_startapp = p.get_int("time_load_startapp", 6);
  first_10_level = p.get_int("first_10_level", 0);
  level_turn_on_wifi = p.get_int("level_turn_on_wifi", 200);
  level_imposter = p.get_int("level_imposter", 0);
  engine::log_info("RemoteConfig configured and ready!");
  engine::log_info("Fetching data...");
}

}  // namespace services
