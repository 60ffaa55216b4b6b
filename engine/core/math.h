// Vector math on GLM with the game's conventions. Euler angles are degrees,
// applied Z (roll), then X (pitch), then Y (yaw): q = qy * qx * qz. +Y is up,
// +Z forward, +X right; a positive yaw turns forward towards right and a
// positive pitch turns forward downwards. Reported angles lie in [0, 360).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29577951308232f;

glm::quat euler_to_quat(const glm::vec3& degrees);
glm::vec3 quat_to_euler(const glm::quat& q);
// Rotation whose +Z points along forward and whose +Y lies towards up.
glm::quat look_rotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});
glm::quat angle_axis(float degrees, const glm::vec3& axis);
// Unsigned angle in degrees between two vectors.
float angle(const glm::vec3& from, const glm::vec3& to);
// Angle in degrees from `from` to `to`, signed by the rotation about `axis`.
float signed_angle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
float angle_between(const glm::quat& a, const glm::quat& b);

float clamp(float v, float lo, float hi);
int clamp(int v, int lo, int hi);
float clamp01(float v);
float lerp(float a, float b, float t);            // t clamped to [0, 1]
float lerp_unclamped(float a, float b, float t);
float inverse_lerp(float a, float b, float v);
// Shortest signed difference between two angles in degrees, in (-180, 180].
float delta_angle(float current, float target);
float lerp_angle(float a, float b, float t);
float move_towards(float current, float target, float max_delta);
float move_towards_angle(float current, float target, float max_delta);
glm::vec3 move_towards(const glm::vec3& current, const glm::vec3& target, float max_distance);
glm::quat rotate_towards(const glm::quat& from, const glm::quat& to, float max_degrees);
// Wraps t into [0, length).
float repeat(float t, float length);
float ping_pong(float t, float length);
glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t);
glm::quat slerp(const glm::quat& a, const glm::quat& b, float t);
// Eases `current` towards `target` with time constant `tau` seconds over dt:
// the frame-rate independent form of "move a fraction of the way each frame".
float ease_towards(float current, float target, float tau, float dt);
glm::vec3 ease_towards(const glm::vec3& current, const glm::vec3& target, float tau, float dt);
glm::quat ease_towards(const glm::quat& current, const glm::quat& target, float tau, float dt);

}  // namespace engine
