/*
 * Plays a reward box's states as tweens and calls back into the box at fixed times. Play passes
 * the state to the base class and then starts Open, Idle or Claim. Delayed steps are timers owned
 * by this object, while the visible motion belongs to the chest, the burst and the cells, so each
 * can be cancelled separately. Open leads to EndAnimExplosion and then endanim, Idle renews itself
 * while the state stays kEnd, and Claim ends in Restart. Callbacks hold Refs and check them, as
 * their targets may be gone by then.
 */
#include "game/gem_box_animator.h"

#include <functional>

#include "engine/engine.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "progress/gems_rewards/open_box.h"

namespace game {

namespace {

// Runs `fn` after `seconds` of real time, unless the owner's tweens are cancelled first.
void After(engine::GameObject& owner, float seconds, std::function<void()> fn) {
  // The step function is empty because the tween serves purely as a timer; only its completion
  // matters.
  engine::tween::value(owner, 0.0f, 1.0f, seconds, [](float) {}).set_ignore_time_scale().on_complete(std::move(fn));
}

void Sprite(engine::GameObject* g, const std::string& sprite, glm::vec2 size) {
  if (!g) return;
  if (auto* img = g->get_component<engine::UIImage>()) img->sprite = sprite;
  if (auto* r = g->get_component<engine::UIRect>()) r->size = size;
}

}  // namespace

void GemBoxAnimator::Play(std::string_view state) {
  // The base call comes first because Idle's repeat later relies on Current(). A state other than
  // the three below starts and cancels nothing here.
  progress::BoxAnimator::Play(state);
  if (state == kOpen) {
    Open();
  } else if (state == kEnd) {
    Idle();
  } else if (state == kClaimGift) {
    Claim();
  }
}

void GemBoxAnimator::Open() {
  engine::GameObject* c = chest.get();
  engine::GameObject* b = burst.get();
  if (!c || !b) return;
  // Clears what an earlier run left on all three owners, pending timers included. Otherwise an old
  // endanim or Restart could fire in the middle of this opening.
  engine::tween::cancel(*c);
  engine::tween::cancel(*b);
  engine::tween::cancel(game_object());
  Sprite(c, closedSprite, {400, 350});
  c->transform().set_local_euler_angles(glm::vec3(0.0f));
  c->transform().set_local_scale(glm::vec3(0.0f));
  b->set_active(false);
  engine::tween::scale(*c, glm::vec3(1.0f), 0.35f).set_ease(engine::Ease::OutBack).set_ignore_time_scale();
  // A shake that grows, left and right, before the lid gives way.
  const float tilt[] = {-5.0f, 6.0f, -8.0f, 9.0f, 0.0f};
  // Tilts start at 0.40, 0.48, 0.56, 0.64 and 0.72 s and last 0.07 s, so none overlaps the next.
  // The last returns the chest upright at 0.79 s, just before kExplodeAt; changing either timing
  // means checking the other.
  for (int i = 0; i < 5; ++i)
    engine::tween::rotate_local(*c, {0, 0, tilt[i]}, 0.07f).set_delay(0.4f + 0.08f * i).set_ignore_time_scale();
  engine::Ref<GemBoxAnimator> self(this);
  After(game_object(), kExplodeAt, [self] {
    GemBoxAnimator* me = self.get();
    if (!me) return;
    engine::GameObject* ch = me->chest.get();
    engine::GameObject* bu = me->burst.get();
    if (ch) {
      Sprite(ch, me->openSprite, {400, 375});
      // Starts wide and flat, then springs to normal proportions, as if the lid's release had
      // squashed the chest.
      ch->transform().set_local_scale(glm::vec3(1.25f, 0.8f, 1.0f));
      engine::tween::scale(*ch, glm::vec3(1.0f), 0.3f).set_ease(engine::Ease::OutBack).set_ignore_time_scale();
    }
    if (bu) {
      bu->set_active(true);
      bu->transform().set_local_scale(glm::vec3(0.0f));
      engine::tween::scale(*bu, glm::vec3(1.0f), 0.35f).set_ease(engine::Ease::OutBack).set_ignore_time_scale();
    }
    if (progress::OpenBox* box = me->box.get()) {
      box->EndAnimExplosion();
      // The cells pop out one after another.
      int i = 0;
      for (const progress::itemBox& cell : box->listITemBox) {
        engine::GameObject* g = cell.cell.get();
        // Skipped cells don't advance `i`, so the stagger has no gaps: if only the first and third
        // are active, they start at 0 and 0.08 s. Three active cells finish 0.46 s after the
        // explosion, within the 0.5 s left before endanim.
        if (!g || !g->active_self()) continue;
        g->transform().set_local_scale(glm::vec3(0.0f));
        engine::tween::scale(*g, glm::vec3(1.0f), 0.3f)
            .set_ease(engine::Ease::OutBack)
            .set_delay(0.08f * static_cast<float>(i++))
            .set_ignore_time_scale();
      }
    }
  });
  // Counted from the start of Open, not from the explosion, so it fires 0.5 s after the other
  // timer.
  After(game_object(), kOpenSeconds, [self] {
    if (GemBoxAnimator* me = self.get())
      if (progress::OpenBox* box = me->box.get()) box->endanim();
  });
}

void GemBoxAnimator::Idle() {
  engine::GameObject* b = burst.get();
  if (!b) return;
  // The light turns slowly for as long as the box waits for a claim.
  engine::Ref<engine::GameObject> light(b);
  // One turn takes 12 s, or 30 degrees a second; linear easing keeps the speed even where one turn
  // joins the next. The tween is owned by the burst, so Open and Claim can stop it by cancelling
  // there.
  engine::tween::value(*b, 0.0f, 360.0f, 12.0f, [light](float deg) {
    if (engine::GameObject* g = light.get()) g->transform().set_local_euler_angles({0, 0, -deg});
  }).set_ease(engine::Ease::Linear).set_ignore_time_scale().on_complete([self = engine::Ref<GemBoxAnimator>(this)] {
    if (GemBoxAnimator* me = self.get())
      if (me->Current() == kEnd) me->Idle();
  });
}

void GemBoxAnimator::Claim() {
  engine::GameObject* c = chest.get();
  engine::GameObject* b = burst.get();
  if (b) {
    engine::tween::cancel(*b);
    engine::tween::scale(*b, glm::vec3(0.0f), 0.4f).set_ease(engine::Ease::InBack).set_ignore_time_scale();
  }
  if (c) {
    engine::tween::cancel(*c);
    c->transform().set_local_scale(glm::vec3(0.85f, 1.15f, 1.0f));
    engine::tween::scale(*c, glm::vec3(1.0f), 0.35f).set_ease(engine::Ease::OutBack).set_ignore_time_scale();
  }
  // Must come before After: the new timer has the same owner, so cancelling later would drop the
  // Restart call too. The 0.9 s wait outlasts both the 0.4 s fade and the 0.35 s bounce.
  engine::tween::cancel(game_object());
  engine::Ref<GemBoxAnimator> self(this);
  After(game_object(), kClaimSeconds, [self] {
    if (GemBoxAnimator* me = self.get())
      if (progress::OpenBox* box = me->box.get()) box->Restart();
  });
}

}  // namespace game
