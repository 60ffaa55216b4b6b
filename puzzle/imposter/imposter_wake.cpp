#include "puzzle/imposter/imposter_wake.h"

#include "engine/core/random.h"
#include "puzzle/imposter/imposter_control.h"

namespace puzzle {

void ImposterWake::update() {
  if (woken) return;
  ImposterControl* c = character.get();
  if (!c) return;
  // Wait for the character's own start, which hides it.
  if (c->game_object().active_self()) return;
  woken = true;
  c->game_object().set_active(true);
  c->Run(engine::random().range(2, 5));
}

}  // namespace puzzle
