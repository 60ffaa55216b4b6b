// Render data of the world: the camera, sprites, lines with colour gradients
// and vector pictures. Components only hold what to draw; a backend draws it
// in sorting order. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/tween.h"

namespace engine {

class RenderTexture;

// What a camera clears before it draws the 3D world: the whole target to
// its background colour, only the depth (draws over the camera before it),
// or nothing.
enum class CameraClearFlags { SolidColor, Depth, Nothing };

// The world camera. Orthographic: `orthographic_size` is half the view height
// in world units; the width follows the screen's aspect.
class Camera : public Behaviour<Camera> {
 public:
  bool orthographic = true;
  float orthographic_size = 5.0f;
  float field_of_view = 60.0f;  // degrees, vertical, when perspective
  float near_clip = 0.3f;
  float far_clip = 1000.0f;
  glm::vec4 background{0.96f, 0.93f, 0.87f, 1.0f};
  int depth = 0;
  CameraClearFlags clear_flags = CameraClearFlags::SolidColor;
  // Draws the 3D world into this texture instead of the screen (the minimap).
  std::shared_ptr<RenderTexture> target_texture;
  // Layers of objects this camera draws in 3D (bit n: GameObject::layer n).
  unsigned culling_mask = ~0u;

  // The first enabled camera tagged "MainCamera", else any enabled camera.
  static Camera* main();
  // Of the target texture when there is one, else of the screen.
  float aspect() const;
  // Screen pixels (origin bottom left) -> world point on the camera's z plane
  // (orthographic), or at distance screen.z along the view ray (perspective).
  glm::vec3 screen_to_world_point(const glm::vec3& screen) const;
  glm::vec3 world_to_screen_point(const glm::vec3& world) const;
  glm::mat4 view_matrix() const;
  glm::mat4 projection_matrix() const;

  // Listed in the 3D render table while enabled (a frame never searches for cameras).
  void on_enable() override;
  void on_disable() override;
};

class SpriteRenderer : public Behaviour<SpriteRenderer>, public Tintable {
 public:
  // A named picture: an image under assets/sprites/ or a built-in shape
  // ("square", "circle", "rounded", "ring", "star", "gem", "pen", "eraser").
  std::string sprite = "square";
  glm::vec4 color{1.0f};
  glm::vec2 size{1.0f};  // world units before the object's scale
  int sorting_order = 0;
  bool flip_x = false, flip_y = false;

  glm::vec4 tint() const override { return color; }
  void set_tint(const glm::vec4& c) override { color = c; }
};

struct GradientKey {
  float time = 0;  // 0..1 along the line
  glm::vec4 color{1.0f};
};

// Colour along a line: keys sorted by time, blended linearly.
struct Gradient {
  std::vector<GradientKey> keys{{0, glm::vec4(1)}, {1, glm::vec4(1)}};
  glm::vec4 evaluate(float t) const;
};

class LineRenderer : public Behaviour<LineRenderer> {
 public:
  std::vector<glm::vec3> positions;
  float start_width = 0.1f;  // world units
  float end_width = 0.1f;
  Gradient color_gradient;
  int sorting_order = 0;
  bool use_world_space = true;
  int cap_vertices = 6;     // round caps
  int corner_vertices = 4;  // round joins

  int position_count() const { return static_cast<int>(positions.size()); }
  void set_position_count(int n) { positions.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
  void set_position(int i, const glm::vec3& p) {
    if (i >= 0 && i < position_count()) positions[static_cast<size_t>(i)] = p;
  }
  // World-space points, whatever use_world_space says.
  std::vector<glm::vec3> world_positions() const;
  // The same into `out` (its room is reused).
  void world_positions(std::vector<glm::vec3>& out) const;
};

struct VectorShape {
  enum Kind { Polygon, Polyline, Circle };
  Kind kind = Polygon;
  std::vector<glm::vec2> points;  // local units; Circle: points[0] is the centre
  float radius = 0;               // Circle
  glm::vec4 fill{0.0f};           // alpha 0: no fill
  glm::vec4 stroke{0.0f};         // alpha 0: no outline
  float stroke_width = 0.05f;
};

// A picture drawn from shapes (the level pictures).
class VectorPicture : public Behaviour<VectorPicture>, public Tintable {
 public:
  std::vector<VectorShape> shapes;
  glm::vec4 color{1.0f};  // multiplies every shape
  int sorting_order = 0;

  glm::vec4 tint() const override { return color; }
  void set_tint(const glm::vec4& c) override { color = c; }
};

}  // namespace engine
