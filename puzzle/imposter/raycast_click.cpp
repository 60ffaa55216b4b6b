#include "puzzle/imposter/raycast_click.h"

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render2d/render.h"
#include "puzzle/imposter/imposter_control.h"

namespace puzzle {

// Once per frame rather than per physics step: a frame may run no fixed step
// (a tap would be lost) or two (it would count twice).
void RaycastClick::update() {
  const engine::Input& in = engine::input();
  if (!in.pointer_down()) return;
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  const glm::vec3 p = cam->screen_to_world_point({in.pointer_position(), 0.0f});
  engine::RaycastHit2D hit = engine::Engine::current().physics2d().raycast({p.x, p.y}, {0.0f, -1.0f}, 0.1f);
  if (!hit) return;
  engine::GameObject& other = hit.collider->game_object();
  engine::log_info("Hit " + other.name);
  if (other.compare_tag("Imposter")) {
    engine::log_info("Click Imposter");
    if (ImposterControl* control = ImposterControl::Existing()) control->ClickImposter();
  }
}

}  // namespace puzzle
