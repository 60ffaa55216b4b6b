/*
 * Builds a frame's draw list in painting order: background, then the 2D world items, then the
 * interface on top. World items are gathered from the registry, sorted, and projected to pixels on
 * the CPU with the matrix that collect stores before calling add_world. Interface elements are
 * already in screen pixels; each takes its press and disabled look from the nearest button and is
 * cut to its mask. The member vectors and scratch_ are shared working space, refilled for each
 * use, so their contents must be emitted before the next shape is built.
 */
#include "engine/render2d/render2d_frame.h"

#include <algorithm>
#include <cmath>

#include "engine/render2d/render2d_bitmap_text.h"
#include "engine/ui/ui_layout.h"
#include "engine/core/engine.h"
#include "engine/render2d/render.h"
#include "engine/render3d/render3d_world.h"

namespace engine {

namespace {

// Stored with each item so that the drawing loop knows which type to cast its Component pointer
// back to.
enum WorldKind { kSprite = 0, kLine = 1, kPicture = 2 };

constexpr float kTwoPi = 6.28318530718f;

// Packs a shape into vertex data. The kind travels as a float, which holds such small integers
// exactly.
glm::vec4 shape_params(ShapeKind k, float a = 0, float b = 0, float c = 0) {
  return {static_cast<float>(static_cast<int>(k)), a, b, c};
}

// Decides whether a stroke needs the once-per-pixel command. One see-through gradient key is
// enough, even if the others are opaque.
bool translucent(const Gradient& g, const glm::vec4& tint) {
  if (tint.a < 0.999f) return true;
  return std::any_of(g.keys.begin(), g.keys.end(), [](const GradientKey& k) { return k.color.a < 0.999f; });
}

// Rotation about the view axis of an interface element, in radians.
float roll_of(const glm::quat& q) { return std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)); }

}  // namespace

// Callers test this before asking for an image, so a built-in name wins over an image file of the
// same name. The match is case-sensitive, and -1 sends the caller to the TextureSource.
int builtin_shape(const std::string& s) {
  if (s == "square") return static_cast<int>(ShapeKind::Square);
  if (s == "rounded") return static_cast<int>(ShapeKind::Rounded);
  if (s == "circle") return static_cast<int>(ShapeKind::Circle);
  if (s == "ring") return static_cast<int>(ShapeKind::Ring);
  if (s == "star") return static_cast<int>(ShapeKind::Star);
  if (s == "gem") return static_cast<int>(ShapeKind::Gem);
  if (s == "pen") return static_cast<int>(ShapeKind::Pen);
  if (s == "eraser") return static_cast<int>(ShapeKind::Eraser);
  return -1;
}

void FrameCollector2D::warn_once(const std::string& key, const std::string& line) {
  // insert reports true only the first time a key is seen, so a missing sprite is logged once per
  // collector rather than once per frame.
  if (warned_.insert(key).second) log_warning(line);
}

void FrameCollector2D::collect(Engine& engine, TextureSource& textures, glm::ivec2 screen, DrawList& out) {
  out.clear();
  screen_ = screen;
  out.screen = screen;
  Camera* cam = Camera::main();
  // Without a main camera the default colour is used and the world is skipped, but the interface
  // is still drawn.
  const glm::vec4 bg = cam ? cam->background : glm::vec4(0.96f, 0.93f, 0.87f, 1.0f);
  out.clear_color = glm::vec4(glm::vec3(bg), 1.0f);
  // With a 3D world the cameras clear the screen themselves.
  if (render_world().empty()) add_background(bg, out);
  if (cam) {
    // Must be set before add_world, whose projection reads it.
    view_projection_ = cam->projection_matrix() * cam->view_matrix();
    add_world(engine, textures, out);
  }
  add_ui(textures, out);
}

