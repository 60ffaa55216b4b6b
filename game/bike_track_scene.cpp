#include "game/bike_track_scene.h"

#include <string>

#include <map>
#include <memory>

#include "engine/engine.h"
#include "engine/physics3d.h"
#include "engine/render3d.h"
#include "engine/trace.h"
#include "engine/ui.h"
#include "game/gameplay_widgets.h"
#include "ride/bike/bike_builder.h"
#include "ride/camera/chase_camera.h"
#include "ride/looks/plain_bike_look.h"
#include "ride/rider/player_controller.h"

namespace game {

namespace {

std::shared_ptr<engine::Material> Paint(const glm::vec4& colour) {
  auto m = std::make_shared<engine::Material>();
  m->set_color(colour);
  return m;
}

// The track's paint, one material per kind of piece.
std::shared_ptr<engine::Material> PaintOf(const std::string& name) {
  static const std::map<std::string, glm::vec4> kColours = {{"Road", {0.30f, 0.31f, 0.34f, 1}},
                                                            {"Kerb", {0.92f, 0.90f, 0.84f, 1}},
                                                            {"Ramp", {0.95f, 0.62f, 0.20f, 1}},
                                                            {"Wall", {0.70f, 0.30f, 0.24f, 1}}};
  auto it = kColours.find(name);
  return Paint(it == kColours.end() ? glm::vec4(0.6f, 0.6f, 0.6f, 1) : it->second);
}

engine::GameObject* block(const std::string& name, glm::vec3 pos, glm::vec3 size, glm::vec3 euler = glm::vec3(0)) {
  engine::GameObject* g = engine::create_object(name);
  g->transform().set_position(pos);
  g->transform().set_euler_angles(euler);
  g->add_component<engine::BoxCollider>()->size = size;
  // Drawn as what it collides as.
  g->add_component<engine::MeshFilter>()->shared_mesh = engine::Mesh::cube(size);
  g->add_component<engine::MeshRenderer>()->set_material(PaintOf(name));
  return g;
}

// One trace line per ride step (after the ride step of the same object).
class RideTraceWriter : public engine::Behaviour<RideTraceWriter> {
 public:
  void fixed_update() override {
    auto* pc = get_component<ride::PlayerController>();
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

// The read-outs on a canvas of their own over the 3D view, each on a dark
// backing: speed and distance at the top, the status under them.
void ShowReadouts(ride::PlayerController& pc) {
  engine::GameObject* canvas = engine::create_object("RideHUD");
  canvas->layer = engine::kUILayer;
  canvas->add_component<engine::Canvas>();
  struct Readout {
    engine::Ref<engine::UIText>& text;
    const char* name;
    glm::vec2 anchor, pos;
  };
  for (const Readout r : {Readout{pc.speedText, "Speed", ui::kTopRight, {-40, -48}},
                          Readout{pc.kmText, "Distance", ui::kTopLeft, {40, -48}},
                          Readout{pc.statusText, "Status", ui::kTop, {0, -200}}}) {
    engine::UIText* shown = ui::HudText(canvas, r.name, "", 52, r.anchor, r.pos, {420, 110});
    // The ride step writes the text it holds: it is now the one on the canvas.
    if (engine::UIText* old = r.text.get()) engine::destroy(&old->game_object());
    r.text = shown;
  }
}

void BuildBikeTrackScene(engine::Engine& engine) {
  BuildBikeTrack();
  // Grass round the track and a sun over it.
  engine::GameObject* grass = engine::create_object("Grass");
  grass->transform().set_position({0, -0.02f, 500});
  grass->add_component<engine::MeshFilter>()->shared_mesh = engine::Mesh::plane({400, 1400});
  grass->add_component<engine::MeshRenderer>()->set_material(Paint({0.40f, 0.60f, 0.33f, 1}));
  engine::GameObject* sun = engine::create_object("Sun");
  sun->transform().set_euler_angles({50, 30, 0});
  sun->add_component<engine::Light>()->shadows = engine::LightShadows::Hard;
  engine::render_settings().shadow_distance = 80.0f;

  ride::PlayerController* pc = ride::BuildRideBike({0, 0, 0});
  pc->useRigidbodyForce = true;
  ride::DressPlainBike(*pc);
  ShowReadouts(*pc);

  engine::GameObject* camObject = engine::create_object("Main Camera");
  camObject->tag = "MainCamera";
  auto* cam = camObject->add_component<engine::Camera>();
  cam->orthographic = false;
  cam->field_of_view = 60.0f;
  cam->near_clip = 0.2f;
  cam->far_clip = 800.0f;
  cam->background = {0.55f, 0.75f, 0.95f, 1};  // a clear sky
  camObject->add_component<ride::ChaseCamera>()->target = &pc->game_object();
  if (engine.settings().get_bool("ride.trace")) pc->game_object().add_component<RideTraceWriter>();
  if (engine.settings().get_bool("ride.script")) pc->game_object().add_component<RideScript>();
}

}  // namespace game
