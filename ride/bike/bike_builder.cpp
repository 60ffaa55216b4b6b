/*
 * Assembles each bike as a tree of objects under one rigid body and hands the pieces to its
 * controller by reference. Colliders hang on the bike object's direct children, while the visible
 * parts hang on a tilt pivot, so the pivot can lean the picture without moving what the physics
 * touches. The ride bike also gets its own UI and a camera rig; the wheel bike gets four wheel
 * colliders sorted into two axles.
 */
#include "ride/bike/bike_builder.h"

#include "engine/engine.h"
#include "engine/physics3d.h"
#include "engine/ui.h"
#include "ride/bike/bike_collider.h"
#include "ride/bike/bike_controller.h"
#include "ride/bike/tire_skid.h"
#include "ride/camera/camera_rig.h"
#include "ride/rider/player_controller.h"
#include "ride/rider/rider_animator.h"

using engine::GameObject;

namespace ride {

namespace {

// Frame and wheels, in metres: wheel radius 0.35, wheel base 1.1.
constexpr float kWheelRadius = 0.35f;
// Half the wheel base: the wheels sit at z = +0.55 and -0.55, 1.1 apart.
constexpr float kAxle = 0.55f;

GameObject* part(const char* name, GameObject* parent, glm::vec3 local = glm::vec3(0), bool active = true) {
  GameObject* g = engine::create_object(name, parent);
  g->transform().set_local_position(local);
  g->set_active(active);
  return g;
}

}  // namespace

PlayerController* BuildRideBike(const glm::vec3& position) {
  GameObject* bike = engine::create_object("Bike");
  bike->tag = "Player";
  bike->transform().set_position(position);
  // Light, with drag: full momentum in force mode cruises at about 14 m/s.
  auto* rb = bike->add_component<engine::Rigidbody>();
  rb->mass = 1;
  rb->drag = 0.14f;
  rb->angular_drag = 2;
  // Low, between the wheels: the bike pitches over the ramp lip, not backwards.
  rb->set_center_of_mass({0, 0.45f, 0});
  // The wheels grip sideways and roll freely forwards.
  for (float z : {kAxle, -kAxle}) {
    // Centred one radius up, the sphere touches the ground exactly at the height of the bike's
    // origin: 0.35 - 0.35 = 0.
    GameObject* w = part(z > 0 ? "FrontWheelCollider" : "RearWheelCollider", bike, {0, kWheelRadius, z});
    auto* s = w->add_component<engine::SphereCollider>();
    s->radius = kWheelRadius;
    s->material.friction = 0.8f;
    s->material.friction_scale = {1, 1, 0};
  }
  GameObject* frame = part("Frame", bike, {0, 0.8f, 0});
  frame->add_component<engine::BoxCollider>()->size = {0.15f, 0.45f, 1.0f};
  // Slides a stuck bike free: a slippery skid plate under the frame.
  GameObject* unstuck = part("UnstuckCollider", bike, {0, 0.3f, 0}, false);
  auto* plate = unstuck->add_component<engine::BoxCollider>();
  // The plate spans heights 0.25 to 0.35, clear of flat ground, and reaches 0.7 each way, past the
  // axles at 0.55 but short of the tyre edge at 0.9.
  plate->size = {0.5f, 0.1f, 1.4f};
  plate->material.friction = 0;

  auto* pc = bike->add_component<PlayerController>();
  pc->_rb = rb;
  pc->maxSteeringAngle = 60;
  // The same point as the centre of mass, so a force applied here pushes the body without spinning
  // it.
  pc->forcePoint = part("ForcePoint", bike, {0, 0.45f, 0});
  // Probes just ahead of and behind the wheels, looking down (+90 pitch).
  GameObject* fp = part("FrontWheelCastPoint", bike, {0, 0.1f, kAxle + kWheelRadius + 0.05f});
  // 0.55 + 0.35 + 0.05 puts the probe at z = 0.95, 5 cm beyond the tyre's edge, so a ray straight
  // down starts outside the wheel sphere.
  fp->transform().set_local_euler_angles({90, 0, 0});
  GameObject* bp = part("BackWheelCastPoint", bike, {0, 0.1f, -kAxle - kWheelRadius - 0.05f});
  bp->transform().set_local_euler_angles({90, 0, 0});
  pc->frontWheelCastPoint = fp;
  pc->backWheelCastPoint = bp;

  GameObject* tilt = part("VehicleTiltNull", bike);
  pc->vehicleTiltNull = tilt;
  pc->visualFrontWheel = part("VisualFrontWheel", tilt, {0, kWheelRadius, kAxle});
  pc->visualBackWheel = part("VisualBackWheel", tilt, {0, kWheelRadius, -kAxle});
  // The pedals hang on the cranks at opposite ends, 0.17 above and below the axis, so turning the
  // cranks carries both round.
  GameObject* cranks = part("Cranks", tilt, {0, 0.35f, 0});
  pc->cranks = cranks;
  pc->pedalPlatformA = part("PedalA", cranks, {0.1f, 0.17f, 0});
  pc->pedalPlatformB = part("PedalB", cranks, {-0.1f, -0.17f, 0});
  pc->handlebarRotation = part("Handlebar", tilt, {0, 1.05f, kAxle - 0.1f});
  pc->kickStand = part("KickStand", tilt, {0.1f, 0.2f, -0.2f}, false);
  pc->kickstandLeg = part("KickstandLeg", tilt, {0.1f, 0.3f, -0.3f});
  GameObject* skid = part("RearSkidMark", tilt, {0, 0.02f, -kAxle}, false);
  auto* trail = skid->add_component<TrailEffect>();
  skid->add_component<TireSkid>()->trail = trail;
  pc->rearSkidMark = skid;
  pc->unstuckCollider = unstuck;
  pc->breakIndicator = part("BreakIndicator", tilt, {0, 0.9f, -0.6f}, false);

  GameObject* ui = part("RideUI", bike);
  pc->breakUIObject = part("BreakUI", ui, {}, false);
  GameObject* slider = part("Slider", ui);
  pc->sliderGraphic = part("SliderKnob", slider, {0.5f, 0, 0});
  pc->powerBar = part("PowerBar", ui);
  pc->powerBarB = part("PowerBarB", ui);
  pc->fullPowerBar = part("FullPowerBar", ui, {}, false);
  pc->suggestInstructions = part("SuggestInstructions", ui, {}, false);
  pc->settingsMenu = part("SettingsMenu", ui, {}, false);
  pc->speedText = part("SpeedText", ui)->add_component<engine::UIText>();
  pc->kmText = part("KmText", ui)->add_component<engine::UIText>();
  pc->statusText = part("StatusText", ui)->add_component<engine::UIText>();
  pc->_avatarAnim = part("Avatar", tilt, {0, 0.9f, 0})->add_component<RiderAnimator>();

  // A root object, not a child of the bike, so the rig does not inherit its pitch and roll;
  // followTarget is the link.
  GameObject* rig = engine::create_object("CameraRig");
  auto* cam = rig->add_component<CameraRig>();
  cam->followTarget = bike;
  pc->camRig = cam;
  bike->add_component<BikeCollider>();
  return pc;
}

BikeController* BuildWheelBike(const glm::vec3& position) {
  GameObject* bike = engine::create_object("WheelBike");
  // The wheels sit at local height 0, so 0.4 up leaves 0.05 between their 0.35 radius and the
  // given height, less than the 0.15 of suspension distance.
  bike->transform().set_position(position + glm::vec3(0, 0.4f, 0));
  auto* rb = bike->add_component<engine::Rigidbody>();
  rb->mass = 60;
  rb->set_center_of_mass({0, -0.3f, 0});
  part("Frame", bike, {0, 0.3f, 0})->add_component<engine::BoxCollider>()->size = {0.3f, 0.5f, 1.2f};
  auto* bc = bike->add_component<BikeController>();
  bc->_rb = rb;
  for (bool front : {true, false}) {
    AxleInfoDual axle;
    const float z = front ? kAxle : -kAxle;
    for (float x : {-0.12f, 0.12f}) {
      GameObject* w = part(front ? "FrontWheel" : "RearWheel", bike, {x, 0, z});
      auto* wc = w->add_component<engine::WheelCollider>();
      wc->radius = kWheelRadius;
      wc->suspension_distance = 0.15f;
      (x < 0 ? axle.leftWheel : axle.rightWheel) = wc;
    }
    // The front axle steers and the rear one drives; BikeController brakes an axle only if one of
    // these flags is set.
    axle.steering = front;
    axle.motor = !front;
    bc->axleInfos.push_back(axle);
  }
  GameObject* tilt = part("VehicleTiltNull", bike);
  bc->vehicleTiltNull = tilt;
  // BikeController writes the wheel colliders' world poses into these two, then reads their angles
  // back for the visible wheels.
  bc->frontWheel = part("FrontWheelPose", bike);
  bc->rearWheel = part("RearWheelPose", bike);
  bc->visualFrontWheel = part("VisualFrontWheel", tilt, {0, 0, kAxle});
  bc->visualBackWheel = part("VisualBackWheel", tilt, {0, 0, -kAxle});
  bc->cranks = part("Cranks", tilt);
  bc->pedalPlatformA = part("PedalA", bc->cranks.get());
  bc->pedalPlatformB = part("PedalB", bc->cranks.get());
  bc->handlebarRotation = part("Handlebar", tilt, {0, 0.7f, kAxle - 0.1f});
  // Stand hidden, leg shown: the state for a moving bike, which BikeController swaps below speed
  // 1.
  bc->kickStand = part("KickStand", tilt, {}, false);
  bc->kickstandLeg = part("KickstandLeg", tilt);
  bc->breakIndicator = part("BreakIndicator", tilt, {}, false);
  bike->add_component<BikeCollider>();
  return bc;
}

}  // namespace ride
