/*
 * Each enable starts a Helper delay as this component's own routine, which ends with the
 * component.
 */
#include "framework/dispatch/disable_me.h"

#include "framework/dispatch/helper.h"

namespace framework {

void DisableMe::on_enable() {
  start_routine(Helper::StartAction([this] { Hide(); }, time));
}

void DisableMe::Hide() {
  if (isPool && returnToPool) {
    returnToPool(game_object());
  } else {
    game_object().set_active(false);
  }
}

}  // namespace framework
