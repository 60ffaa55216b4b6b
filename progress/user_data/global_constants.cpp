/*
 * Resolves the save key anew on each call and keeps no copy of it here.
 */
#include "progress/user_data/global_constants.h"

#include "engine/engine.h"

namespace progress {

std::string GlobalConstants::DesKey() {
  engine::Engine* e = engine::Engine::current_or_null();
  if (!e) return std::string(DefaultDesKey);
  return e->settings().get_string(DesKeySetting, DefaultDesKey);
}

}  // namespace progress
