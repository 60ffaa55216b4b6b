/*
 * Does the arithmetic between laid-out rects and drawing: pointer positions go from window to
 * drawable to viewport, rects become quads that can be turned, scaled and cut, and draw items get
 * their order. The functions keep no state between calls. Quad corners run bottom left, bottom
 * right, top right, top left, and the uvs follow the same order.
 */
#include "engine/ui/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"

namespace engine {

glm::vec2 window_to_screen(glm::vec2 p, glm::ivec2 window_size, glm::ivec2 drawable_size) {
  const float sx = window_size.x > 0 ? static_cast<float>(drawable_size.x) / static_cast<float>(window_size.x) : 1.0f;
  const float sy = window_size.y > 0 ? static_cast<float>(drawable_size.y) / static_cast<float>(window_size.y) : 1.0f;
  // Window y runs down and screen y runs up, hence the subtraction: with a 100x200 window on a
  // 200x400 drawable, (10, 20) becomes (20, 360).
  return {p.x * sx, static_cast<float>(drawable_size.y) - p.y * sy};
}

Viewport fit_viewport(glm::ivec2 drawable, float max_aspect) {
  drawable = glm::max(drawable, glm::ivec2(1));
  Viewport v{{0, 0}, drawable};
  // A 2000x1000 drawable with max_aspect 0.5 gets a viewport 500 wide that starts at x 750. Zero
  // or less sets no limit.
  if (max_aspect > 0 && static_cast<float>(drawable.x) > static_cast<float>(drawable.y) * max_aspect) {
    v.size.x = std::max(1, static_cast<int>(std::lround(static_cast<float>(drawable.y) * max_aspect)));
    v.origin.x = (drawable.x - v.size.x) / 2;
  }
  return v;
}

glm::vec2 drawable_to_viewport(glm::vec2 p, const Viewport& v) {
  const glm::vec2 q = p - glm::vec2(v.origin);
  return glm::clamp(q, glm::vec2(0), glm::vec2(v.size));
}

bool clip_quad(Quad& q, glm::vec2 uvs[4], const Rect& clip) {
  glm::vec2 lo = q.corners[0], hi = q.corners[0];
  for (const glm::vec2& c : q.corners) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  if (hi.x <= clip.min.x || lo.x >= clip.max.x || hi.y <= clip.min.y || lo.y >= clip.max.y) return false;
  // Only a quad with its sides along the axes is cut; a turned one that reaches this point stays
  // whole.
  const bool upright = q.corners[0].y == q.corners[1].y && q.corners[1].x == q.corners[2].x &&
                       q.corners[2].y == q.corners[3].y && q.corners[3].x == q.corners[0].x;
  if (!upright) return true;
  const glm::vec2 size = hi - lo;
  if (size.x <= 0 || size.y <= 0) return false;
  // Bilinear in the unturned quad: uv(x, y) from the four corner uvs.
  const glm::vec2 uv_bl = uvs[0], uv_br = uvs[1], uv_tr = uvs[2], uv_tl = uvs[3];
  // Cutting the left half off a quad whose u runs from 0 to 1 leaves u at 0.5 on the new left
  // edge.
  auto uv_at = [&](glm::vec2 p) {
    const glm::vec2 t = (p - lo) / size;
    const glm::vec2 bottom = glm::mix(uv_bl, uv_br, t.x);
    const glm::vec2 top = glm::mix(uv_tl, uv_tr, t.x);
    return glm::mix(bottom, top, t.y);
  };
  const glm::vec2 nlo = glm::max(lo, clip.min), nhi = glm::min(hi, clip.max);
  const glm::vec2 corners[4] = {{nlo.x, nlo.y}, {nhi.x, nlo.y}, {nhi.x, nhi.y}, {nlo.x, nhi.y}};
  for (int i = 0; i < 4; ++i) {
    q.corners[i] = corners[i];
    uvs[i] = uv_at(corners[i]);
  }
  return true;
}

Quad rect_quad(const Rect& r, glm::vec2 pivot, float angle, glm::vec2 press_center, float press_scale) {
  Quad q;
  q.corners[0] = r.min;
  q.corners[1] = {r.max.x, r.min.y};
  q.corners[2] = r.max;
  q.corners[3] = {r.min.x, r.max.y};
  if (angle != 0) {
    const glm::vec2 c = r.min + r.size() * pivot;
    const float cs = std::cos(angle), sn = std::sin(angle);
    for (glm::vec2& p : q.corners) {
      const glm::vec2 d = p - c;
      p = c + glm::vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
    }
  }
  // The press scale comes after the turn and works about press_center, which may differ from the
  // pivot.
  if (press_scale != 1.0f)
    for (glm::vec2& p : q.corners) p = press_center + (p - press_center) * press_scale;
  return q;
}

glm::vec2 text_origin(const Rect& r, glm::vec2 size, TextAlign align) {
  float x = r.min.x;
  if (align == TextAlign::Center) x = r.center().x - size.x * 0.5f;
  if (align == TextAlign::Right) x = r.max.x - size.x;
  const float y = r.center().y - size.y * 0.5f;
  return {std::round(x), std::round(y)};
}

glm::vec2 ui_compound_scale(const GameObject& g) {
  glm::vec2 s(g.transform().local_scale());
  // Stops at the first ancestor without a UIRect, like the scale walk in UIRect::canvas_rect.
  for (GameObject* p = g.parent_object(); p && p->get_component<UIRect>(); p = p->parent_object())
    s *= glm::vec2(p->transform().local_scale());
  return s;
}

void sort_world_items(std::vector<WorldDrawItem>& items) {
  std::sort(items.begin(), items.end(), [](const WorldDrawItem& a, const WorldDrawItem& b) {
    if (a.sorting_order != b.sorting_order) return a.sorting_order < b.sorting_order;
    if (a.depth != b.depth) return a.depth > b.depth;
    // seq settles ties, which std::sort would otherwise leave in an unspecified order.
    return a.seq < b.seq;
  });
}

}  // namespace engine
