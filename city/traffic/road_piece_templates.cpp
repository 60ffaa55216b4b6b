/*
 * Builds inactive template objects from primitives and optional glTF models, then puts them behind
 * pools for a populator. BuildTrafficTemplates loads the models once; MakePiece assembles piece
 * types 1 to 8 from them and MakeAgent the three agents, all under one root. Inside a piece, Lanes
 * places GoalData points and links them through nextGoal and choices, so a chain runs from a spawn
 * point to an exit and loops back in beyond it. Plan positions are vec2 holding the piece's x and
 * z. InstallTrafficPools has to run after the build, as it reads the finished templates and the
 * populator's limits.
 */
#include "city/traffic/road_piece_templates.h"

#include <cmath>
#include <string>
#include <vector>

#include "city/traffic/auto_vehicle.h"
#include "city/traffic/goal_data.h"
#include "city/traffic/object_pool.h"
#include "city/traffic/parked_car.h"
#include "city/traffic/randomize_vehicle_mesh.h"
#include "city/traffic/road_populator.h"
#include "city/traffic/traffic_node.h"
#include "engine/render3d/animator.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/assets/model_gltf.h"
#include "engine/physics3d/physics3d.h"
#include "engine/render3d/render3d.h"
#include "engine/render2d/texture2d.h"

namespace city {

namespace {

using engine::GameObject;
using glm::vec2;
using glm::vec3;

// A quarter turn clockwise on a plan with x to the right and z up: (0, 1) gives (1, 0), and (1, 0)
// gives (0, -1).
vec2 RightOf(vec2 h) { return vec2(h.y, -h.x); }

// The arguments of atan2 are swapped on purpose, so that 0 degrees looks along +z and 90 along +x;
// the arm (0, -1) gives 180.
float YawOf(vec2 dir) { return glm::degrees(std::atan2(dir.x, dir.y)); }

GameObject* Child(GameObject* parent, const std::string& name, vec3 local, float yaw = 0.0f) {
  GameObject* g = engine::create_object(name, parent);
  g->transform().set_local_position(local);
  g->transform().set_local_euler_angles(vec3(0, yaw, 0));
  return g;
}

// MakePiece scales the offset with the cell size but passes trigger and lift as fixed metres, so a
// larger cell spreads the lanes without widening the triggers.
struct KindLane {
  aiType kind;
  float offset;
  float trigger;  // waypoint radius
  float lift;     // height of the waypoint over the road
};

// The model's template, or null when the file is missing.
GameObject* Model(const TrafficArt& art, const char* file) {
  // With visuals off no file is even looked for, so callers get null and take the same path as for
  // a missing model.
  if (!art.visuals || art.modelDir.empty()) return nullptr;
  const std::filesystem::path p = art.modelDir / file;
  if (!std::filesystem::exists(p)) return nullptr;
  return engine::load_model(p.string());
}

// A copy of a model under `parent`, drawn with the city's palette.
GameObject* Visual(const TrafficArt& art, GameObject* model, GameObject* parent, vec3 local, float yaw) {
  // The template itself stays untouched: the copy is switched on and placed, whatever state and
  // transform the template has.
  GameObject* v = engine::instantiate(*model, parent);
  v->set_active(true);
  v->transform().set_local_position(local);
  v->transform().set_local_euler_angles(vec3(0, yaw, 0));
  // Only the first material slot is replaced. Renderers without materials are left alone, and
  // further slots keep what the model brought.
  if (art.palette)
    for (auto* r : v->get_components_in_children<engine::MeshRenderer>(true))
      if (!r->materials.empty()) r->materials[0] = art.palette;
  return v;
}

GameObject* Box(GameObject* parent, const std::string& name, vec3 size, vec3 local, glm::vec4 colour) {
  GameObject* g = Child(parent, name, local);
  g->add_component<engine::MeshFilter>()->shared_mesh = engine::Mesh::cube(size);
  auto m = std::make_shared<engine::Material>();
  m->set_color(colour);
  g->add_component<engine::MeshRenderer>()->set_material(m);
  return g;
}

// The cache is a weak pointer: all glow planes share one texture and material while any of them
// lives, and once the last is gone the next call builds both again. The static therefore never
// keeps them alive by itself.
std::shared_ptr<engine::Material> GlowMaterial() {
  static std::weak_ptr<engine::Material> cached;
  if (auto m = cached.lock()) return m;
  const int size = 128;  // fine enough that the nearest-texel sampling shows no steps
  auto tex = engine::Texture2D::create(size, size, true);
  std::vector<glm::vec4> px(static_cast<size_t>(size * size));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Texel centres are mapped to the range -1 to 1, so the first of 128 lies at about -0.992
      // and the pattern is symmetric about the middle.
      const float dx = (static_cast<float>(x) + 0.5f) / size * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / size * 2 - 1;
      // Falls from 1 in the middle to 0 on the unit circle. The corners lie up to 1.41 away, and
      // the clamp keeps them fully transparent instead of negative.
      const float a = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
      // a * (2 - a) rounds the linear falloff off towards the middle: a = 0.5 gives 0.75, which
      // the factor 0.7 turns into an alpha of 0.525.
      px[static_cast<size_t>(y * size + x)] = glm::vec4(1.0f, 0.86f, 0.55f, a * (2.0f - a) * 0.7f);
    }
  tex->set_pixels(px);
  auto m = std::make_shared<engine::Material>(std::string(engine::kShaderTransparent));
  m->name = "Street light glow";
  m->set_texture("_MainTex", engine::TextureBinding{"", tex, nullptr});
  cached = m;
  return m;
}

// Builds the waypoint graph of one kind on a piece with the given open arms.
class Lanes {
 public:
  Lanes(GameObject* root, const KindLane& k, float half) : root_(root), k_(k), half_(half) {}

