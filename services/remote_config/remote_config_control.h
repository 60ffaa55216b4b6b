// RemoteConfigControl: the boot scene's component holding the eight integer
// tunables; when it starts it opens "GamePlay". Main thread only.
#pragma once

#include <cstdint>

#include "engine/object.h"

namespace services {

class RemoteConfigControl : public engine::Behaviour<RemoteConfigControl> {
 public:
  // Initial values are the component's own; scene data may override them.
  int32_t fullads_enable = 1;
  int32_t banner_enable = 0;
  int32_t startapp_enable = 0;
  int32_t ads_interval = 30;        // seconds
  int32_t time_load_startapp = 6;   // seconds
  int32_t first_10_level = 5;
  int32_t level_turn_on_wifi = 200;  // level index from which the game asks for a connection
  int32_t level_imposter = 0;        // level index of the first imposter level (0: none)
  // Scene data: when set, start takes each tunable from the activated remote
  // values under its own name (a key missing or unreadable keeps the value).
  bool fromRemoteValues = false;

  // The component of the object created last, or null when there is none (or
  // it was destroyed).
  static RemoteConfigControl* instance();

  void awake() override;
  void start() override;

  // Opens "GamePlay" at once.
  void LoadScene();
  // Reads the eight tunables from the activated remote values, keeping each
  // one's value where the key is missing or unreadable.
  void ApplyRemoteValues();
  // Public load step that scene data may call: reads the eight tunables from
  // the preferences under their own names (stored defaults), then logs.
  void LoadData();
};

}  // namespace services
