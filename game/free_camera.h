// The free camera of the Ride scene until the rider exists: arrow keys or
// WASD move it over the ground, the mouse wheel, Q/E or Page Up/Page Down
// change its height, a drag turns it. A scene component on the camera's object; main thread.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "city/traffic/rider_view.h"
#include "engine/core/ref.h"

namespace game {

class FreeCamera : public engine::Behaviour<FreeCamera> {
 public:
  float moveSpeed = 14.0f;   // metres per second at street level; faster higher up
  float climbSpeed = 30.0f;  // metres per second
  float climbPerNotch = 3.0f;  // metres per wheel notch at street level; more higher up
  float lookDegreesPerPixel = 0.25f;
  float minHeight = 1.7f;  // eye height over the street
  float maxHeight = 900.0f;
  float yaw = 0.0f;    // degrees, positive turns right
  float pitch = 0.0f;  // degrees, positive looks down

  void update() override;
  // Places the camera and turns it (both angles in degrees).
  void SetPose(const glm::vec3& position, float yawDegrees, float pitchDegrees);

 private:
  bool dragging_ = false;
  glm::vec2 lastPointer_{0.0f};
};

// The rider until the ride's own exists: a kinematic body tagged "Player"
// that the traffic sees, stops for and honks at. It stands on the street
// under the free camera and moves with it, unless parked where it is.
class StandInRider : public engine::Behaviour<StandInRider>, public city::RiderView {
 public:
  engine::Ref<FreeCamera> camera;
  bool parked = false;

  void fixed_update() override;
  glm::vec3 RiderPosition() const override { return transform().position(); }
  glm::vec3 RiderVelocity() const override { return velocity_; }
  bool FreezeControls() const override { return false; }

 private:
  glm::vec3 last_{0.0f};
  glm::vec3 velocity_{0.0f};
  bool placed_ = false;
  bool onStreet_ = false;
};

}  // namespace game
