#include "puzzle/texture_painting/draw_lines.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "puzzle/drawing_tool/draw_or_delete_tools.h"
#include "puzzle/level_goals/level_manager.h"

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
  restoreAge_ = -1;
}

void DrawLines::update() {
  if (!m_Texture) return;
  const engine::Input& in = engine::Engine::current().input();
  if (restoring()) Restoring(engine::time().delta_time());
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
  // Hidden (a won level): whole again at once, whatever was under way.
  if (!pressed_ && !Drawing && !restoring()) return;
  pressed_ = false;
  Drawing = false;
  BackDefault();
}

void DrawLines::OnMouseDown() {
  // A new stroke starts on the whole picture.
  if (restoring()) BackDefault();
  PointerStep();
}
void DrawLines::OnMouseDrag() { PointerStep(); }

void DrawLines::OnMouseUp() {
  Drawing = false;
  // The player sees what the failed rub took before it comes back; a won
  // level keeps nothing to show.
  const LevelManager* level = LevelManager::Current();
  if (restoreSeconds <= 0 || painted_.empty() || (level && level->isWin)) {
    BackDefault();
    return;
  }
  restoreAge_ = 0;
}

void DrawLines::Restoring(float dt) {
  restoreAge_ += dt;
  const LevelManager* level = LevelManager::Current();
  if (restoreAge_ >= restoreSeconds || (level && level->isWin)) {
    BackDefault();
    return;
  }
  const float hold = restoreSeconds * 0.4f;
  if (restoreAge_ <= hold) return;
  // The rubbed pixels come back in their own colours, growing opaque.
  const float k = (restoreAge_ - hold) / (restoreSeconds - hold);
  const engine::PixelRect box = painted_;
  const int W = m_Texture->width();
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x) {
      const size_t i = static_cast<size_t>(x) + static_cast<size_t>(y) * W;
      const glm::vec4& d = m_ColorDefault[i];
      if (m_Colors[i] != d) m_Colors[i] = glm::vec4(glm::vec3(d), d.a * k);
    }
  m_Texture->set_pixels(box, m_Colors);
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
  restoreAge_ = -1;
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