  // A point without a trigger has no collider at all, so it can only serve as something to steer
  // at. Its plan y becomes the local z, and the lane's lift its height.
  GameObject* Point(vec2 p, bool trigger, const char* what) {
    GameObject* g = Child(root_, std::string(what), vec3(p.x, k_.lift, p.y));
    auto* goal = g->add_component<GoalData>();
    goal->nodeUser = k_.kind;
    if (trigger) {
      auto* c = g->add_component<engine::SphereCollider>();
      c->is_trigger = true;
      c->radius = k_.trigger;
    }
    return g;
  }
  // `from` must already carry a GoalData, since the result of the lookup is used unchecked. An
  // earlier link is overwritten.
  static void Link(GameObject* from, GameObject* to) { from->get_component<GoalData>()->nextGoal = to; }

  // `o` points outwards along an arm, so traffic coming in heads along -o and keeps to the right
  // of that. For the south arm (0, -1), u = 7 and an offset of 3, the way in is at (3, -7) and
  // OutPoint gives (-3, -7).
  vec2 InPoint(vec2 o, float u) const { return o * u + RightOf(-o) * k_.offset; }
  vec2 OutPoint(vec2 o, float u) const { return o * u + RightOf(o) * k_.offset; }

  void Build(const std::vector<vec2>& arms, std::vector<engine::Ref<GameObject>>& spawns) {
    // Entries and exits sit 3 m inside the piece's edge, whatever the cell size: at 7 m from the
    // middle for a 20 m cell.
    const float in = half_ - 3.0f;
    std::vector<GameObject*> entries, exits;
    // All exits have to exist before the second loop, because a path from one arm ends at the exit
    // of another.
    for (vec2 o : arms) {
      GameObject* entry = Point(InPoint(o, in), true, "Entry");
      entries.push_back(entry);
      GameObject* exit = Point(OutPoint(o, in), true, "Exit");
      // No neighbour took the agent on (a road into nothing): it turns back in.
      GameObject* lead = Point(OutPoint(o, half_ + 5.0f), false, "LeadOut");
      Link(exit, lead);
      Link(lead, entry);
      exits.push_back(exit);
    }
    for (size_t a = 0; a < arms.size(); ++a) {
      GoalData* entry = entries[a]->get_component<GoalData>();
      for (size_t b = 0; b < arms.size(); ++b) {
        // Going back out of the same arm is left out unless it is the only one. A dead end needs
        // that exception: without it `choices` would stay empty and front() below would be
        // undefined.
        if (a == b && arms.size() > 1) continue;
        // Each pair of arms gets a chain of its own, so a crossroads has 4 x 3 = 12 per kind; the
        // chains to one arm meet again in its exit.
        GameObject* first = Path(arms[a], arms[b], exits[b]);
        entry->choices.emplace_back(first);
      }
      entry->nextGoal = entry->choices.front();
      // The spawn point between the entry and the middle, heading in.
      const vec2 s = InPoint(arms[a], half_ * 0.45f);
      // At 0.45 of the half size (4.5 m for a 20 m cell) the agent starts already past the entry
      // at 7 m. That is why the spawn takes over the entry's next goal instead of pointing at the
      // entry, which would make it turn round.
      GameObject* spawn = Child(root_, "Spawn", vec3(s.x, 0.0f, s.y), YawOf(-arms[a]));
      spawn->add_component<GoalData>()->nodeUser = k_.kind;
      spawn->get_component<GoalData>()->nextGoal = entry->nextGoal;
      spawns.emplace_back(spawn);
    }
  }

