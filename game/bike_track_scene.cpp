#include "game/bike_track_scene.h"

#include <string>

#include "engine/engine.h"
#include "engine/physics3d.h"
#include "engine/trace.h"
#include "ride/bike/bike_builder.h"
#include "ride/rider/player_controller.h"

namespace game {

namespace {

engine::GameObject* block(const std::string& name, glm::vec3 pos, glm::vec3 size, glm::vec3 euler = glm::vec3(0)) {
  engine::GameObject* g = engine::create_object(name);
  g->transform().set_position(pos);
  g->transform().set_euler_angles(euler);
  g->add_component<engine::BoxCollider>()->size = size;
  return g;
}

// One trace line per ride step (after the ride step of the same object).
class RideTraceWriter : public engine::Behaviour<RideTraceWriter> {
 public:
  void fixed_update() override {
    auto* pc = get_component<PlayerController>();
    if (!pc) return;
    Trace::Event("ride", {{"time", engine::time().fixed_time()},
                          {"momentum", pc->momentum},
                          {"moveSpeed", pc->moveSpeed},
                          {"turnValue", pc->turnValue},
                          {"frontWheelGrounded", pc->frontWheelGrounded},
                          {"rearWheelGrounded", pc->rearWheelGrounded},
                          {"pitch", pc->Pitch()},
                          {"crashed", pc->ragdollMode}});
  }
};

// The scripted ride of the docs: pedal 15 s (over the ramp), a hard right
// turn, then the brake, then quit.
class RideScript : public engine::Behaviour<RideScript> {
 public:
  void fixed_update() override {
    const double t = engine::time().fixed_time();
    engine::Input& in = engine::input();
    set(in, "up", t < 17);
    set(in, "right", t >= 15 && t < 17);
    set(in, "down", t >= 17 && t < 21);
    if (t >= 22) engine::Engine::current().app().quit();
  }

 private:
  void set(engine::Input& in, const char* key, bool down) {
    if (in.key_held(key) != down) in.feed_key(key, down);
  }
};

}  // namespace

void BuildBikeTrack() {
  using L = BikeTrackLayout;
  // Road slabs of 50 m: long flat boxes lose precision in ray tests.
  for (int i = 0; i < 24; ++i)
    for (float x : {0.0f, L::kWallLaneX}) block("Road", {x, -0.5f, -50.0f + i * 50 + 25}, {20, 1, 50});
  block("Kerb", {0, 0.06f, L::kKerbZ}, {20, 0.12f, 0.3f});
  // A 12 m ramp rising at 12 degrees, its far edge 2.5 m up.
  block("Ramp", {0, 1.25f - 0.5f, L::kRampZ + 6}, {4, 1, 12.3f}, {-12, 0, 0});
  block("Wall", {L::kWallLaneX, 2, L::kWallZ}, {20, 4, 1});
}

void BuildBikeTrackScene(engine::Engine& engine) {
  BuildBikeTrack();
  PlayerController* pc = BuildRideBike({0, 0, 0});
  pc->useRigidbodyForce = true;
  if (engine.settings().get_bool("ride.trace")) pc->game_object().add_component<RideTraceWriter>();
  if (engine.settings().get_bool("ride.script")) pc->game_object().add_component<RideScript>();
}

}  // namespace game
