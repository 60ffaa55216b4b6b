#include "progress/gems_rewards/item_fly.h"

#include "engine/engine.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "progress/game_manager/game_play_screen.h"

glm::vec3 ItemFly::UIPoint(const engine::GameObject& ui) {
  if (auto* r = ui.get_component<engine::UIRect>()) return glm::vec3(r->canvas_rect().center(), 0.0f);
  return ui.transform().position();
}

void ItemFly::SetPosition(glm::vec2 p) {
  if (auto* r = get_component<engine::UIRect>()) {
    r->anchor = {0, 0};
    r->anchored_position = p;
  } else {
    transform().set_position({p, 0});
  }
}

glm::vec2 ItemFly::Position() const {
  if (auto* r = get_component<engine::UIRect>()) return r->anchored_position;
  return glm::vec2(transform().position());
}

void ItemFly::Init(glm::vec3 t1, glm::vec3 t2, bool isWait, glm::vec3 sc) {
  SetPosition(glm::vec2(t1));
  trs = {t2.x, t2.y, 0.0f};
  scale_ = sc;
  engine::GameObject& g = game_object();
  engine::tween::cancel(g);
  g.transform().set_local_scale(glm::vec3(0.0f));
  engine::Ref<ItemFly> self(this);
  const bool wait = isWait || engine::time().time_scale() <= 0;
  auto grown = engine::tween::scale(g, sc, 0.15f).set_ease(engine::Ease::OutBack);
  if (wait) {
    grown.set_ignore_time_scale().on_complete([self] {
      if (ItemFly* me = self.get()) me->Fly();
    });
  } else {
    cancel_invoke("Fly");
    invoke("Fly", engine::random().range(0.3f, 1.0f), [this] { Fly(); });
  }
}

void ItemFly::Fly() {
  engine::GameObject& g = game_object();
  const glm::vec2 from = Position();
  const glm::vec2 to(trs);
  // Fan out a little on either side of the straight path.
  const glm::vec2 d = to - from;
  const float len = glm::length(d);
  const glm::vec2 n = len > 0 ? glm::vec2(-d.y, d.x) / len : glm::vec2(0);
  const glm::vec2 mid = from + d * (2.0f / 3.0f) + n * (len * engine::random().range(-0.3f, 0.3f) * 0.3f);
  engine::tween::scale(g, scale_ * 0.45f, 0.3f);
  engine::Ref<ItemFly> self(this);
  engine::tween::value(g, glm::vec3(0.0f), glm::vec3(1.0f), 0.35f, [self, from, mid, to](const glm::vec3& t) {
    ItemFly* me = self.get();
    if (!me) return;
    const float u = t.x;
    const glm::vec2 a = glm::mix(from, mid, u), b = glm::mix(mid, to, u);
    me->SetPosition(glm::mix(a, b, u));
  }).set_ease(engine::Ease::InQuad).on_complete([self] {
    ItemFly* me = self.get();
    if (!me) return;
    if (GamePlayScreen* gpm = GamePlayScreen::Current()) {
      gpm->DePool(me->game_object());
    } else {
      me->game_object().set_active(false);
    }
  });
}