 private:
  // The waypoints from arm a's entry to arm b's exit; returns the first.
  GameObject* Path(vec2 a, vec2 b, GameObject* exit) {
    // Must stay the same inset as in Build, or the curve would not meet the entry and exit points.
    const float in = half_ - 3.0f;
    const vec2 p0 = InPoint(a, in);
    const vec2 p2 = OutPoint(b, in);
    std::vector<vec2> inner;
    if (a == b) {
      // Turning round at a closed end: a half circle across the road.
      const vec2 h = -a, r = RightOf(h);
      // Narrow lanes begin the half circle 1 m beyond the middle, wide ones at the middle so that
      // they stay inside the cell. At 20 m, a car's offset of 3 puts the far point at 1 + 3 = 4,
      // and the pavement's 8.5 puts it at 8.5 with the edge at 10.
      const float c = k_.offset > 6.0f ? 0.0f : 1.0f;
      for (int i = 0; i <= 4; ++i) {
        const float t = glm::radians(45.0f * static_cast<float>(i));
        inner.push_back(h * (c + k_.offset * std::sin(t)) + r * (k_.offset * std::cos(t)));
      }
    } else if (glm::dot(a, b) > -0.5f) {
      // A turn: a curve whose corner is where the two lanes cross.
      const vec2 h = -a;
      // Moves p0 straight ahead until it is level with p2. From south to west with offset 3, p0 =
      // (3, -7) and p2 = (-7, 3) give the corner (3, 3), and the first point of the curve falls at
      // about (1.9, -1.4).
      const vec2 corner = p0 + h * glm::dot(p2 - p0, h);
      for (float t : {1.0f / 3.0f, 2.0f / 3.0f}) {
        const float u = 1 - t;
        inner.push_back(p0 * (u * u) + corner * (2 * u * t) + p2 * (t * t));
      }
    }
    // Linked from the back, so each point's successor exists when it is made. Opposite arms have a
    // dot product of -1 and no inner points; the exit itself is then the first waypoint.
    GameObject* next = exit;
    for (auto it = inner.rbegin(); it != inner.rend(); ++it) {
      GameObject* w = Point(*it, true, "Turn");
      Link(w, next);
      next = w;
    }
    return next;
  }

