// The interface layer: canvases laid out from a reference resolution, rects,
// images, texts and buttons, and the event system that turns pointer presses
// into the selected element and button clicks. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/tween.h"

namespace engine {

constexpr int kUILayer = 5;

// Root of an interface tree. Its children's rects are in reference pixels.
class Canvas : public Behaviour<Canvas> {
 public:
  glm::vec2 reference_resolution{1080, 1920};
  // 0: scale with the width, 1: with the height, between: blended (log scale).
  float match_width_or_height = 0.0f;
  int sort_order = 0;

  // Screen pixels per reference pixel for the current screen.
  float scale_factor() const;
  // The canvas size in reference pixels for the current screen.
  glm::vec2 size() const;
};

// Screen strips that a view over the game keeps for itself, in screen
// pixels: an advert banner reserves the bottom while it shows. Rects with
// keep_clear_of_insets read them at layout time.
struct ScreenInsets {
  float bottom = 0;
};
// The current engine's insets.
ScreenInsets& screen_insets();

struct Rect {
  glm::vec2 min{0}, max{0};
  bool contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  glm::vec2 size() const { return max - min; }
};

// Placement inside the parent rect (or the canvas). Pixels are reference
// pixels, y up. anchor and pivot are fractions of the parent / own size.
class UIRect : public Behaviour<UIRect> {
 public:
  glm::vec2 anchor{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchored_position{0.0f};
  glm::vec2 size{100.0f, 100.0f};
  // Stretch to the parent rect instead of using size.
  bool stretch = false;
  // With stretch: leave out the screen strips that ScreenInsets reserve, so
  // the controls laid out inside stay clear of a banner drawn there.
  bool keep_clear_of_insets = false;

  // Rect in canvas reference pixels (scaled by the object's local scale,
  // compounded up the tree, about the pivot).
  Rect canvas_rect() const;
  // Rect in screen pixels, origin bottom left.
  Rect screen_rect() const;
  Canvas* canvas() const;
};

// Shows its descendants only inside its own rect (a scrolling list's
// viewport): what lies outside is cut off when drawn and takes no presses.
class UIRectMask : public Behaviour<UIRectMask> {};

// The screen rect that the masks above `g` leave visible (their
// intersection), or nothing when no mask is above it.
std::optional<Rect> ui_clip_rect(const GameObject& g);

class UIImage : public Behaviour<UIImage>, public Tintable {
 public:
  std::string sprite = "rounded";  // see SpriteRenderer::sprite
  glm::vec4 color{1.0f};
  float corner_radius = 24.0f;  // reference pixels, for "rounded"
  bool raycast_target = true;

  glm::vec4 tint() const override { return color; }
  void set_tint(const glm::vec4& c) override { color = c; }
};

enum class TextAlign { Left, Center, Right };

class UIText : public Behaviour<UIText>, public Tintable {
 public:
  std::string text;
  float font_size = 48.0f;  // reference pixels
  glm::vec4 color{0.2f, 0.2f, 0.25f, 1.0f};
  TextAlign align = TextAlign::Center;
  bool bold = false;

  glm::vec4 tint() const override { return color; }
  void set_tint(const glm::vec4& c) override { color = c; }
};

class UIButton : public Behaviour<UIButton> {
 public:
  bool interactable = true;
  std::vector<std::function<void()>> on_click;

  void add_listener(std::function<void()> fn) { on_click.push_back(std::move(fn)); }
  void remove_all_listeners() { on_click.clear(); }
  bool pressed() const;
  // Runs the listeners as a tap would.
  void click();
};

// Which element the pointer pressed, and the clicks it makes. Part of the engine.
class EventSystem {
 public:
  // Called by the frame loop after input.
  void process();
  // The element pressed last (kept after release, as a selection).
  GameObject* current_selected() const { return selected_.get(); }
  void set_selected(GameObject* g) { selected_ = g; }
  bool pointer_over_ui() const;
  GameObject* pressed() const { return pressed_.get(); }
  // The top-most raycast target under a screen point, or nullptr.
  GameObject* hit_test(glm::vec2 screen) const;
  void reset() {
    selected_.reset();
    pressed_.reset();
  }
  // Forgets the press in progress, so its release clicks nothing (a drag
  // that turned out to scroll a list).
  void cancel_press() { pressed_.reset(); }

 private:
  Ref<GameObject> selected_;
  Ref<GameObject> pressed_;
};

// Every active UI element under canvases, in drawing order (back to front).
std::vector<GameObject*> ui_draw_order();
// The same into `out`, with `canvases` as its scratch (both reused).
void ui_draw_order(std::vector<GameObject*>& out, std::vector<Canvas*>& canvases);

}  // namespace engine
