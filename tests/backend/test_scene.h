// A small puzzle-like scene for the front end's tests: a camera, a vector
// picture, a drawn line, the built-in sprites and a canvas with labels and
// buttons laid out from the 1080 x 1920 reference.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/render2d/render.h"
#include "engine/ui/ui.h"

namespace backendtest {

// Colours the checks look for.
inline const glm::vec4 kBackground{0.96f, 0.93f, 0.87f, 1.0f};
inline const glm::vec4 kLabel{0.16f, 0.20f, 0.33f, 1.0f};
inline const glm::vec4 kPen{0.90f, 0.20f, 0.25f, 1.0f};
inline const glm::vec4 kButton{0.27f, 0.68f, 0.45f, 1.0f};

struct TestScene {
  engine::Camera* camera = nullptr;
  engine::LineRenderer* line = nullptr;
  engine::VectorPicture* picture = nullptr;
  engine::UIText* level_label = nullptr;
  engine::UIButton* next_button = nullptr;
  engine::UIText* gem_count = nullptr;
  int next_clicks = 0;
};

// Builds the scene in the current engine; `scene` must outlive it (button
// listeners count into it).
void build_test_scene(TestScene& scene);

}  // namespace backendtest