void FrameCollector2D::add_background(const glm::vec4& color, DrawList& out) {
  const glm::vec2 s(screen_);
  const glm::vec2 corners[4] = {{0, 0}, {s.x, 0}, {s.x, s.y}, {0, s.y}};
  // The uvs run from -1 to 1 with the centre at 0, in place of the 0 to 1 range used for images.
  const glm::vec2 uvs[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  out.add_quad(corners, uvs, glm::vec4(glm::vec3(color), 1.0f), shape_params(ShapeKind::Background));
}

// Needs a main camera: it is dereferenced without a test here, and collect calls this only when
// there is one.
void FrameCollector2D::add_world(Engine& engine, TextureSource& textures, DrawList& out) {
  Camera* cam = Camera::main();
  const glm::vec3 cam_pos = cam->transform().position();
  const glm::vec3 cam_fwd = cam->transform().forward();
  // Only the renderers' own lists are read: the cost follows the 2D items,
  // not the objects. Scene order (slot, then place among the object's
  // components) is the final tie-break, as when every object was walked.
  std::vector<WorldDrawItem>& items = items_;
  items.clear();
  const Registry& reg = engine.objects();
  auto add = [&](const Component* c, int order, int kind) {
    const GameObject& g = c->game_object();
    const auto& comps = g.components();
    uint64_t place = 0;
    while (place < comps.size() && comps[place].get() != c) ++place;
    // Distance along the view direction, not straight-line distance, so items on a plane facing
    // the camera share one depth wherever they are on it.
    const float depth = glm::dot(g.transform().position() - cam_pos, cam_fwd);
    // The object's slot fills the high 32 bits and the component's place the low ones, so slots
    // are compared first: slot 3, place 2 gives 3 * 2^32 + 2, which is below any place in slot 4.
    items.push_back({order, depth, (static_cast<uint64_t>(g.handle().index) << 32) | place, kind, c});
  };
  reg.each_enabled_until_gone<SpriteRenderer>([&](SpriteRenderer* s) { add(s, s->sorting_order, kSprite); });
  reg.each_enabled_until_gone<LineRenderer>([&](LineRenderer* l) { add(l, l->sorting_order, kLine); });
  reg.each_enabled_until_gone<VectorPicture>([&](VectorPicture* v) { add(v, v->sorting_order, kPicture); });
  sort_world_items(items);

  const glm::vec2 half_screen = glm::vec2(screen_) * 0.5f;
  auto project = [&](const glm::vec3& p) {
    const glm::vec4 clip = view_projection_ * glm::vec4(p, 1.0f);
    // Keeps the perspective divide below from dividing by zero when a point lies in the camera's
    // plane.
    const float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    // Maps -1..1 to pixels: on a screen 1920 wide, x = 0.5 becomes 1.5 * 960 = 1440.
    return (glm::vec2(clip) / w + 1.0f) * half_screen;
  };
  // Appends scratch_ (local points) through `m` and the camera.
  auto emit = [&](const glm::mat4& m, float z, bool once_per_pixel) {
    if (scratch_.indices.empty()) return;
    // Indices in scratch_ count from 0, so base shifts them to where this mesh starts in the
    // shared vertex array. It has to be taken before the vertices are added.
    const uint32_t base = out.begin_mesh(once_per_pixel);
    for (const MeshVertex& v : scratch_.vertices) out.add_vertex(project(glm::vec3(m * glm::vec4(v.pos, z, 1))), v.color);
    for (size_t i = 0; i + 2 < scratch_.indices.size(); i += 3)
      out.add_triangle(base + scratch_.indices[i], base + scratch_.indices[i + 1], base + scratch_.indices[i + 2]);
  };

  for (const WorldDrawItem& it : items) {
    if (it.kind == kSprite) {
      const auto* s = static_cast<const SpriteRenderer*>(it.component);
      if (s->color.a <= 0) continue;
      const glm::mat4 m = s->transform().local_to_world();
      const glm::vec2 h = s->size * 0.5f;
      // The corner order is the one add_quad expects, and the uvs below follow it.
      const glm::vec2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
      glm::vec2 corners[4];
      for (int i = 0; i < 4; ++i) corners[i] = project(glm::vec3(m * glm::vec4(local[i], 0, 1)));
      const glm::vec2 flip(s->flip_x ? -1.0f : 1.0f, s->flip_y ? -1.0f : 1.0f);
      int kind = builtin_shape(s->sprite);
      if (kind < 0) {
        const TextureRef tex = textures.image(s->sprite);
        if (tex.id) {
          glm::vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
          // Mirrors about the texture's centre: with flip -1, 0 becomes (0 - 0.5) * -1 + 0.5 = 1.
          // The corners stay put, so the quad keeps its winding.
          for (glm::vec2& uv : uvs) uv = (uv - 0.5f) * flip + 0.5f;
          out.add_quad(corners, uvs, s->color, shape_params(ShapeKind::Image), tex.id);
          continue;
        }
        warn_once("sprite:" + s->sprite,
                  cat("Sprite '", s->sprite, "' is neither built in nor an image under sprites/; drawn as a rounded shape"));
        kind = static_cast<int>(ShapeKind::Rounded);
      }
      glm::vec2 uvs[4];
      // Built-in shapes take uvs in the sprite's own units measured from its centre, matching the
      // half sizes passed as shape parameters.
      for (int i = 0; i < 4; ++i) uvs[i] = local[i] * flip;
      const auto k = static_cast<ShapeKind>(kind);
      // A rounded sprite's radius is a fifth of its shorter side: 100 by 50 gives 10. A ring's
      // value is instead a fraction of its radius.
      const float param = k == ShapeKind::Rounded ? 0.2f * std::min(s->size.x, s->size.y) : (k == ShapeKind::Ring ? 0.22f : 0.0f);
      out.add_quad(corners, uvs, s->color, shape_params(k, h.x, h.y, param));
    } else if (it.kind == kLine) {
      const auto* l = static_cast<const LineRenderer*>(it.component);
      std::vector<glm::vec3>& pts3 = points3_;
      l->world_positions(pts3);
      if (pts3.empty()) continue;
      std::vector<glm::vec2>& pts = points_;
      pts.clear();
      // Drops z, because the stroke is built in the x-y plane; emit puts back a single z for the
      // whole line.
      for (const glm::vec3& p : pts3) pts.emplace_back(p);
      StrokeStyle st;
      st.start_width = l->start_width;
      st.end_width = l->end_width;
      st.gradient = &l->color_gradient;
      st.cap_vertices = l->cap_vertices;
      st.corner_vertices = l->corner_vertices;
      scratch_.clear();
      build_line_mesh(pts, st, scratch_);
      // The points are already in world space, hence the identity matrix. The first point's z is
      // used for the entire stroke.
      emit(glm::mat4(1), pts3.front().z, translucent(l->color_gradient, glm::vec4(1)));
    } else {
      const auto* v = static_cast<const VectorPicture*>(it.component);
      const glm::mat4 m = v->transform().local_to_world();
      for (const VectorShape& shape : v->shapes) {
        std::vector<glm::vec2>& outline = points_;
        outline.assign(shape.points.begin(), shape.points.end());
        // A circle's first point is its centre, not part of its outline, so the copied points are
        // replaced by a 72-sided polygon, one corner every 5 degrees.
        if (shape.kind == VectorShape::Circle) {
          const glm::vec2 c = shape.points.empty() ? glm::vec2(0) : shape.points[0];
          outline.clear();
          const int n = 72;
          for (int i = 0; i < n; ++i) {
            const float a = kTwoPi * static_cast<float>(i) / n;
            outline.push_back(c + shape.radius * glm::vec2(std::cos(a), std::sin(a)));
          }
        }
        const glm::vec4 fill = shape.fill * v->color;
        // The fill is emitted before the stroke so that the outline lies on top of it. Polylines
        // are open and are not filled.
        if (shape.kind != VectorShape::Polyline && fill.a > 0) {
          scratch_.clear();
          build_polygon_fill(outline, fill, scratch_);
          emit(m, 0, false);
        }
        const glm::vec4 stroke = shape.stroke * v->color;
        if (stroke.a > 0 && shape.stroke_width > 0) {
          StrokeStyle st;
          st.start_width = st.end_width = shape.stroke_width;
          st.tint = stroke;
          st.closed = shape.kind != VectorShape::Polyline;
          // A closed stroke has no ends, so caps matter only for polylines.
          st.cap_vertices = st.closed ? 0 : 6;
          scratch_.clear();
          build_line_mesh(outline, st, scratch_);
          // Overlapping triangles at the joins would show in a see-through stroke, so only those
          // ask for once-per-pixel blending.
          emit(m, 0, stroke.a < 0.999f);
        }
      }
    }
  }
}

void FrameCollector2D::add_ui(TextureSource& textures, DrawList& out) {
  ui_draw_order(ui_order_, canvases_);
  for (GameObject* g : ui_order_) {
    const UIRect* rect = g->get_component<UIRect>();
    const UIImage* img = g->get_component<UIImage>();
    const UIText* txt = g->get_component<UIText>();
    if ((!img || !img->enabled()) && (!txt || !txt->enabled())) continue;
    const Canvas* canvas = rect->canvas();
    // Turns the canvas's reference units into screen pixels; an element without a canvas uses 1.
    const float sf = canvas ? canvas->scale_factor() : 1.0f;
    const Rect sr = rect->screen_rect();
    const glm::vec2 scale = ui_compound_scale(*g);
    const float angle = roll_of(g->transform().rotation());

    // Press feedback and the disabled look come from the nearest button.
    glm::vec2 press_center(0);
    float press_scale = 1.0f;
    bool self_pressed = false, disabled = false;
    // The walk starts at the element itself and stops at the first button found, so a button
    // further out has no effect on what lies inside an inner one.
    for (GameObject* p = g; p; p = p->parent_object()) {
      const UIButton* b = p->get_component<UIButton>();
      if (!b) continue;
      if (!b->interactable) disabled = true;
      if (b->interactable && b->pressed()) {
        const UIRect* br = p->get_component<UIRect>();
        // The button's centre, not the element's, so a label or icon moves together with the
        // button's image.
        press_center = br ? br->screen_rect().center() : sr.center();
        press_scale = style_.press_scale;
        // Set only on the button's own object: its image darkens, while images on its children do
        // not.
        self_pressed = p == g;
      }
      break;
    }
    // Inside a mask (a scrolling list's viewport) only the visible part is drawn.
    const std::optional<Rect> clip = ui_clip_rect(*g);
    // An empty mask hides the element, so its textures are not even requested.
    if (clip && (clip->max.x <= clip->min.x || clip->max.y <= clip->min.y)) continue;
    // Every textured or shaped quad of this element goes through here. The corners and uvs are
    // copies because clip_quad may change both, and a false result means nothing is left to draw.
    auto quad = [&](Quad q, const glm::vec2 in_uvs[4], const glm::vec4& color, const glm::vec4& shape, uint32_t texture,
                    float extra) {
      glm::vec2 uvs[4] = {in_uvs[0], in_uvs[1], in_uvs[2], in_uvs[3]};
      if (clip && !clip_quad(q, uvs, *clip)) return;
      out.add_quad(q.corners, uvs, color, shape, texture, extra);
    };
    auto tint = [&](glm::vec4 c, bool darken) {
      if (darken) c = glm::vec4(glm::vec3(c) * style_.press_darken, c.a);
      // Moves the colour halfway to grey and fades it: opaque white becomes 0.81 grey with alpha
      // 0.7.
      if (disabled) c = glm::vec4(glm::mix(glm::vec3(c), glm::vec3(0.62f), 0.5f), c.a * 0.7f);
      return c;
    };

    if (img && img->enabled() && img->color.a > 0 && sr.size().x > 0 && sr.size().y > 0) {
      const Quad q = rect_quad(sr, rect->pivot, angle, press_center, press_scale);
      const glm::vec2 h = sr.size() * 0.5f;
      const glm::vec2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
      int kind = builtin_shape(img->sprite);
      TextureRef tex;
      if (kind < 0) {
        tex = textures.image(img->sprite);
        if (!tex.id) {
          warn_once("sprite:" + img->sprite, cat("Sprite '", img->sprite,
                                                 "' is neither built in nor an image under sprites/; drawn as a rounded shape"));
          kind = static_cast<int>(ShapeKind::Rounded);
        }
      }
      // Corners stay round under uneven scaling, so the smaller of the two scales is used.
      const float radius = img->corner_radius * sf * std::min(scale.x, scale.y);
      const auto k = static_cast<ShapeKind>(kind);
      const bool panel_shape = k == ShapeKind::Rounded || k == ShapeKind::Square || k == ShapeKind::Circle;
      // An image sprite leaves kind at -1, so only buttons with a built-in panel shape get a
      // shadow.
      if (g->get_component<UIButton>() && kind >= 0 && panel_shape && style_.shadow_alpha > 0) {
        const float blur = style_.shadow_blur * sf * scale.y;
        Rect shadow = sr;
        // The quad grows by the blur on all sides and is moved down by the offset. With blur 14
        // and offset 8 at scale 1, it reaches 22 pixels below the button but 6 above it.
        shadow.min -= glm::vec2(blur, blur + style_.shadow_offset * sf * scale.y);
        shadow.max += glm::vec2(blur, blur - style_.shadow_offset * sf * scale.y);
        const Quad sq = rect_quad(shadow, rect->pivot, angle, press_center, press_scale);
        const glm::vec2 sh = shadow.size() * 0.5f;
        // The uvs span the enlarged quad while the shape parameters keep the button's own half
        // sizes, which leaves the margin around the shape for the blur.
        const glm::vec2 suv[4] = {{-sh.x, -sh.y}, {sh.x, -sh.y}, {sh.x, sh.y}, {-sh.x, sh.y}};
        // The shadow is a rounded rectangle, so a circle is imitated with a radius of half its
        // shorter side.
        const float r = k == ShapeKind::Circle ? std::min(h.x, h.y) : (k == ShapeKind::Square ? 0.0f : radius);
        // Added before the image so that it lies underneath. It fades with the image's alpha and
        // halves when the button is disabled.
        quad(sq, suv, glm::vec4(0, 0, 0, style_.shadow_alpha * img->color.a * (disabled ? 0.5f : 1.0f)),
             shape_params(ShapeKind::Shadow, h.x, h.y, r), 0, blur);
      }
      const glm::vec4 color = tint(img->color, self_pressed);
      if (tex.id) {
        const glm::vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        quad(q, uvs, color, shape_params(ShapeKind::Image), tex.id, 0);
      } else {
        const float param = k == ShapeKind::Rounded ? radius : (k == ShapeKind::Ring ? 0.22f : 0.0f);
        quad(q, local, color, shape_params(k, h.x, h.y, param), 0, 0);
      }
    }

    if (txt && txt->enabled() && !txt->text.empty() && txt->color.a > 0) {
      const int px = std::max(4, static_cast<int>(std::lround(txt->font_size * sf)));
      // The lower limit keeps the division by sx below from being a division by zero.
      const float sx = std::max(scale.x, 1e-4f), sy = std::max(scale.y, 1e-4f);
      // The texture is stretched by sx when drawn, so the wrap width is divided by it first: a
      // 300-pixel box at scale 1.5 wraps at 200. The minimum is 1 because 0 would turn wrapping
      // off.
      const int wrap = std::max(1, static_cast<int>(std::lround(sr.size().x / sx)));
      const glm::vec4 color = tint(txt->color, false);
      TextureRef tex = textures.text(txt->text, px, txt->bold, wrap, txt->align);
      // A word that cannot break and is wider than its box (a long heading
      // in some language) is drawn smaller to fit, down to half its size.
      if (tex.id && tex.width > wrap) {
        // Shrinks in proportion: size 40 with a 250-pixel texture in a 200-pixel wrap gives 32. A
        // 500-pixel texture would need 16, but the limit holds it at 20.
        const int smaller = std::max(px / 2, static_cast<int>(static_cast<float>(px) * wrap / tex.width));
        if (smaller < px) {
          const TextureRef fitted = textures.text(txt->text, smaller, txt->bold, wrap, txt->align);
          // If the smaller text is not available, the first texture stays in use.
          if (fitted.id) tex = fitted;
        }
      }
      if (tex.id) {
        // The texture was rendered at unscaled size, so the element's scale is applied to its
        // pixel dimensions here.
        const glm::vec2 size(static_cast<float>(tex.width) * sx, static_cast<float>(tex.height) * sy);
        const glm::vec2 o = text_origin(sr, size, txt->align);
        const Quad q = rect_quad(Rect{o, o + size}, {0.5f, 0.5f}, angle, press_center, press_scale);
        const glm::vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        quad(q, uvs, color, shape_params(ShapeKind::Text), tex.id, 0);
      } else {
        // With no font texture, the same size and wrap width go to the built-in font, so line
        // breaks follow its own letter widths.
        const BitmapTextLayout layout = layout_bitmap_text(txt->text, static_cast<float>(px), static_cast<float>(wrap));
        const glm::vec2 size = layout.size * glm::vec2(sx, sy);
        const glm::vec2 o = text_origin(sr, size, txt->align);
        // Bitmap glyphs are not cut: a block outside the mask is left out whole.
        const bool outside = clip && (o.x + size.x <= clip->min.x || o.x >= clip->max.x || o.y + size.y <= clip->min.y ||
                                      o.y >= clip->max.y);
        if (!outside) draw_bitmap_text(out, layout, o, static_cast<float>(px), txt->align, color, sy);
      }
    }
  }
}

}  // namespace engine
