/*
 * Flies a coin picture with tweens. Both SetUp forms stop running tweens, show the object and
 * start a Leg, and the callback of the last leg hides it again; a two-leg flight starts its second
 * Leg from the first one's callback. The callbacks hold a Ref and look the coin up again, so one
 * that fires after the coin is gone does nothing.
 */
#include "progress/gems_rewards/effect_coin.h"

#include "engine/engine.h"
#include "engine/tween.h"
#include "engine/ui.h"

namespace progress {

void EffectCoin::Leg(glm::vec3 to, float seconds, std::function<void()> then) {
  engine::GameObject& g = game_object();
  engine::Ref<EffectCoin> self(this);
  engine::TweenHandle h;
  if (auto* r = get_component<engine::UIRect>()) {
    // With the anchor at the parent's corner, anchored_position counts from there, the same origin
    // the target uses.
    r->anchor = {0, 0};
    const glm::vec3 from(r->anchored_position, 0.0f);
    h = engine::tween::value(g, from, glm::vec3(glm::vec2(to), 0.0f), seconds, [self](const glm::vec3& p) {
      if (EffectCoin* me = self.get())
        if (auto* rect = me->get_component<engine::UIRect>()) rect->anchored_position = glm::vec2(p);
    });
  } else {
    h = engine::tween::move(g, to, seconds);
  }
  h.on_complete([self, then = std::move(then)] {
    if (self.get() && then) then();
  });
}

void EffectCoin::SetUp(glm::vec3 posEnd) {
  engine::GameObject& g = game_object();
  // A flight still running would otherwise go on moving the coin and hide it in the middle of the
  // new one.
  engine::tween::cancel(g);
  g.set_active(true);
  engine::Ref<EffectCoin> self(this);
  Leg(posEnd, kSingleLegSeconds, [self] {
    if (EffectCoin* me = self.get()) me->game_object().set_active(false);
  });
}

void EffectCoin::SetUp(glm::vec3 posMid, glm::vec3 posEnd) {
  engine::GameObject& g = game_object();
  engine::tween::cancel(g);
  g.set_active(true);
  engine::Ref<EffectCoin> self(this);
  Leg(posMid, kFirstLegSeconds, [self, posEnd] {
    EffectCoin* me = self.get();
    if (!me) return;
    me->Leg(posEnd, kSecondLegSeconds, [self] {
      if (EffectCoin* m = self.get()) m->game_object().set_active(false);
    });
  });
}

void EffectCoin::SetUpInGame(glm::vec3 posMid, glm::vec3 posEnd) { SetUp(posMid, posEnd); }

}  // namespace progress
