// Text drawn in the 3D world: a line (or lines) of text built into a flat
// mesh of glyph cells in the object's xy plane, facing -z (towards a camera
// behind the object looking along +z), drawn unlit in `color`. The mesh is
// rebuilt when the text or its layout changes. Main thread only.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/render3d/render3d_material.h"
#include "engine/render3d/render3d_mesh.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class TextMesh : public Behaviour<TextMesh> {
 public:
  TextMesh() = default;
  TextMesh(const TextMesh& other);

  std::string text;
  glm::vec4 color{1.0f};
  // Height of a line in metres is character_size * font_size / 10.
  float character_size = 1.0f;
  int font_size = 10;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  float line_spacing = 1.0f;

  // The mesh for the current text (rebuilt when something changed), and the
  // material it draws with.
  const std::shared_ptr<Mesh>& mesh();
  const std::shared_ptr<Material>& material();

  void on_enable() override;
  void on_disable() override;

 private:
  friend class RenderWorld;
  int table_index_ = -1;
  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Material> material_;
  std::string built_text_;
  float built_size_ = -1;
  TextAnchor built_anchor_ = TextAnchor::MiddleCenter;
  float built_spacing_ = -1;
};

}  // namespace engine
