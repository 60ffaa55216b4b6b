/*
 * Picks the main camera, converts between screen pixels and world points, and works out gradient
 * colours and line points. The point conversions use the camera's position and rotation but not
 * its scale, in a camera frame whose +Z points forward. Cameras enter the render world when
 * enabled and leave it when disabled.
 */
#include "engine/render2d/render.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/render3d/render3d_texture.h"
#include "engine/render3d/render3d_world.h"

namespace engine {

Camera* Camera::main() {
  Registry& reg = Engine::current().objects();
  // The first enabled camera tagged "MainCamera" in scene order, else the
  // first enabled one.
  Camera* main = nullptr;
  Camera* any = nullptr;
  // Scene order is compared explicitly, so the order in which the registry visits the cameras does
  // not matter.
  reg.each_enabled<Camera>([&](Camera* c) {
    if (!any || reg.scene_order_less(c, any)) any = c;
    if (c->game_object().tag == "MainCamera" && (!main || reg.scene_order_less(c, main))) main = c;
  });
  return main ? main : any;
}

void Camera::on_enable() { render_world().add(*this); }
void Camera::on_disable() { render_world().remove(*this); }

float Camera::aspect() const {
  if (target_texture) return target_texture->aspect();
  const Input& in = Engine::current().input();
  return in.screen_height() > 0 ? static_cast<float>(in.screen_width()) / static_cast<float>(in.screen_height()) : 1.0f;
}

glm::mat4 Camera::view_matrix() const {
  // The camera looks along its +Z; GL-style view space looks along -Z, so z flips.
  const glm::mat4 world = glm::translate(glm::mat4(1), transform().position()) * glm::mat4_cast(transform().rotation());
  return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(world);
}

glm::mat4 Camera::projection_matrix() const {
  const float a = aspect();
  if (orthographic)
    return glm::ortho(-orthographic_size * a, orthographic_size * a, -orthographic_size, orthographic_size, near_clip,
                      far_clip);
  return glm::perspective(field_of_view * 0.017453292f, a, near_clip, far_clip);
}

// In both modes s.z is the depth along the camera's forward axis, not the length of the ray. On an
// 800 x 600 screen without a target texture, pixel (800, 300) becomes ndc (1, 0); with an
// orthographic_size of 6 that lies 8 units to the camera's right.
glm::vec3 Camera::screen_to_world_point(const glm::vec3& s) const {
  const Input& in = Engine::current().input();
  const float w = static_cast<float>(std::max(1, in.screen_width()));
  const float h = static_cast<float>(std::max(1, in.screen_height()));
  const glm::vec2 ndc(s.x / w * 2 - 1, s.y / h * 2 - 1);
  if (orthographic) {
    const glm::vec3 local(ndc.x * orthographic_size * aspect(), ndc.y * orthographic_size, s.z);
    return transform().position() + transform().rotation() * local;
  }
  const float tan_half = std::tan(field_of_view * 0.5f * 0.017453292f);
  const glm::vec3 dir(ndc.x * tan_half * aspect(), ndc.y * tan_half, 1.0f);
  return transform().position() + transform().rotation() * (dir * s.z);
}

// The returned z is the signed depth. Behind a perspective camera it is negative and x and y come
// out mirrored, so callers must check z before using them.
glm::vec3 Camera::world_to_screen_point(const glm::vec3& p) const {
  const Input& in = Engine::current().input();
  const float w = static_cast<float>(in.screen_width());
  const float h = static_cast<float>(in.screen_height());
  const glm::vec3 local = glm::inverse(transform().rotation()) * (p - transform().position());
  glm::vec2 ndc;
  if (orthographic) {
    ndc = {local.x / (orthographic_size * aspect()), local.y / orthographic_size};
  } else {
    const float tan_half = std::tan(field_of_view * 0.5f * 0.017453292f);
    // A point in the camera's own plane would divide by zero; the division gets a tiny depth
    // instead, while the returned z stays 0.
    const float z = local.z == 0 ? 1e-6f : local.z;
    ndc = {local.x / (z * tan_half * aspect()), local.y / (z * tan_half)};
  }
  return {(ndc.x + 1) * 0.5f * w, (ndc.y + 1) * 0.5f * h, local.z};
}

glm::vec4 Gradient::evaluate(float t) const {
  if (keys.empty()) return glm::vec4(1);
  if (t <= keys.front().time) return keys.front().color;
  // With keys at 0.2 and 0.6, t = 0.3 gives u = 0.25. Two keys at the same time make a hard step:
  // t exactly there takes the first one's colour, and anything just beyond blends onward from the
  // second.
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const float span = keys[i].time - keys[i - 1].time;
      const float u = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
      return keys[i - 1].color + (keys[i].color - keys[i - 1].color) * u;
    }
  }
  return keys.back().color;
}

std::vector<glm::vec3> LineRenderer::world_positions() const {
  std::vector<glm::vec3> out;
  world_positions(out);
  return out;
}

void LineRenderer::world_positions(std::vector<glm::vec3>& out) const {
  if (use_world_space) {
    out.assign(positions.begin(), positions.end());
    return;
  }
  out.clear();
  out.reserve(positions.size());
  const glm::mat4 m = transform().local_to_world();
  // The fourth component of 1 makes the object's translation apply as well as its rotation and
  // scale.
  for (auto& p : positions) out.push_back(glm::vec3(m * glm::vec4(p, 1)));
}

}  // namespace engine
