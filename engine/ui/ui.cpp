#include "engine/ui/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"

namespace engine {

float Canvas::scale_factor() const {
  const Input& in = Engine::current().input();
  const float sx = static_cast<float>(in.screen_width()) / reference_resolution.x;
  const float sy = static_cast<float>(in.screen_height()) / reference_resolution.y;
  if (sx <= 0 || sy <= 0) return 1.0f;
  const float m = clamp01(match_width_or_height);
  return std::pow(2.0f, std::log2(sx) * (1 - m) + std::log2(sy) * m);
}

glm::vec2 Canvas::size() const {
  const Input& in = Engine::current().input();
  const float s = scale_factor();
  return {static_cast<float>(in.screen_width()) / s, static_cast<float>(in.screen_height()) / s};
}

ScreenInsets& screen_insets() { return Engine::current().store().get<ScreenInsets>(); }

Canvas* UIRect::canvas() const { return game_object().get_component_in_parent<Canvas>(); }

Rect UIRect::canvas_rect() const {
  Rect parent_rect;
  GameObject* p = game_object().parent_object();
  UIRect* pr = p ? p->get_component<UIRect>() : nullptr;
  if (pr) {
    parent_rect = pr->canvas_rect();
  } else if (Canvas* c = canvas()) {
    parent_rect = {{0, 0}, c->size()};
  }
  if (stretch && keep_clear_of_insets) {
    // The insets are screen pixels from the screen's edge, where the canvas starts.
    Canvas* c = canvas();
    const float s = c ? c->scale_factor() : 1.0f;
    parent_rect.min.y = std::min(parent_rect.max.y, std::max(parent_rect.min.y, screen_insets().bottom / s));
  }
  // The ancestors' scale (a popup's scale tween) shrinks this rect and its
  // offset inside the parent; its own scale shrinks it about its pivot.
  glm::vec2 parent_scale(1.0f);
  for (GameObject* g = p; g && g->get_component<UIRect>(); g = g->parent_object())
    parent_scale *= glm::vec2(g->transform().local_scale());
  const glm::vec2 own_scale(transform().local_scale());
  // A stretched rect takes the parent's rect, which already carries the parent's scale.
  const glm::vec2 sz = (stretch ? parent_rect.size() : size * parent_scale) * own_scale;
  const glm::vec2 anchor_point = parent_rect.min + parent_rect.size() * anchor;
  const glm::vec2 pivot_point = anchor_point + anchored_position * parent_scale;
  Rect r;
  r.min = pivot_point - sz * pivot;
  r.max = r.min + sz;
  return r;
}

Rect UIRect::screen_rect() const {
  Canvas* c = canvas();
  const float s = c ? c->scale_factor() : 1.0f;
  Rect r = canvas_rect();
  return {r.min * s, r.max * s};
}

bool UIButton::pressed() const {
  Engine& e = Engine::current();
  return e.ui().pressed() == &game_object() && e.input().raw_pointer_held();
}

void UIButton::click() {
  if (!interactable || !is_active_and_enabled()) return;
  const auto listeners = on_click;  // a listener may change the list
  for (auto& fn : listeners)
    if (fn) fn();
}

static void collect(GameObject& g, std::vector<GameObject*>& out) {
  if (!g.active_in_hierarchy()) return;
  if (g.get_component<UIRect>()) out.push_back(&g);
  for (Handle h : g.transform().child_handles())
    if (auto* c = static_cast<GameObject*>(detail::resolve_handle(h))) collect(*c, out);
}

std::vector<GameObject*> ui_draw_order() {
  std::vector<GameObject*> out;
  std::vector<Canvas*> canvases;
  ui_draw_order(out, canvases);
  return out;
}

void ui_draw_order(std::vector<GameObject*>& out, std::vector<Canvas*>& canvases) {
  Engine::current().objects().find_objects_of_type<Canvas>(canvases);
  // A nested canvas is drawn as part of its parent's tree.
  std::erase_if(canvases, [](Canvas* c) {
    GameObject* p = c->game_object().parent_object();
    return p && p->get_component_in_parent<Canvas>();
  });
  // Insertion sort: stable like std::stable_sort, without its buffer (a
  // screen has a handful of canvases).
  for (size_t i = 1; i < canvases.size(); ++i)
    for (size_t j = i; j > 0 && canvases[j]->sort_order < canvases[j - 1]->sort_order; --j)
      std::swap(canvases[j], canvases[j - 1]);
  out.clear();
  for (Canvas* c : canvases) collect(c->game_object(), out);
}

std::optional<Rect> ui_clip_rect(const GameObject& g) {
  std::optional<Rect> clip;
  for (const GameObject* p = g.parent_object(); p; p = p->parent_object()) {
    const UIRectMask* m = p->get_component<UIRectMask>();
    const UIRect* r = p->get_component<UIRect>();
    if (!m || !m->enabled() || !r) continue;
    const Rect mr = r->screen_rect();
    if (!clip) {
      clip = mr;
    } else {
      clip->min = glm::max(clip->min, mr.min);
      clip->max = glm::min(clip->max, mr.max);
    }
  }
  return clip;
}

GameObject* EventSystem::hit_test(glm::vec2 screen) const {
  const std::vector<GameObject*> order = ui_draw_order();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    GameObject* g = *it;
    UIRect* r = g->get_component<UIRect>();
    UIImage* img = g->get_component<UIImage>();
    const bool target = (img && img->raycast_target && img->enabled()) || g->get_component<UIButton>();
    if (!target || !r->screen_rect().contains(screen)) continue;
    const std::optional<Rect> clip = ui_clip_rect(*g);
    if (clip && !clip->contains(screen)) continue;
    return g;
  }
  return nullptr;
}

bool EventSystem::pointer_over_ui() const {
  return hit_test(Engine::current().input().pointer_position()) != nullptr;
}

void EventSystem::process() {
  Input& in = Engine::current().input();
  // The raw pointer: a full-screen view that captures the input still takes its presses here.
  if (in.raw_pointer_down()) {
    GameObject* hit = hit_test(in.pointer_position());
    if (in.captured() && !in.inside_capture(hit)) hit = nullptr;
    pressed_ = hit;
    selected_ = hit;
  }
  if (in.raw_pointer_up()) {
    GameObject* p = pressed_.get();
    pressed_.reset();
    if (!p) return;
    // A click is a release over the element that was pressed (or its child).
    GameObject* hit = hit_test(in.pointer_position());
    bool over = false;
    for (GameObject* g = hit; g; g = g->parent_object())
      if (g == p) over = true;
    if (!over) return;
    for (GameObject* g = p; g; g = g->parent_object()) {
      if (UIButton* b = g->get_component<UIButton>()) {
        b->click();
        return;
      }
    }
  }
}

}  // namespace engine
