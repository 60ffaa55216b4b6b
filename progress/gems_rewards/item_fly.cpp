/*
 * Moves one pooled gem from a start point to a target. Init places it, cancels what an earlier use
 * left behind and pops it up from nothing; Fly follows after a random wait, or as soon as the
 * pop-up ends, and steers the gem along the points of FlightPath until it is handed back.
 * SetPosition, Position and Unit hide whether the item has an interface rect or a plain transform,
 * so the path code works in either measure.
 */
#include "progress/gems_rewards/item_fly.h"

#include "engine/engine.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "progress/game_manager/game_play_screen.h"

namespace progress {

glm::vec3 ItemFly::UIPoint(const engine::GameObject& ui) {
  if (auto* r = ui.get_component<engine::UIRect>()) return glm::vec3(r->canvas_rect().center(), 0.0f);
  return ui.transform().position();
}

void ItemFly::SetPosition(glm::vec3 p) {
  if (auto* r = get_component<engine::UIRect>()) {
    r->anchor = {0, 0};
    r->anchored_position = glm::vec2(p);
  } else {
    transform().set_position(p);
  }
}

glm::vec3 ItemFly::Position() const {
  if (auto* r = get_component<engine::UIRect>()) return glm::vec3(r->anchored_position, 0.0f);
  return transform().position();
}

float ItemFly::Unit() const {
  if (auto* r = get_component<engine::UIRect>())
    if (engine::Canvas* c = r->canvas()) return c->reference_resolution.y / 10.0f;
  return 1.0f;
}

std::array<glm::vec3, 5> ItemFly::FlightPath(glm::vec3 p, glm::vec3 t, float fan, float unit) {
  const glm::vec2 d(t.x - p.x, t.y - p.y);
  const float planar = glm::length(d);
  const float full = glm::length(t - p);
  // The sideways direction is the flight turned by a quarter; a flight with no planar length gets
  // none, which avoids dividing by zero.
  const glm::vec2 n = planar > 0 ? glm::vec2(-d.y, d.x) / planar : glm::vec2(0.0f);
  // The offset grows with the square of the distance: with unit 100 and fan 0.3, a flat flight of
  // 500 bends 75 aside and one of 1000 bends 300.
  const float offset = planar * fan * (full / (unit > 0 ? unit : 1.0f)) / 10.0f;
  const glm::vec3 bend(p.x + d.x * (2.0f / 3.0f) + n.x * offset, p.y + d.y * (2.0f / 3.0f) + n.y * offset, p.z);
  return {p, p, bend, t, t};
}

glm::vec3 ItemFly::PointOnPath(const std::array<glm::vec3, 5>& points, float u) {
  float total = 0;
  for (size_t i = 1; i < points.size(); ++i) total += glm::length(points[i] - points[i - 1]);
  if (total <= 0) return points.back();
  // With legs of 0, 60, 40 and 0 and u = 0.8, 80 are to be covered: the leg of 60 is used up and
  // the point lies 20 / 40, half way, along the next.
  float left = glm::clamp(u, 0.0f, 1.0f) * total;
  for (size_t i = 1; i < points.size(); ++i) {
    const float leg = glm::length(points[i] - points[i - 1]);
    // FlightPath doubles its end points, and a leg without length would divide zero by zero below.
    if (leg <= 0) continue;
    if (left <= leg) return glm::mix(points[i - 1], points[i], left / leg);
    left -= leg;
  }
  return points.back();
}

void ItemFly::Init(glm::vec3 t1, glm::vec3 t2, bool isWait, glm::vec3 /*sc*/) {
  SetPosition({t1.x, t1.y, 0.0f});
  trs = {t2.x, t2.y, 0.0f};
  engine::GameObject& g = game_object();
  // A reused item may still have tweens or a delayed Fly from its last flight, which would disturb
  // this one.
  engine::tween::cancel(g);
  cancel_invoke("Fly");
  g.transform().set_local_scale(glm::vec3(0.0f));
  auto grown = engine::tween::scale(g, glm::vec3(1.0f), kGrowSeconds).set_ease(engine::Ease::OutBack);
  if (!isWait && engine::time().time_scale() > 0) {
    invoke("Fly", engine::random().range(kMinWait, kMaxWait), [this] { Fly(); });
    return;
  }
  // Waiting, or time stopped: the pop-up plays on real time and the flight
  // follows it at once, so gems earned behind a paused game still arrive.
  engine::Ref<ItemFly> self(this);
  grown.set_ignore_time_scale().on_complete([self] {
    if (ItemFly* me = self.get()) me->Fly();
  });
}

void ItemFly::Fly() {
  engine::GameObject& g = game_object();
  const float fan = engine::random().range(-kMaxFan, kMaxFan);
  const std::array<glm::vec3, 5> path = FlightPath(Position(), trs, fan, Unit());
  // Time is looked at again here, because the game may have been paused or resumed since Init.
  const bool realtime = engine::time().time_scale() <= 0;
  auto shrink = engine::tween::scale(g, glm::vec3(kShrinkTo), kShrinkSeconds);
  engine::Ref<ItemFly> self(this);
  auto move = engine::tween::value(g, 0.0f, 1.0f, kPathSeconds, [self, path](float u) {
    if (ItemFly* me = self.get()) me->SetPosition(PointOnPath(path, u));
  });
  move.set_ease(engine::Ease::Linear).on_complete([self] {
    ItemFly* me = self.get();
    if (!me) return;
    if (GamePlayScreen* gpm = GamePlayScreen::Current()) {
      gpm->DePool(me->game_object());
    } else {
      me->game_object().set_active(false);
    }
  });
  if (realtime) {
    shrink.set_ignore_time_scale();
    move.set_ignore_time_scale();
  }
}

}  // namespace progress
