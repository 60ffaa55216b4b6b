/*
 * Turns a popup type into one or two chained tweens on a panel. Showing places the panel at a
 * start pose, runs it past its goal and lets it settle; hiding may first pull it back a little,
 * then sends it out and deactivates it. Both begin by cancelling the object's tweens, so two
 * animations do not drive it at once. Later steps start from completion callbacks, which hold a
 * Ref and check it because the object may be gone by then.
 */
#include "framework/popups/animation_popup.h"

#include "engine/core/tween.h"
#include "engine/ui/ui.h"

namespace framework {

namespace {

// Moves the panel's anchored position (or its local position without a rect).
engine::TweenHandle Slide(engine::GameObject& obj, glm::vec2 to, float time) {
  engine::UIRect* rect = obj.get_component<engine::UIRect>();
  const glm::vec3 from = rect ? glm::vec3(rect->anchored_position, 0) : obj.transform().local_position();
  engine::Ref<engine::GameObject> ref(&obj);
  // The rect is looked up again at each step, through the Ref, rather than keeping the raw pointer
  // found above for the length of the tween.
  return engine::tween::value(obj, from, glm::vec3(to, 0), time, [ref](const glm::vec3& v) {
    engine::GameObject* g = ref.get();
    if (!g) return;
    if (auto* r = g->get_component<engine::UIRect>()) {
      r->anchored_position = glm::vec2(v);
    } else {
      g->transform().set_local_position(v);
    }
  });
}

void Place(engine::GameObject& obj, glm::vec2 p) {
  if (auto* r = obj.get_component<engine::UIRect>()) {
    r->anchored_position = p;
  } else {
    obj.transform().set_local_position({p, 0});
  }
}

glm::vec2 Current(engine::GameObject& obj) {
  if (auto* r = obj.get_component<engine::UIRect>()) return r->anchored_position;
  return glm::vec2(obj.transform().local_position());
}

// The path of an entry slide. With `extra` false the slide ends at `overshoot`, which the table
// then sets equal to `rest`.
struct SlideSpec {
  glm::vec2 start, overshoot, rest;
  bool extra;
};

// Fills `s` and returns true for the slide types; Scale and unknown values return false and leave
// `s` unset. LeftToRight starts at x = -2200, runs to 100 and settles back to 0, while
// LeftToRightDefault goes from -2200 straight to 0.
bool ShowSpec(TypePopup t, SlideSpec& s) {
  switch (t) {
    case TypePopup::LeftToRight: s = {{-2200, 0}, {100, 0}, {0, 0}, true}; return true;
    case TypePopup::RightToLeft: s = {{2200, 0}, {-100, 0}, {0, 0}, true}; return true;
    case TypePopup::UpToDown: s = {{0, 1200}, {0, -100}, {0, 0}, true}; return true;
    case TypePopup::DownToUp: s = {{0, -1200}, {0, 100}, {0, 0}, true}; return true;
    case TypePopup::LeftToRightDefault: s = {{-2200, 0}, {0, 0}, {0, 0}, false}; return true;
    case TypePopup::RightToLeftDefault: s = {{2200, 0}, {0, 0}, {0, 0}, false}; return true;
    case TypePopup::UpToDownDefault: s = {{0, 1200}, {0, 0}, {0, 0}, false}; return true;
    case TypePopup::DownToUpDefault: s = {{0, -1200}, {0, 0}, {0, 0}, false}; return true;
    default: return false;
  }
}

}  // namespace

void AnimationPopup::ShowPopup(engine::GameObject& obj, TypePopup type, float time) {
  obj.set_active(true);
  engine::tween::cancel(obj);
  // Copied to a local so that the callbacks need not capture this component, which may be
  // destroyed before they run.
  const float extra = timeExtra;
  engine::Ref<engine::GameObject> ref(&obj);
  if (type == TypePopup::Scale) {
    obj.transform().set_local_scale(glm::vec3(0.0f));
    // With `time` 0.25 and timeExtra 0.1, the scale grows from 0 to 1.1 in 0.25 s, then shrinks to
    // 1 in 0.1 s.
    engine::tween::scale(obj, glm::vec3(1.1f), time).on_complete([ref, extra] {
      if (engine::GameObject* g = ref.get()) engine::tween::scale(*g, glm::vec3(1.0f), extra);
    });
    return;
  }
  SlideSpec s;
  if (!ShowSpec(type, s)) return;
  Place(obj, s.start);
  Slide(obj, s.overshoot, time).on_complete([ref, s, extra] {
    if (engine::GameObject* g = ref.get())
      if (s.extra) Slide(*g, s.rest, extra);
  });
}

void AnimationPopup::HidePopup(engine::GameObject& obj, TypePopup type, float time) {
  engine::tween::cancel(obj);
  const float extra = timeExtra;
  engine::Ref<engine::GameObject> ref(&obj);
  auto deactivate = [ref] {
    if (engine::GameObject* g = ref.get()) g->set_active(false);
  };
  if (type == TypePopup::Scale) {
    engine::tween::scale(obj, glm::vec3(1.1f), extra).on_complete([ref, time, deactivate] {
      if (engine::GameObject* g = ref.get()) engine::tween::scale(*g, glm::vec3(0.0f), time).on_complete(deactivate);
    });
    return;
  }
  // The nudge is relative to where the panel is now, while the exit goal is a fixed position.
  const glm::vec2 at = Current(obj);
  glm::vec2 nudge(0), out(0);
  bool has_nudge = true;
  switch (type) {
    // The nudge goes against the exit direction: a panel at x = 0 first backs up to -100, then
    // leaves to 2200. The other axis is driven to 0.
    case TypePopup::LeftToRight: nudge = {at.x - 100, 0}; out = {2200, 0}; break;
    case TypePopup::RightToLeft: nudge = {at.x + 100, 0}; out = {-2200, 0}; break;
    case TypePopup::UpToDown: nudge = {0, at.y + 100}; out = {0, -1200}; break;
    case TypePopup::DownToUp: nudge = {0, at.y - 100}; out = {0, 1200}; break;
    case TypePopup::LeftToRightDefault: has_nudge = false; out = {2200, 0}; break;
    case TypePopup::RightToLeftDefault: has_nudge = false; out = {-2200, 0}; break;
    case TypePopup::UpToDownDefault: has_nudge = false; out = {0, -1200}; break;
    case TypePopup::DownToUpDefault: has_nudge = false; out = {0, 1200}; break;
    default: return;
  }
  if (has_nudge) {
    Slide(obj, nudge, extra).on_complete([ref, out, time, deactivate] {
      if (engine::GameObject* g = ref.get()) Slide(*g, out, time).on_complete(deactivate);
    });
  } else {
    Slide(obj, out, time).on_complete(deactivate);
  }
}

void AnimationPopup::Show() {
  if (engine::GameObject* p = panel.get()) ShowPopup(*p, typeShowPopup, 0.25f);
}

void AnimationPopup::Hide() {
  if (engine::GameObject* p = panel.get()) HidePopup(*p, typeHidePopup, 0.25f);
}

}  // namespace framework
