/*
 * Builds and takes apart rotations, and steps or blends numbers, angles, vectors and quaternions
 * from one value towards another. Angles are degrees at the interface and become radians only
 * around the trigonometric calls. euler_to_quat and quat_to_euler rely on one axis order, so
 * changing it in one means changing it in the other. The angle helpers stack up: repeat feeds
 * delta_angle, which feeds lerp_angle and move_towards_angle. The functions keep no state.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The axis may have any length except zero, which cannot be normalized.
glm::quat angle_axis(float degrees, const glm::vec3& axis) {
  return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

glm::quat euler_to_quat(const glm::vec3& d) {
  const glm::quat qx = angle_axis(d.x, {1, 0, 0});
  const glm::quat qy = angle_axis(d.y, {0, 1, 0});
  const glm::quat qz = angle_axis(d.z, {0, 0, 1});
  return qy * qx * qz;
}

static float wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative angle can round up in the step above: -0.000001 + 360 is exactly 360 in float,
  // and has to read as 0.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

glm::vec3 quat_to_euler(const glm::quat& qin) {
  // R = Ry * Rx * Rz; read the angles back from the rotation matrix.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qin));
  // m[col][row]
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put all of the yaw/roll into yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    // At a pitch of 90 the matrix holds only yaw minus roll, so (90, 30, 10) reads back as (90,
    // 20, 0), the same rotation.
    z = 0;
  }
  return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

glm::quat look_rotation(const glm::vec3& forward, const glm::vec3& up) {
  const float len = glm::length(forward);
  if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
  glm::vec3 z = forward / len;
  glm::vec3 x = glm::cross(up, z);
  if (glm::length(x) < 1e-6f) {
    // Forward parallel to up: pick any perpendicular right axis.
    x = glm::cross(glm::vec3(0, 0, 1), z);
    // Reached when forward itself lies along Z, where the cross product above vanishes too.
    if (glm::length(x) < 1e-6f) x = glm::cross(glm::vec3(1, 0, 0), z);
  }
  x = glm::normalize(x);
  const glm::vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

float angle(const glm::vec3& from, const glm::vec3& to) {
  const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0;
  // Rounding can push the cosine just past 1, where acos gives NaN; hence the clamp.
  return std::acos(std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float signed_angle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
  const float a = angle(from, to);
  const float s = glm::dot(axis, glm::cross(from, to));
  return s < 0 ? -a : a;
}

// q and -q are the same rotation, so the sign of the dot product is dropped. Rotations less than
// about 0.16 degrees apart count as equal, and rotate_towards then lands on its target.
float angle_between(const glm::quat& a, const glm::quat& b) {
  const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
  return d > 0.999999f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float lerp_unclamped(float a, float b, float t) { return a + (b - a) * t; }
float inverse_lerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }

float repeat(float t, float length) {
  if (length == 0) return 0;
  return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Folds a sawtooth of twice the length: with length 3, t = 4 gives 3 - |4 - 3| = 2, on the way
// back down.
float ping_pong(float t, float length) {
  t = repeat(t, length * 2);
  return length - std::fabs(t - length);
}

// From 350 to 10 the raw difference -340 wraps to 20; from 10 to 350, 340 becomes -20.
float delta_angle(float current, float target) {
  float d = repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float lerp_angle(float a, float b, float t) { return a + delta_angle(a, b) * clamp01(t); }

float move_towards(float current, float target, float max_delta) {
  if (std::fabs(target - current) <= max_delta) return target;
  return current + (target > current ? max_delta : -max_delta);
}

// Within reach it returns target as given; otherwise the result continues from current and may
// leave 0..360: from 358 towards 10 by 5 gives 363.
float move_towards_angle(float current, float target, float max_delta) {
  const float d = delta_angle(current, target);
  if (-max_delta < d && d < max_delta) return target;
  return move_towards(current, current + d, max_delta);
}

glm::vec3 move_towards(const glm::vec3& current, const glm::vec3& target, float max_distance) {
  const glm::vec3 d = target - current;
  const float len = glm::length(d);
  if (len <= max_distance || len == 0.0f) return target;
  return current + d / len * max_distance;
}

glm::quat rotate_towards(const glm::quat& from, const glm::quat& to, float max_degrees) {
  const float a = angle_between(from, to);
  if (a == 0.0f) return to;
  return glm::slerp(from, to, std::min(1.0f, max_degrees / a));
}

glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * clamp01(t); }
glm::quat slerp(const glm::quat& a, const glm::quat& b, float t) { return glm::slerp(a, b, clamp01(t)); }

// The share of the gap closed in dt: about 0.63 when dt equals tau. What remains multiplies from
// step to step, so two half steps equal one whole step. A tau of zero or less jumps straight to
// the target.
static float ease_fraction(float tau, float dt) { return tau <= 0 ? 1.0f : 1.0f - std::exp(-dt / tau); }

float ease_towards(float current, float target, float tau, float dt) {
  return current + (target - current) * ease_fraction(tau, dt);
}
glm::vec3 ease_towards(const glm::vec3& current, const glm::vec3& target, float tau, float dt) {
  return current + (target - current) * ease_fraction(tau, dt);
}
glm::quat ease_towards(const glm::quat& current, const glm::quat& target, float tau, float dt) {
  return glm::slerp(current, target, ease_fraction(tau, dt));
}

}  // namespace engine
