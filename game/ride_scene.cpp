#include "game/ride_scene.h"

#include <memory>
#include <string>

#include "city/grid/city_maker.h"
#include "city/grid/ride_city_settings.h"
#include "city/sky/cloud_animation.h"
#include "city/sky/sky_palette.h"
#include "city/sky/time_of_day.h"
#include "city/tiles/tile_meshes.h"
#include "city/tiles/world_tile.h"
#include "engine/core/engine.h"
#include "engine/render3d/render3d.h"
#include "engine/ui/ui.h"
#include "city/traffic/colour_set.h"
#include "city/traffic/road_piece_templates.h"
#include "city/traffic/road_populator.h"
#include "engine/physics3d/physics3d.h"
#include "framework/localization/localization.h"
#include "game/free_camera.h"
#include "game/gameplay_widgets.h"
#include "ride/ragdoll/ragdoll_rig.h"

namespace game {

namespace {

using engine::GameObject;

constexpr float kCell = 20.0f;      // metres per city cell (the art's tile size)
constexpr float kEyeHeight = 1.7f;  // over the street
constexpr float kCloudHeight = 420.0f;
constexpr float kStreetTurn = 80.0f;  // degrees from facing the road to looking along it

// Puts the free camera at the rider's start once the city is made (the city
// generates when its object starts, after the scene is built).
class RideStart : public engine::Behaviour<RideStart> {
 public:
  engine::Ref<city::CityMaker> city;
  engine::Ref<engine::GameObject> rider;
  engine::Ref<FreeCamera> camera;
  RideView view = RideView::Street;
  float trafficTurn = -10.0f;
  bool placed = false;