  GameObject* root_;
  KindLane k_;
  // Half the cell size in metres, the distance from the middle to the piece's edge.
  float half_;
};

// The open arms of a piece before it is turned. Types 7 and 8 have none, which leaves them without
// waypoints, spawn points and lamps. The vectors are exact units, so Path may compare them with
// ==.
std::vector<vec2> ArmsOf(int type) {
  const vec2 N(0, 1), S(0, -1), W(-1, 0), E(1, 0);
  switch (type) {
    case 1: return {S};
    case 2:
    case 6: return {N, S};
    case 3: return {S, W};
    case 4: return {N, S, W};
    case 5: return {N, S, W, E};
    default: return {};
  }
}

GameObject* ParkedCarObject(const TrafficArt& art, GameObject* parent, vec3 at, float yaw, GameObject* model) {
  GameObject* car = Child(parent, "ParkedCar", at, yaw);
  car->layer = art.obstacleLayer;
  auto* box = car->add_component<engine::BoxCollider>();
  box->size = vec3(1.8f, 1.4f, 4.2f);
  box->center = vec3(0, 0.7f, 0);
  auto* parked = car->add_component<ParkedCar>();
  // Starts 0.1 m outside the collider, whose side is at x = 0.9, and the yaw of 90 looks away from
  // the car along +x.
  GameObject* ray = Child(car, "DoorRay", vec3(1.0f, 0.8f, 0.6f), 90.0f);
  parked->raycastPoint = ray;
  if (model) {
    GameObject* v = Visual(art, model, car, vec3(0), 0.0f);
    if (engine::Transform* door = v->transform().find("Door.L")) parked->doorHinge = &door->game_object();
  } else {
    Box(car, "Body", vec3(1.8f, 1.3f, 4.2f), vec3(0, 0.7f, 0), {0.5f, 0.55f, 0.6f, 1});
    parked->doorHinge = Child(car, "Door.L", vec3(0.9f, 0.7f, 0.9f));
  }
  return car;
}

// `type` must lie in 1 to 8, as it indexes kNames directly. The order of carModels decides which
// car stands in which bay.
GameObject* MakePiece(const TrafficArt& art, GameObject* root, int type, const std::vector<GameObject*>& carModels,
                      GameObject* lampModel) {
  const float half = art.cellSize * 0.5f;
  // The lane and lamp measures are given for a 20 m cell; this factor carries them over, so at 30
  // m a car lane moves from 3 to 4.5 m.
  const float s = art.cellSize / 20.0f;
  static const char* kNames[] = {"", "DeadEnd", "Straight", "Corner", "TJunction", "Crossroads", "ParkingStreet",
                                 "ParkingLot", "HomeParkingLot"};
  GameObject* piece = engine::create_object(std::string("Road_") + kNames[type], root);
  auto* node = piece->add_component<TrafficNode>();
  node->myTileType = type;
  node->playerSpawnPoint = Child(piece, "PlayerSpawn", vec3(0, 0.2f, 0));
  const std::vector<vec2> arms = ArmsOf(type);
  if (!arms.empty()) {
    GameObject* ways = Child(piece, "Waypoints", vec3(0));
    Lanes(ways, {aiType::car, TrafficLanes::Car * s, 1.2f, 0.6f}, half).Build(arms, node->vehicleSpawns);
    Lanes(ways, {aiType::bicycle, TrafficLanes::Bicycle * s, 1.0f, 0.6f}, half).Build(arms, node->bicycleSpawns);
    Lanes(ways, {aiType::human, TrafficLanes::Pavement * s, 0.7f, 0.8f}, half).Build(arms, node->humanSpawns);
    // Lamps on the pavements: staggered along a street, on the corners of a junction.
    std::vector<std::pair<vec2, float>> lamps;
    const float side = 9.3f * s;
    if (type == 2 || type == 6 || type == 1) {
      // Each yaw turns the lamp towards the road: the one at x = 9.3 looks along -x, the one
      // opposite along +x. At junctions they look diagonally at the middle.
      lamps = {{vec2(side, -half * 0.5f), -90.0f}, {vec2(-side, half * 0.5f), 90.0f}};
    } else {
      lamps = {{vec2(side, side), -135.0f}, {vec2(-side, -side), 45.0f}};
      if (type == 5) lamps.push_back({vec2(-side, side), 135.0f});
    }
    GameObject* posts = Child(piece, "LampPosts", vec3(0));
    GameObject* glow = Child(piece, "StreetLights", vec3(0));
    for (const auto& [p, yaw] : lamps) {
      if (lampModel) Visual(art, lampModel, posts, vec3(p.x, 0.1f, p.y), yaw);
      if (art.visuals) {
        // The pool of light lies 2.5 m in front of the lamp, along its yaw: a lamp at (9.3, -5)
        // turned by -90 lights (6.8, -5).
        const vec2 pool = p + vec2(std::sin(glm::radians(yaw)), std::cos(glm::radians(yaw))) * (2.5f * s);
        GameObject* g = Child(glow, "Glow", vec3(pool.x, 0.12f, pool.y));
        g->add_component<engine::MeshFilter>()->shared_mesh = engine::Mesh::plane(vec2(11.0f * s));
        auto* r = g->add_component<engine::MeshRenderer>();
        r->set_material(GlowMaterial());
        r->cast_shadows = false;
        r->receive_shadows = false;
      }
    }
    // Switched off separately from the piece, so activating a clone does not light it; the node
    // holds the group for whoever does.
    glow->set_active(false);
    node->streetLights = glow;
  }
  // Parking.
  if (type == 6 || type == 7 || type == 8) {
    GameObject* group = Child(piece, "Parking", vec3(0));
    node->parkingGroup = group;
    std::vector<std::pair<vec3, float>> bays;
    if (type == 6) {
      // The yaw of 0 on this side and 180 on the other turns each car's +x side, where the door
      // ray is, towards the road.
      for (float z : {-5.5f, 0.5f, 6.0f}) bays.push_back({vec3(-TrafficLanes::Parked * s, 0.02f, z * s), 0.0f});
      for (float z : {-6.0f, -0.5f, 5.5f}) bays.push_back({vec3(TrafficLanes::Parked * s, 0.02f, z * s), 180.0f});
    } else {
      for (float x : {-6.0f, -2.0f, 2.0f, 6.0f}) {
        bays.push_back({vec3(x * s, 0.07f, -4.5f * s), 0.0f});
        bays.push_back({vec3(x * s, 0.07f, 4.5f * s), 180.0f});
      }
    }
    int i = 0;
    for (const auto& [at, yaw] : bays) {
      // Models are dealt out in turn and start over at the end: four models on six bays give 0, 1,
      // 2, 3, 0, 1. Without any, the null makes ParkedCarObject build a box.
      GameObject* model = carModels.empty() ? nullptr : carModels[static_cast<size_t>(i++) % carModels.size()];
      node->parkingVehicles.emplace_back(ParkedCarObject(art, group, at, yaw, model));
    }
  }
  piece->set_active(false);
  return piece;
}

void SetLayer(GameObject* g, int layer) {
  g->layer = layer;
  for (int i = 0; i < g->transform().child_count(); ++i) SetLayer(&g->transform().child(i)->game_object(), layer);
}

GameObject* MakeAgent(const TrafficArt& art, GameObject* root, aiType kind, const std::vector<GameObject*>& carModels,
                      GameObject* bikeModel, GameObject* personModel) {
  const char* name = kind == aiType::car ? "Car" : kind == aiType::bicycle ? "Bicycle" : "Human";
  GameObject* g = engine::create_object(name, root);
  auto* rb = g->add_component<engine::Rigidbody>();
  auto* v = g->add_component<AutoVehicle>();
  v->myAiType = kind;
  v->_rb = rb;
  v->xoffset = 0;
  v->yoffset = 0;
  v->lockWhichAxis = lockAxis::lockXandZ;
  v->_looker = Child(g, "Looker", vec3(0));
  GameObject* tilter = Child(g, "Tilter", vec3(0));
  v->tilter = tilter;
  rb->angular_drag = 6.0f;
  float front = 0.0f;
  // Force per step-second over mass gives the top speed with the drag: v = F / (m drag).
  if (kind == aiType::car) {
    rb->mass = 800.0f;
    rb->drag = 2.5f;
    // The body rides on two balls: a box dragged over the tiles' triangles
    // catches on their inner edges, a ball slides over them.
    auto* box = g->add_component<engine::BoxCollider>();
    // Spans the heights 0.4 to 1.5, so the box hangs clear of the ground and only the balls, which
    // reach down to 0, carry the car.
    box->size = vec3(1.8f, 1.1f, 4.2f);
    box->center = vec3(0, 0.95f, 0);
    box->material.friction = 0.0f;
    for (float z : {-1.4f, 1.4f}) {
      auto* ball = Child(g, "Wheels", vec3(0, 0.4f, z))->add_component<engine::SphereCollider>();
      ball->radius = 0.4f;
      ball->material.friction = 0.0f;
    }
    v->moveSpeed = 400000.0f;   // about 5 m/s
    v->extraMoveSpeedRandom = 120000.0f;
    v->turnSpeed = 400.0f;
    v->rayLen = 6.0f;
    v->canRagdoll = false;
    front = 2.2f;
    if (!carModels.empty()) {
      GameObject* body = Visual(art, carModels[0], tilter, vec3(0), 0.0f);
      auto* randomize = g->add_component<RandomizeVehicleMesh>();
      randomize->Collect(body, carModels);
    } else if (art.visuals) {
      Box(tilter, "Body", vec3(1.8f, 1.3f, 4.2f), vec3(0, 0.7f, 0), {0.8f, 0.2f, 0.2f, 1});
    }
    GameObject* lights = Child(g, "NightLights", vec3(0));
    v->nightLights = lights;
  } else {
    const bool bike = kind == aiType::bicycle;
    // Mass, drag and moveSpeed belong together. A person has 12600 / (70 x 3) = 60 before the step
    // length; doubling the mass alone would halve the top speed.
    rb->mass = bike ? 90.0f : 70.0f;
    rb->drag = 3.0f;
    auto* capsule = g->add_component<engine::CapsuleCollider>();
    capsule->radius = bike ? 0.35f : 0.3f;
    capsule->height = bike ? 1.7f : 1.8f;
    // Half the height puts the capsule's lower end at the agent's origin, so both kinds stand on
    // their pivot.
    capsule->center = vec3(0, capsule->height * 0.5f, 0);
    capsule->material.friction = 0.0f;
    v->moveSpeed = bike ? 54000.0f : 12600.0f;  // about 4 and 1.3 m/s
    v->extraMoveSpeedRandom = bike ? 13500.0f : 2100.0f;
    v->turnSpeed = 400.0f;
    v->rayLen = bike ? 3.5f : 2.5f;  // short enough that a cyclist a little off its line still clears the parked cars
    front = bike ? 1.0f : 0.4f;
    if (bike && bikeModel) Visual(art, bikeModel, tilter, vec3(0), 0.0f);
    if (personModel) {
      GameObject* person = Visual(art, personModel, tilter, bike ? vec3(0, 0.25f, -0.2f) : vec3(0), 0.0f);
      if (art.rigPerson) art.rigPerson(*person, *rb);
      if (auto* anim = person->get_component_in_children<engine::Animator>(true)) {
        anim->play(bike ? "RideBikeLoop" : "Walking");
        v->_anim = anim;
      }
    } else if (art.visuals) {
      Box(tilter, "Body", vec3(0.5f, 1.7f, 0.4f), vec3(0, 0.9f, 0), {0.3f, 0.4f, 0.8f, 1});
    }
  }
  // With the default layers 9 and 10 this is 0x600.
  v->rayMask = (1u << static_cast<unsigned>(art.agentLayer)) | (1u << static_cast<unsigned>(art.obstacleLayer));
  // The agent's own layer is in the mask, so the rays start ahead of its colliders: at 2.35 m for
  // a car whose box ends at 2.1, and at 0.55 m for a person of radius 0.3.
  v->raycastPoints.emplace_back(Child(g, "RayLeft", vec3(-0.4f, 0.6f, front + 0.15f)));
  v->raycastPoints.emplace_back(Child(g, "RayCentre", vec3(0.0f, 0.6f, front + 0.15f)));
  // Has to follow the last added child: wheels, rays and visuals are separate objects, and layer
  // masks look at the layer of the object holding the collider.
  SetLayer(g, art.agentLayer);
  g->set_active(false);
  return g;
}

}  // namespace

