#include "game/free_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics3d/physics3d.h"

namespace game {

void FreeCamera::SetPose(const glm::vec3& position, float yawDegrees, float pitchDegrees) {
  yaw = yawDegrees;
  pitch = std::clamp(pitchDegrees, -85.0f, 89.0f);
  transform().set_position(position);
  transform().set_euler_angles(glm::vec3(pitch, yaw, 0.0f));
}

void FreeCamera::update() {
  engine::Input& in = engine::input();
  const float dt = engine::time().unscaled_delta_time();

  if (in.pointer_down()) {
    dragging_ = true;
    lastPointer_ = in.pointer_position();
  }
  if (dragging_ && in.pointer_held()) {
    const glm::vec2 p = in.pointer_position();
    const glm::vec2 d = p - lastPointer_;
    lastPointer_ = p;
    yaw += d.x * lookDegreesPerPixel;
    // Screen y grows upward: dragging up looks up.
    pitch = std::clamp(pitch - d.y * lookDegreesPerPixel, -85.0f, 89.0f);
  }
  if (in.pointer_up() || !in.pointer_held()) dragging_ = false;

  glm::vec3 pos = transform().position();
  // Higher up the city is bigger on screen: move faster to keep the pace.
  const float speed = moveSpeed * std::max(1.0f, pos.y / 8.0f);
  const float yawRad = glm::radians(yaw);
  const glm::vec3 forward(std::sin(yawRad), 0.0f, std::cos(yawRad));
  const glm::vec3 right(std::cos(yawRad), 0.0f, -std::sin(yawRad));
  pos += (forward * in.axis_raw("Vertical") + right * in.axis_raw("Horizontal")) * speed * dt;
  float climb = 0.0f;
  if (in.key_held("e") || in.key_held("page up")) climb += 1.0f;
  if (in.key_held("q") || in.key_held("page down")) climb -= 1.0f;
  // The same growth with height as the keys, so a notch feels alike low and high.
  const float scale = std::max(1.0f, pos.y / 20.0f);
  const float rise = (climb * climbSpeed * dt + in.scroll_delta() * climbPerNotch) * scale;
  pos.y = std::clamp(pos.y + rise, minHeight, maxHeight);
  SetPose(pos, yaw, pitch);
}

void StandInRider::fixed_update() {
  const float dt = engine::time().fixed_delta_time();
  glm::vec3 p = transform().position();
  if (FreeCamera* cam = camera.get(); cam && (!parked || !onStreet_)) {
    const glm::vec3 c = cam->transform().position();
    // Under the camera while it is near the street; left where it was when the
    // camera flies high. Parked, it stays where the camera first came down.
    if (c.y < 12.0f) {
      p = glm::vec3(c.x, 0.15f, c.z);
      onStreet_ = true;
    }
  }
  if (auto* rb = get_component<engine::Rigidbody>())
    rb->move_position(p);
  else
    transform().set_position(p);
  velocity_ = placed_ && dt > 0 ? (p - last_) / dt : glm::vec3(0.0f);
  last_ = p;
  placed_ = true;
}

}  // namespace game
