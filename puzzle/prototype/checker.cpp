/*
 * Counts points during a stroke and decides on pointer-up whether the level is won. Triggers
 * change the count through counter and wrongdrawing, and update compares it with totalpoint. A
 * miss resets the count, while a win swaps the shown objects and stores the next scene number.
 */
#include "puzzle/prototype/checker.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/prefs.h"
#include "engine/core/trace.h"
#include "puzzle/prototype/hint.h"
#include "puzzle/prototype/prototype_scenes.h"

namespace puzzle {

namespace {
void Show(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.get()) o->set_active(on);
}
}  // namespace

checker* checker::Find() {
  engine::GameObject* g = engine::find("checker");
  return g ? g->get_component<checker>() : nullptr;
}

void checker::start() {
  presentcount = 0;
  spoiled_ = false;
  Show(hintbutton, true);
  Show(nextlevelbutton, false);
  Show(first, true);
  Show(second, false);
  Show(stars, false);
  game::Trace::Event("level_setup", {{"level", OpenPrototypeScene()}, {"prototype", true}});
}

void checker::counter() { presentcount += 1; }

// Far below zero, so no further point can make the count exact in this stroke.
void checker::wrongdrawing() {
  presentcount -= 10;
  spoiled_ = true;
}

void checker::update() {
  if (!engine::input().pointer_up()) return;
  // Equality is required, so with a total of 5 a sixth pass fails the stroke just as a missed
  // point does.
  const bool exact = presentcount == totalpoint && !spoiled_;
  spoiled_ = false;
  // A forbidden touch can leave the count negative: 3 - 10 = -7 is reported as 0 passed.
  game::Trace::Event("stroke_judged", {{"level", OpenPrototypeScene()},
                                       {"passed", std::max(presentcount, 0)},
                                       {"total", totalpoint},
                                       {"result", exact ? "win" : "fail"},
                                       {"prototype", true}});
  if (!exact) {
    presentcount = 0;
    return;
  }
  Show(first, false);
  Show(second, true);
  Show(stars, true);
  Show(hintbutton, false);
  Show(nextlevelbutton, true);
  if (hint* h = game_object().get_component<hint>()) h->turnoffagain();
  // May name a scene past the last level; OpenPrototypeLevel then falls back to level 1.
  engine::prefs().set_int(kPrototypeLevelKey, OpenPrototypeScene() + 1);
  game::Trace::Event("level_won", {{"level", OpenPrototypeScene()}, {"prototype", true}});
}

}  // namespace puzzle