TrafficTemplates BuildTrafficTemplates(const TrafficArt& art) {
  TrafficTemplates t;
  t.root = engine::create_object("Traffic templates");
  std::vector<GameObject*> cars;
  // The order counts: the first model found becomes the body that Collect swaps meshes on, and the
  // van stands behind the cars. A missing file is skipped and the rest move up.
  for (const char* f : {"car_hatchback.glb", "car_saloon.glb", "car_estate.glb", "van.glb"})
    if (GameObject* m = Model(art, f)) cars.push_back(m);
  GameObject* lamp = Model(art, "street_light.glb");
  GameObject* bike = Model(art, "bicycle.glb");
  GameObject* person = Model(art, "humanoid.glb");
  for (int type = 1; type <= 8; ++type) t.pieces[static_cast<size_t>(type)] = MakePiece(art, t.root, type, cars, lamp);
  t.car = MakeAgent(art, t.root, aiType::car, cars, bike, person);
  t.bicycle = MakeAgent(art, t.root, aiType::bicycle, cars, bike, person);
  t.human = MakeAgent(art, t.root, aiType::human, cars, bike, person);
  return t;
}

void InstallTrafficPools(RoadPopulator& populator, const TrafficTemplates& templates) {
  // About what a window of 11 x 11 cells of the default city holds of each type.
  static const int kSizes[] = {0, 6, 50, 14, 24, 12, 12, 16, 1};
  // The prefab's myPool is set before start(), so that clones made from then on carry it. Agents
  // have no TrafficNode; the populator returns them through its own pool fields.
  auto pool = [&](GameObject* prefab, int size, const std::string& name) {
    GameObject* g = engine::create_object(name, &populator.game_object());
    auto* p = g->add_component<ObjectPool>();
    p->prefab = prefab;
    p->poolSize = size;
    // Every clone knows the pool it goes back to.
    if (auto* node = prefab->get_component<TrafficNode>()) node->myPool = p;
    p->start();
    return p;
  };
  // Nine slots let the piece type serve as the index; slot 0 stays empty.
  populator.roadPiecePools.assign(9, engine::Ref<ObjectPool>());
  populator.prefabs.assign(9, engine::Ref<GameObject>());
  for (int type = 1; type <= 8; ++type) {
    GameObject* prefab = templates.pieces[static_cast<size_t>(type)];
    populator.prefabs[static_cast<size_t>(type)] = prefab;
    populator.roadPiecePools[static_cast<size_t>(type)] = pool(prefab, kSizes[type], "Pool " + prefab->name);
  }
  populator.autoVehiclePrefab = templates.car;
  populator.bicyclePrefab = templates.bicycle;
  populator.humanPrefab = templates.human;
  // The limits are read here once, so they have to be set beforehand. Even a kind with a limit of
  // 0 gets a pool of one.
  populator.carPool = pool(templates.car, std::max(populator.maxVehicles, 1), "Pool Car");
  populator.bikePool = pool(templates.bicycle, std::max(populator.maxBicycles, 1), "Pool Bicycle");
  populator.humanPool = pool(templates.human, std::max(populator.maxHumans, 1), "Pool Human");
}

}  // namespace city