  void update() override {
    city::CityMaker* c = city.get();
    FreeCamera* cam = camera.get();
    GameObject* r = rider.get();
    if (placed || !c || !cam || !r || !c->mapReady) return;
    const int cell = c->startingSpawnIndex;
    const city::WorldTile* tile =
        cell >= 0 && cell < static_cast<int>(c->spawnedObjects.size()) ? c->spawnedObjects[cell].get() : nullptr;
    if (!tile) return;
    placed = true;
    // The start lot faces the road it opens onto; the rider starts on it.
    const glm::vec3 start = tile->transform().position();
    const float yaw = tile->transform().euler_angles().y;
    const float yawRad = glm::radians(yaw);
    const glm::vec3 ahead(std::sin(yawRad), 0.0f, std::cos(yawRad));
    if (view == RideView::Street) {
      // On the pavement in front of the lot, looking down the street it opens onto.
      cam->SetPose(start + ahead * (kCell * 0.6f) + glm::vec3(0, kEyeHeight, 0), yaw + kStreetTurn, 2.0f);
    } else if (view == RideView::Traffic) {
      // A few storeys over the same pavement, looking down the street at its traffic.
      cam->SetPose(start + ahead * (kCell * 0.6f) + glm::vec3(0, 9.0f, 0), yaw + trafficTurn, 16.0f);
    } else {
      // High behind the start, looking over it down the city.
      cam->SetPose(start - ahead * 260.0f + glm::vec3(0, 230.0f, 0), yaw, 38.0f);
    }
  }
};

std::shared_ptr<engine::Material> Flat(const glm::vec4& colour) {
  auto m = std::make_shared<engine::Material>();
  m->set_color(colour);
  return m;
}

GameObject* Plane(const std::string& name, glm::vec2 size, float y, std::shared_ptr<engine::Material> material) {
  GameObject* g = engine::create_object(name);
  g->transform().set_position(glm::vec3(0, y, 0));
  g->add_component<engine::MeshFilter>()->shared_mesh = engine::Mesh::plane(size);
  auto* r = g->add_component<engine::MeshRenderer>();
  r->set_material(std::move(material));
  r->cast_shadows = false;
  return g;
}

// A quad facing down, for the cloud layer seen from below.
std::shared_ptr<engine::Mesh> CeilingQuad(float half) {
  auto m = std::make_shared<engine::Mesh>();
  m->name = "cloud layer";
  m->positions = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
  m->normals.assign(4, glm::vec3(0, -1, 0));
  m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  m->indices = {0, 1, 2, 0, 2, 3};
  m->mark_changed();
  return m;
}

void BuildInterface() {
  using namespace game::ui;
  GameObject* canvas = engine::create_object("Canvas");
  canvas->layer = engine::kUILayer;
  canvas->add_component<engine::Canvas>();
  Button(canvas, "BtnBack", kTopLeft, {40, -48}, {520, 120}, colour::Teal, framework::tr("Ride_Back_Button"), 46,
         [] { engine::Engine::current().scenes().load_scene("GamePlay"); });
  HudText(canvas, "ControlsHint", framework::tr("Ride_Controls_Hint"), 36, kBottom, {0, 32}, {1040, 120});
}

}  // namespace

RideSceneOptions RideOptionsFromSettings(engine::Engine& engine) {
  RideSceneOptions o;
  o.dayTime = static_cast<float>(engine.settings().get_double("ride.day_time", -1.0));
  const std::string view = engine.settings().get_string("ride.view", "street");
  o.view = view == "above" ? RideView::Above : view == "traffic" ? RideView::Traffic : RideView::Street;
  o.riderParked = engine.settings().get_bool("ride.rider_parked", false);
  return o;
}

void BuildRideScene(engine::Engine& engine) { BuildRide(RideOptionsFromSettings(engine)); }

RideSceneParts BuildRide(const RideSceneOptions& options) {
  RideSceneParts parts;

  // The camera, drawing everything but the map planes.
  GameObject* camObject = engine::create_object("Main Camera");
  camObject->tag = "MainCamera";
  auto* cam = camObject->add_component<engine::Camera>();
  cam->orthographic = false;
  cam->field_of_view = 60.0f;
  cam->near_clip = 0.3f;
  // The fog has swallowed everything well before this.
  cam->far_clip = 1500.0f;
  cam->culling_mask = ~(1u << kMapLayer);
  parts.camera = camObject->add_component<FreeCamera>();

  // Fog thick enough that the city ends in haze before its tiles' LOD cut.
  engine::RenderSettings& scene = engine::render_settings();
  scene.fog = true;
  scene.fog_density = 0.0021f;
  scene.shadow_distance = 120.0f;

  const city::TileMeshTablePtr table = city::TileMeshTable::Shared(city::DefaultModelDir());

  // The cloud layer: a tiling picture scrolled by the wind, tinted by the day.
  auto cloudMaterial = std::make_shared<engine::Material>(std::string(engine::kShaderTransparent));
  cloudMaterial->name = "Clouds";
  cloudMaterial->set_texture("_MainTex", engine::TextureBinding{"", city::MakeCloudTexture(), nullptr});
  cloudMaterial->set_texture_scale("_MainTex", glm::vec2(14.0f));
  GameObject* clouds = engine::create_object("Clouds");
  clouds->transform().set_position(glm::vec3(0, kCloudHeight, 0));
  clouds->add_component<engine::MeshFilter>()->shared_mesh = CeilingQuad(9000.0f);
  auto* cloudRenderer = clouds->add_component<engine::MeshRenderer>();
  cloudRenderer->set_material(cloudMaterial);
  cloudRenderer->cast_shadows = false;
  cloudRenderer->receive_shadows = false;
  auto* drift = clouds->add_component<city::CloudAnimation>();
  drift->cloduMat = cloudMaterial;
  drift->dir = glm::vec2(0.0035f, 0.0012f);

  // The sun, turned by the day cycle.
  GameObject* sunObject = engine::create_object("Sun");
  auto* sun = sunObject->add_component<engine::Light>();
  sun->shadows = engine::LightShadows::Hard;
  auto* tod = sunObject->add_component<city::TimeOfDay>();
  city::ApplyAuthoredSky(*tod);
  tod->cam = cam;
  tod->sunLight = sun;
  // The palette glows faintly by night and the overlay of windows and lamps
  // comes up; the street lights' own material arrives with the road pieces.
  tod->rt_mainPallette = table->material;
  tod->rt_lightOverlay = table->lights;
  tod->cloudMat = cloudMaterial;
  if (options.dayTime >= 0.0f) {
    tod->dayTime = options.dayTime;
    tod->autoAdvanceTime = false;
  } else {
    tod->dayTime = 0.08f;  // early morning
    tod->autoAdvanceTime = true;
  }
  tod->UpdateTimeOfDay();
  parts.timeOfDay = tod;

  // The city.
  GameObject* cityObject = engine::create_object("City");
  auto* maker = cityObject->add_component<city::CityMaker>();
  city::ApplyRideSceneCitySettings(*maker);
  maker->cityWidth = options.cityWidth;
  maker->cityHeight = options.cityHeight;
  maker->spacing = static_cast<int>(kCell);
  maker->randomSeedOnStart = true;
  GameObject* tileTemplate = engine::create_object("Tile");
  auto* tile = tileTemplate->add_component<city::WorldTile>();
  tile->_cityMaker = maker;
  tile->meshes = table;
  tileTemplate->set_active(false);
  maker->cubePrefab = tileTemplate;
  GameObject* rider = engine::create_object("Rider");
  rider->tag = "Player";
  rider->layer = 10;  // what the traffic's rays see besides agents and parked cars
  maker->player = rider;
  parts.city = maker;
  cityObject->add_component<city::ColourSet>()->FillDefaults();

  // The stand-in rider: a kinematic body under the free camera that the traffic sees.
  auto* riderBody = rider->add_component<engine::Rigidbody>();
  riderBody->is_kinematic = true;
  auto* riderShape = rider->add_component<engine::CapsuleCollider>();
  riderShape->radius = 0.4f;
  riderShape->height = 1.8f;
  riderShape->center = glm::vec3(0, 0.9f, 0);
  auto* standIn = rider->add_component<StandInRider>();
  standIn->camera = parts.camera;
  standIn->parked = options.riderParked;

  // The traffic, in a window of 11 x 11 cells round the rider.
  auto* roads = cityObject->add_component<city::RoadPopulator>();
  roads->_cityMaker = maker;
  roads->player = rider;
  roads->_timeOfDay = tod;
  roads->xOfst = 0;  // the cell formula then gives the cell the rider stands on
  roads->yOfst = 0;
  roads->maxVehicles = options.maxCars;
  roads->maxBicycles = options.maxBicycles;
  roads->maxHumans = options.maxPedestrians;
  roads->carDespawnDistance = kCell * 8.0f;
  maker->roadMaker = roads;
  city::TrafficArt art;
  art.cellSize = kCell;
  art.modelDir = city::DefaultModelDir();
  art.palette = table->standIn ? nullptr : table->material;
  art.agentLayer = roads->agentLayer;
  // The pedestrians and cyclists fall when struck; the agent's own body
  // carries the person (a second body inside it would fight it). Rigged on
  // the templates, so every pooled copy is.
  art.rigPerson = [](GameObject& person, engine::Rigidbody& body) { ride::RigRagdoll(person, &body); };
  const city::TrafficTemplates templates = city::BuildTrafficTemplates(art);
  city::InstallTrafficPools(*roads, templates);
  parts.traffic = roads;

  // Ground under the city and water round it; the map planes on their own layer.
  const glm::vec2 citySize(static_cast<float>(options.cityWidth) * kCell,
                           static_cast<float>(options.cityHeight) * kCell);
  GameObject* ground = Plane("Ground", citySize + glm::vec2(2 * kCell), -0.03f, Flat({0.42f, 0.52f, 0.36f, 1}));
  ground->get_component<engine::MeshRenderer>()->receive_shadows = true;
  Plane("Water", citySize + glm::vec2(12000.0f), -0.6f, Flat({0.20f, 0.36f, 0.48f, 1}));
  for (const char* name : {"Map", "Minimap"}) {
    GameObject* plane =
        Plane(name, glm::vec2(static_cast<float>(options.cityWidth), static_cast<float>(options.cityHeight)), -200.0f,
              std::make_shared<engine::Material>(std::string(engine::kShaderUnlit)));
    plane->layer = kMapLayer;
    (std::string(name) == "Map" ? maker->mapPlane : maker->minimapPlane) = plane;
  }

  GameObject* starter = engine::create_object("RideStart");
  auto* start = starter->add_component<RideStart>();
  start->city = maker;
  start->rider = rider;
  start->camera = parts.camera;
  start->view = options.view;
  start->trafficTurn = static_cast<float>(engine::Engine::current().settings().get_double("ride.traffic_turn", -10.0));
  // Until the city is made the camera looks over the middle of it.
  parts.camera->SetPose(glm::vec3(0, 200, -400), 0.0f, 30.0f);

  BuildInterface();
  return parts;
}

}  // namespace game
