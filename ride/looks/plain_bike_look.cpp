/*
 * Builds a bike and rider out of coloured boxes, each a new child of one of the bike's parts, so
 * it moves with that part and needs no update code here. The parts must already be set on the bike
 * when DressPlainBike runs.
 */
#include "ride/looks/plain_bike_look.h"

#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/render3d.h"
#include "ride/rider/player_controller.h"
#include "ride/rider/rider_animator.h"

namespace ride {

namespace {

std::shared_ptr<engine::Material> Paint(const glm::vec4& colour) {
  auto m = std::make_shared<engine::Material>();
  m->set_color(colour);
  return m;
}

// A box of `size` at `local` under `parent`.
void Box(engine::GameObject* parent, const char* name, glm::vec3 local, glm::vec3 size,
         const std::shared_ptr<engine::Material>& paint) {
  // A bike part that is not set goes without its boxes.
  if (!parent) return;
  engine::GameObject* g = engine::create_object(name, parent);
  g->transform().set_local_position(local);
  g->add_component<engine::MeshFilter>()->shared_mesh = engine::Mesh::cube(size);
  g->add_component<engine::MeshRenderer>()->set_material(paint);
}

}  // namespace

// Each call adds new boxes without looking for earlier ones. Boxes of the same colour share one
// material.
void DressPlainBike(PlayerController& bike) {
  const auto tyre = Paint({0.08f, 0.08f, 0.09f, 1});
  const auto frame = Paint({0.90f, 0.25f, 0.18f, 1});
  const auto metal = Paint({0.75f, 0.76f, 0.78f, 1});
  const auto jacket = Paint({0.15f, 0.45f, 0.85f, 1});
  const auto skin = Paint({0.93f, 0.75f, 0.60f, 1});
  // The wheels turn about their x axis: a square tyre with a hub reads as a wheel.
  for (engine::GameObject* wheel : {bike.visualFrontWheel.get(), bike.visualBackWheel.get()}) {
    Box(wheel, "Tyre", {0, 0, 0}, {0.08f, 0.66f, 0.66f}, tyre);
    // The hub is 0.12 wide against the tyre's 0.08, so it shows on both sides.
    Box(wheel, "Hub", {0, 0, 0}, {0.12f, 0.14f, 0.14f}, metal);
  }
  engine::GameObject* tilt = bike.vehicleTiltNull.get();
  // The tube reaches 0.475 forward of its centre, just into the fork, whose back face is at 0.47.
  Box(tilt, "TopTube", {0, 0.75f, 0}, {0.07f, 0.07f, 0.95f}, frame);
  Box(tilt, "DownTube", {0, 0.55f, 0.15f}, {0.07f, 0.40f, 0.07f}, frame);
  Box(tilt, "Fork", {0, 0.6f, 0.5f}, {0.06f, 0.55f, 0.06f}, frame);
  Box(tilt, "Seat", {0, 0.95f, -0.35f}, {0.16f, 0.06f, 0.28f}, tyre);
  Box(bike.handlebarRotation.get(), "Bar", {0, 0, 0}, {0.6f, 0.05f, 0.05f}, metal);
  Box(bike.pedalPlatformA.get(), "Pedal", {0.06f, 0, 0}, {0.1f, 0.03f, 0.12f}, metal);
  Box(bike.pedalPlatformB.get(), "Pedal", {-0.06f, 0, 0}, {0.1f, 0.03f, 0.12f}, metal);
  // The rider, sat over the seat and leaning to the bars.
  if (bike._avatarAnim) {
    engine::GameObject* rider = &bike._avatarAnim->game_object();
    // The body's top is at 0.35 + 0.3 = 0.65 and the head starts at 0.68, leaving a thin gap.
    Box(rider, "Body", {0, 0.35f, -0.1f}, {0.36f, 0.6f, 0.26f}, jacket);
    Box(rider, "Head", {0, 0.8f, 0.0f}, {0.22f, 0.24f, 0.24f}, skin);
  }
}

}  // namespace ride
