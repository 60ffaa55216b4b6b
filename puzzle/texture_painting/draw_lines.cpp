#include "puzzle/texture_painting/draw_lines.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "puzzle/drawing_tool/draw_or_delete_tools.h"

namespace puzzle {

DrawLines::DrawLines(const DrawLines& o) : Behaviour(o), zeroAlpha(o.zeroAlpha), erSize(o.erSize) {}

void DrawLines::start() {
  engine::SpriteRenderer* sr = get_component<engine::SpriteRenderer>();
  spriteRend = sr;
  const std::shared_ptr<engine::Texture2D> source = sr ? engine::Texture2D::for_sprite(sr->sprite) : nullptr;
  if (!source || source->width() <= 0 || source->height() <= 0) {
    engine::log_warning(engine::cat("DrawLines on '", game_object().name, "' has no picture to rub; it stays whole"));
    set_enabled(false);
    return;
  }
  m_Texture = engine::Texture2D::create(source->width(), source->height());
  m_Colors = source->get_pixels();
  m_ColorDefault = m_Colors;
  m_Texture->set_pixels(m_Colors);
  // The renderer keeps its size; only the picture it names changes.
  sr->sprite = m_Texture->name();
  Drawing = false;
  pressed_ = false;
  painted_ = {};
}

void DrawLines::update() {
  if (!m_Texture) return;
  const engine::Input& in = engine::Engine::current().input();
  if (in.pointer_down()) {
    const engine::Collider2D* own = get_component<engine::Collider2D>();
    if (own && own->enabled() && own->overlap_point(PointerWorld())) {
      pressed_ = true;
      OnMouseDown();
    }
  } else if (pressed_ && in.pointer_held()) {
    OnMouseDrag();
  }
  if (pressed_ && in.pointer_up()) {
    pressed_ = false;
    OnMouseUp();
  }
}

void DrawLines::on_disable() {
  if (!pressed_ && !Drawing) return;
  pressed_ = false;
  OnMouseUp();
}

void DrawLines::OnMouseDown() { PointerStep(); }
void DrawLines::OnMouseDrag() { PointerStep(); }

void DrawLines::OnMouseUp() {
  Drawing = false;
  BackDefault();
}

void DrawLines::PointerStep() {
  const glm::vec2 p = PointerWorld();
  // Only this picture's collider counts: a hint point or wall lying over the
  // picture must not lend its box to the brush.
  engine::Collider2D* own = get_component<engine::Collider2D>();
  hit = {};
  if (own && own->enabled() && own->overlap_point(p)) {
    hit.collider = own;
    hit.point = p;
  }
  if (!hit) return;
  UpdateTexture();
  Drawing = true;
}

void DrawLines::UpdateTexture() {
  if (!m_Texture || !hit.collider) return;
  const int W = m_Texture->width(), H = m_Texture->height();
  const engine::Bounds2D b = hit.collider->bounds();
  const glm::vec2 size = b.size();
  if (size.x <= 0 || size.y <= 0) return;
  const glm::vec2 q = hit.point;
  const glm::ivec2 c(static_cast<int>(std::trunc((q.x - b.min.x) * (static_cast<float>(W) / size.x))),
                     static_cast<int>(std::trunc((q.y - b.min.y) * (static_cast<float>(H) / size.y))));
  if (!Drawing) lastPos = c;
  const glm::ivec2 a = lastPos;
  lastPos = c;
  const int r = std::max(erSize, 0);
  // Both ends of the range lie within the brush, so the upper bound is one
  // past max + r; the box is clamped to the texture.
  const engine::PixelRect box{std::clamp(std::min(c.x, a.x) - r, 0, W), std::clamp(std::min(c.y, a.y) - r, 0, H),
                              std::clamp(std::max(c.x, a.x) + r + 1, 0, W),
                              std::clamp(std::max(c.y, a.y) + r + 1, 0, H)};
  const glm::dvec2 d(c - a);
  const double len2 = glm::dot(d, d);
  // A step that has not moved clears nothing new: the last step's end disc
  // is already clear.
  if (box.empty() || (Drawing && len2 == 0.0)) return;
  const double r2 = static_cast<double>(r) * r;
  bool changed = false;
  for (int x = box.x0; x < box.x1; ++x) {
    for (int y = box.y0; y < box.y1; ++y) {
      glm::dvec2 nearest(c);
      if (Drawing) {
        const double t = std::clamp(((x - a.x) * d.x + (y - a.y) * d.y) / len2, 0.0, 1.0);
        nearest = glm::dvec2(a) + t * d;
      }
      const glm::dvec2 off = glm::dvec2(x, y) - nearest;
      if (glm::dot(off, off) <= r2) {
        m_Colors[static_cast<size_t>(x) + static_cast<size_t>(y) * W] = zeroAlpha;
        changed = true;
      }
    }
  }
  if (!changed) return;
  m_Texture->set_pixels(box, m_Colors);
  painted_ = painted_.merged(box);
}

void DrawLines::BackDefault() {
  if (!m_Texture) return;
  // Only what the strokes touched differs from the starting pixels.
  const engine::PixelRect box = painted_;
  painted_ = {};
  if (box.empty()) return;
  const int W = m_Texture->width();
  for (int y = box.y0; y < box.y1; ++y) {
    const size_t row = static_cast<size_t>(y) * W;
    std::copy(m_ColorDefault.begin() + static_cast<std::ptrdiff_t>(row + box.x0),
              m_ColorDefault.begin() + static_cast<std::ptrdiff_t>(row + box.x1),
              m_Colors.begin() + static_cast<std::ptrdiff_t>(row + box.x0));
  }
  m_Texture->set_pixels(box, m_Colors);
}

}  // namespace puzzle
