// The generated vehicles and person as the game loads them: named parts with
// their origins where they turn (doors on the hinge, wheels and crank on
// their axles), lamps that glow, flat faces into the palette, a skin with
// joints, weights and inverse bind matrices, the clips, and a rider whose
// feet stay on the bicycle's pedals all the way round.
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/model_gltf.h"

namespace {

// The models are read from the build directory, so they must have been generated there before this
// program runs.
const std::filesystem::path kModelDir = std::filesystem::path(INKRIDE_BINARY_DIR) / "assets" / "models";
// The van has to stay last: the size test gathers the tallest of the others in this order and
// compares the van with that.
const std::vector<std::string> kCars = {"car_hatchback", "car_saloon", "car_estate", "van"};

// The outcome of one read. An empty error means success, a rule model() keeps even when the reader
// fails without a message.
struct Loaded {
  engine::ModelData data;
  std::string error;
};

// Reads each file once per run and hands out the cached copy. The reference stays good while later
// models are added, because a std::map does not move its elements. A failed read is cached as
// well, with its error set, and is not tried again.
const Loaded& model(const std::string& name) {
  static std::map<std::string, Loaded> cache;
  auto it = cache.find(name);
  if (it == cache.end()) {
    Loaded l;
    if (!engine::read_model_file(kModelDir / (name + ".glb"), l.data, l.error) && l.error.empty()) l.error = "?";
    it = cache.emplace(name, std::move(l)).first;
  }
  return it->second;
}

// Index of the first node with this name, or -1 when none has it.
int node(const engine::ModelData& d, const std::string& name) {
  for (size_t i = 0; i < d.nodes.size(); ++i)
    if (d.nodes[i].name == name) return static_cast<int>(i);
  return -1;
}

// Applied to a point from right to left: scale, then rotation, then translation, all relative to
// the parent node.
glm::mat4 local(const engine::ModelData::Node& n) {
  return glm::translate(glm::mat4(1.0f), n.position) * glm::mat4_cast(n.rotation) *
         glm::scale(glm::mat4(1.0f), n.scale);
}

// Climbs from the node to its root, putting each parent's matrix on the left. For the bicycle's
// front wheel that gives local(Handlebar) * local(FrontWheel), with anything above the handlebar
// further left. A negative index ends the climb, so world(d, -1) is the identity.
glm::mat4 world(const engine::ModelData& d, int i) {
  glm::mat4 m(1.0f);
  for (; i >= 0; i = d.nodes[static_cast<size_t>(i)].parent) m = local(d.nodes[static_cast<size_t>(i)]) * m;
  return m;
}

// A negative mesh index turns into a huge size_t, so at() throws instead of reading outside the
// list.
const engine::Mesh& mesh_of(const engine::ModelData& d, int i) {
  return *d.meshes.at(static_cast<size_t>(d.nodes.at(static_cast<size_t>(i)).mesh));
}

// Moves every point first and boxes the results, so the box is tight even after a rotation;
// turning the corners of a finished box would give a larger one. Without a matrix the box is in
// the part's own space.
engine::Bounds bounds_of(const std::vector<glm::vec3>& points, const glm::mat4& m = glm::mat4(1.0f)) {
  engine::Bounds b;
  for (const glm::vec3& p : points) b.encapsulate(glm::vec3(m * glm::vec4(p, 1)));
  return b;
}

TEST(ArtgenParts, EveryPartModelIsFlatAndSamplesThePalette) {
  for (const std::string name : {"car_hatchback", "car_saloon", "car_estate", "van", "bicycle", "humanoid"}) {
    SCOPED_TRACE(name);
    const Loaded& m = model(name);
    ASSERT_EQ(m.error, "");
    ASSERT_FALSE(m.data.meshes.empty());
    // Summed over all of the model's meshes, because the limit at the end is per model.
    size_t triangles = 0;
    for (const auto& mat : m.data.materials) {
      ASSERT_NE(mat->get_texture("_MainTex"), nullptr);
      EXPECT_EQ(std::filesystem::path(mat->get_texture("_MainTex")->file).filename(), "palette.png");
      EXPECT_EQ(mat->get_float("_EmissionUV"), 1.0f) << "the glow comes through the second uv set";
    }
    for (const auto& mesh : m.data.meshes) {
      // bent counts triangle corners whose normal is off, mixed counts triangles; one total per
      // mesh keeps a bad model from printing a failure for every face.
      size_t bent = 0, mixed = 0;
      ASSERT_EQ(mesh->uvs2.size(), mesh->positions.size());
      // Writing the bound as t + 2 keeps all three reads inside the list, and an empty list simply
      // skips the loop.
      for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
        const uint32_t a = mesh->indices[t], b = mesh->indices[t + 1], c = mesh->indices[t + 2];
        const glm::vec3 n = glm::normalize(
            glm::cross(mesh->positions[b] - mesh->positions[a], mesh->positions[c] - mesh->positions[a]));
        // The stored normal is the face's own (its winding and the normal agree).
        for (uint32_t v : {a, b, c}) bent += glm::length(n - mesh->normals[v]) > 1e-3f ? 1 : 0;
        // Compared exactly: all three corners must share one uv, so nothing is interpolated across
        // the face and it takes a single palette colour.
        mixed += (mesh->uvs[a] != mesh->uvs[b] || mesh->uvs[a] != mesh->uvs[c]) ? 1 : 0;
      }
      EXPECT_EQ(bent, 0u);
      EXPECT_EQ(mixed, 0u);
      triangles += mesh->indices.size() / 3;
    }
    EXPECT_LE(triangles, name == "humanoid" ? 800u : 600u);
  }
}

TEST(ArtgenParts, DoorsTurnOnTheirHingesAndOpenOutward) {
  for (const std::string& name : kCars) {
    SCOPED_TRACE(name);
    const engine::ModelData& d = model(name).data;
    const int body = node(d, "Body");
    ASSERT_GE(body, 0);
    // In the body's own space. The doors are children of Body, so their positions can be compared
    // with this box without any world matrix.
    const engine::Bounds car = bounds_of(mesh_of(d, body).positions);
    for (const char* door_name : {"Door.L", "Door.R"}) {
      SCOPED_TRACE(door_name);
      const int door = node(d, door_name);
      ASSERT_GE(door, 0);
      EXPECT_EQ(d.nodes[static_cast<size_t>(door)].parent, body);
      const engine::Mesh& m = mesh_of(d, door);
      const engine::Bounds own = bounds_of(m.positions);
      // The origin is the hinge: on the door's front edge, the door reaching back.
      EXPECT_NEAR(own.max.z, 0.0f, 0.01f);
      // Forward is +z, so the door's far edge lies at least 0.8 behind its hinge.
      EXPECT_LT(own.min.z, -0.8f);
      EXPECT_LT(std::abs(own.center().x), 0.1f);
      const glm::vec3 hinge = d.nodes[static_cast<size_t>(door)].position;
      EXPECT_GT(std::abs(hinge.x), car.max.x - 0.05f) << "the hinge is on the body's side";
      // Turned 70 degrees about +y (left door) or -70 (right door) as parked
      // cars open them, every corner swings out, away from the cabin.
      const float side = hinge.x > 0 ? 1.0f : -1.0f;
      // A turn of +70 about y takes a point 1.0 behind the hinge, (0, 0, -1), to about (-0.94, 0,
      // -0.34). The left door therefore opens towards -x and the right one towards +x.
      const float yaw = (door_name == std::string("Door.L") ? 70.0f : -70.0f);
      // The turn comes first, about the door's own origin, and only then the move to the hinge.
      // The other way round the door would circle the body's origin.
      const glm::mat4 open = glm::translate(glm::mat4(1.0f), hinge) *
                             glm::rotate(glm::mat4(1.0f), glm::radians(yaw), glm::vec3(0, 1, 0));
      const engine::Bounds swung = bounds_of(m.positions, open);
      // Mirroring by side turns both cases into distances from the centre line: the nearest point
      // here, the farthest below. A door 0.8 long reaches about 0.8 * sin 70 = 0.75 outward, which
      // clears the 0.6 asked for.
      EXPECT_GT(side > 0 ? swung.min.x : -swung.max.x, std::abs(hinge.x) - 0.08f) << "the door swings into the car";
      EXPECT_GT(side > 0 ? swung.max.x : -swung.min.x, std::abs(hinge.x) + 0.6f) << "the door hardly opens";
    }
  }
}

TEST(ArtgenParts, CarsDifferAndTheVanIsTheBiggestWithGlowingLampsAtTheEnds) {
  std::set<std::pair<int, int>> sizes;
  float tallest_car = 0;
  for (const std::string& name : kCars) {
    SCOPED_TRACE(name);
    const engine::ModelData& d = model(name).data;
    const engine::Mesh& body = mesh_of(d, node(d, "Body"));
    const engine::Bounds b = bounds_of(body.positions);
    // Length and height in whole tenths, the rest cut off: lengths 4.23 and 4.28 both become 42,
    // so such bodies count as different only if their heights differ.
    sizes.insert({static_cast<int>(b.size().z * 10), static_cast<int>(b.size().y * 10)});
    if (name != "van") tallest_car = std::max(tallest_car, b.size().y);
    else EXPECT_GT(b.size().y, tallest_car + 0.5f);
    EXPECT_NEAR(b.min.y, 0.0f, 0.01f) << "the wheels stand on the ground";
    // Glowing faces are the head and tail lamps, at the body's two ends.
    size_t front = 0, back = 0, elsewhere = 0;
    const auto* glow = d.materials[0]->get_texture("_EmissionMap");
    ASSERT_NE(glow, nullptr);
    const std::string palette = glow->file;
    // Only shows that the texture path the model carries can be opened; which faces glow is judged
    // from the uvs, not the pixels.
    std::ifstream probe(palette);
    ASSERT_TRUE(probe) << palette;
    for (size_t v = 0; v < body.positions.size(); ++v) {
      // Black is slot 0's centre; lit swatches point into the last two rows.
      if (body.uvs2[v].y < 0.85f) continue;
      const float z = body.positions[v].z;
      // The ends are the outermost 0.1 of the body's length; a lit vertex anywhere between them
      // fails the test.
      if (z > b.max.z - 0.1f) ++front;
      else if (z < b.min.z + 0.1f) ++back;
      else ++elsewhere;
    }
    EXPECT_GT(front, 0u);
    EXPECT_GT(back, 0u);
    EXPECT_EQ(elsewhere, 0u);
  }
  // The set drops repeated pairs, so equal counts mean that no two bodies share one.
  EXPECT_EQ(sizes.size(), kCars.size()) << "two bodies share a size";
}

TEST(ArtgenParts, TheBicyclesWheelsAndCrankTurnAboutTheirAxles) {
  const engine::ModelData& d = model("bicycle").data;
  for (const char* part : {"Frame", "Handlebar", "FrontWheel", "RearWheel", "Crank", "Pedal.L", "Pedal.R"}) {
    EXPECT_GE(node(d, part), 0) << part;
  }
  // The front wheel turns with the handlebar; the pedals with the crank.
  EXPECT_EQ(d.nodes[static_cast<size_t>(node(d, "FrontWheel"))].parent, node(d, "Handlebar"));
  EXPECT_EQ(d.nodes[static_cast<size_t>(node(d, "Pedal.L"))].parent, node(d, "Crank"));
  EXPECT_EQ(d.nodes[static_cast<size_t>(node(d, "Pedal.R"))].parent, node(d, "Crank"));
  for (const char* part : {"FrontWheel", "RearWheel", "Crank"}) {
    SCOPED_TRACE(part);
    const int i = node(d, part);
    const engine::Bounds own = bounds_of(mesh_of(d, i).positions);
    // Round about the origin in the wheel's plane: spinning it about x keeps its box.
    EXPECT_LT(std::abs(own.center().y), 0.01f);
    EXPECT_LT(std::abs(own.center().z), 0.01f);
    // At 37 degrees a shape that is not round shows itself: a square of side 1 would get a box
    // about 0.80 + 0.60 = 1.40 high.
    const glm::mat4 spun = glm::rotate(glm::mat4(1.0f), glm::radians(37.0f), glm::vec3(1, 0, 0));
    // The crank is held only to the centring checks above; keeping its box and standing on the
    // ground are asked of the wheels.
    if (std::string(part) != "Crank") {
      const engine::Bounds turned = bounds_of(mesh_of(d, i).positions, spun);
      EXPECT_NEAR(turned.size().y, own.size().y, 0.05f);
      // On the ground: the axle is a radius up.
      EXPECT_NEAR(glm::vec3(world(d, i)[3]).y, own.extents().y, 0.01f);
    }
  }
  // The wheels are a wheelbase apart, the crank between them.
  const float front = world(d, node(d, "FrontWheel"))[3].z, rear = world(d, node(d, "RearWheel"))[3].z;
  // World positions are needed here, since the front wheel's own position is relative to the
  // handlebar.
  const float crank = world(d, node(d, "Crank"))[3].z;
  EXPECT_GT(front - rear, 0.9f);
  EXPECT_TRUE(crank > rear && crank < front);
}

TEST(ArtgenParts, ThePersonHasASkinWithWeightsAndTheClips) {
  tinygltf::Model m;
  tinygltf::TinyGLTF loader;
  std::string err, warn;
  // Read with tinygltf directly, to check the skin, accessors and channel targets as the file
  // stores them; the engine's reader is checked further down.
  ASSERT_TRUE(loader.LoadBinaryFromFile(&m, &err, &warn, (kModelDir / "humanoid.glb").string())) << err;
  ASSERT_EQ(m.skins.size(), 1u);
  const tinygltf::Skin& skin = m.skins[0];
  EXPECT_EQ(skin.joints.size(), 16u);
  ASSERT_GE(skin.inverseBindMatrices, 0);
  EXPECT_EQ(m.accessors[static_cast<size_t>(skin.inverseBindMatrices)].count, skin.joints.size());
  EXPECT_EQ(m.accessors[static_cast<size_t>(skin.inverseBindMatrices)].type, TINYGLTF_TYPE_MAT4);
  int skinned_nodes = 0;
  // tinygltf leaves skin at -1 on a node without one, so this counts the nodes that use the only
  // skin.
  for (const auto& n : m.nodes) skinned_nodes += n.skin == 0 ? 1 : 0;
  EXPECT_EQ(skinned_nodes, 1);
  std::vector<std::string> materials;
  for (const auto& mat : m.materials) materials.push_back(mat.name);
  // A vector comparison, so the order of the materials matters too, unlike the set of clip names
  // below.
  EXPECT_EQ(materials, (std::vector<std::string>{"skin", "shirt", "trousers", "shoes"}));
  for (const auto& mesh : m.meshes)
    for (const auto& prim : mesh.primitives) {
      EXPECT_TRUE(prim.attributes.count("JOINTS_0"));
      EXPECT_TRUE(prim.attributes.count("WEIGHTS_0"));
    }
  std::set<std::string> clips;
  // Joints are listed as node indices, the same numbering that a channel's target_node uses.
  const std::set<int> joints(skin.joints.begin(), skin.joints.end());
  for (const auto& a : m.animations) {
    clips.insert(a.name);
    for (const auto& ch : a.channels) EXPECT_TRUE(joints.count(ch.target_node)) << a.name << " moves a non-joint";
  }
  EXPECT_EQ(clips, (std::set<std::string>{"Standing", "Walking", "RideBikeLoop", "RideBikeStandingLoop", "Wave"}));

  // As the engine reads it: weights sum to one, joints within the skin,
  // standing on the ground about 1.8 m tall.
  const engine::ModelData& d = model("humanoid").data;
  const engine::Mesh& body = *d.meshes.at(0);
  ASSERT_TRUE(body.skinned());
  for (size_t v = 0; v < body.positions.size(); ++v) {
    const glm::vec4 w = body.weights[v];
    // Vertex positions are blended by these weights, so a sum other than one would stretch or
    // shrink the body.
    EXPECT_NEAR(w.x + w.y + w.z + w.w, 1.0f, 1e-4f);
    EXPECT_LT(body.joints[v].x, 16);
  }
  const engine::Bounds b = bounds_of(body.positions);
  EXPECT_NEAR(b.min.y, 0.0f, 0.01f);
  EXPECT_NEAR(b.max.y, 1.8f, 0.1f);
}

// The joints' world matrices of the person at `time` of clip `name`.
std::map<std::string, glm::mat4> pose(const engine::ModelData& d, const std::string& name, float time) {
  // Works on a copy, because the model passed in is the cached one that other tests share.
  std::vector<engine::ModelData::Node> nodes = d.nodes;
  const auto clip = d.clips->find(name);
  EXPECT_TRUE(clip) << name;
  for (const auto& ch : clip->channels) {
    const int i = node(d, ch.target);
    if (i < 0) continue;
    // Only keyed channels replace a value; everything else keeps its rest pose, so a joint with
    // rotation keys alone stays at its usual offset from its parent.
    if (!ch.translation.empty()) nodes[static_cast<size_t>(i)].position = ch.translation.sample(time);
    if (!ch.rotation.empty()) nodes[static_cast<size_t>(i)].rotation = ch.rotation.sample(time);
  }
  // world() finds parents through a ModelData, so the posed nodes go into a copy of the whole
  // model.
  engine::ModelData posed = d;
  posed.nodes = nodes;
  std::map<std::string, glm::mat4> out;
  for (size_t i = 0; i < nodes.size(); ++i) out[nodes[i].name] = world(posed, static_cast<int>(i));
  return out;
}

TEST(ArtgenParts, TheRidersFeetStayOnThePedalsAllTheWayRound) {
  const engine::ModelData& person = model("humanoid").data;
  const engine::ModelData& bike = model("bicycle").data;
  const auto clip = person.clips->find("RideBikeLoop");
  ASSERT_TRUE(clip);
  const glm::mat4 crank = world(bike, node(bike, "Crank"));
  for (const char* name : {"RideBikeLoop", "RideBikeStandingLoop"}) {
    const float length = person.clips->find(name)->duration;
    // Steps of 15 degrees: k = 6 gives t = 0.25, a quarter turn. The loop stops before t = 1,
    // where the crank is back at its start.
    for (int k = 0; k < 24; ++k) {
      const float t = static_cast<float>(k) / 24.0f;
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(t));
      // The crank at normalised time t has turned 360 t degrees about +x.
      const glm::mat4 turned = crank * glm::rotate(glm::mat4(1.0f), glm::radians(360.0f * t), glm::vec3(1, 0, 0));
      // Clip time is in the clip's own length, so one pass of the clip must match one crank turn.
      // Rider and bicycle are compared with no offset between them: the clip itself has to place
      // the person about the bicycle's origin.
      const auto joints = pose(person, name, t * length);
      for (const auto& [foot, pedal] : {std::pair{"Foot.L", "Pedal.L"}, std::pair{"Foot.R", "Pedal.R"}}) {
        // Column 3 of the pedal's matrix is its position on the crank, carried round by the turned
        // crank; the pedal's own tilt plays no part.
        const glm::vec3 p = glm::vec3(turned * local(bike.nodes[static_cast<size_t>(node(bike, pedal))])[3]);
        // Compared in the y-z plane only, so sideways distance is ignored. The ankle may be 0.05
        // to 0.12 from the spindle, and must be higher than it.
        const glm::vec3 ankle = glm::vec3(joints.at(foot)[3]);
        // The ankle sits just above and behind the pedal's spindle.
        EXPECT_NEAR(glm::length(glm::vec2(ankle.y - p.y, ankle.z - p.z)), 0.085f, 0.035f) << foot;
        EXPECT_GT(ankle.y, p.y) << foot;
      }
    }
  }
}

TEST(ArtgenParts, TheManifestNamesThePartsJointsAndClips) {
  std::ifstream in(kModelDir / "models.json");
  ASSERT_TRUE(in);
  const nlohmann::json manifest = nlohmann::json::parse(in);
  std::map<std::string, nlohmann::json> by_file;
  // Keyed by file name; if a file were listed twice, the later entry would win.
  for (const auto& e : manifest.at("models")) by_file[e.at("file")] = e;
  for (const std::string& name : kCars) {
    ASSERT_TRUE(by_file.count(name + ".glb")) << name;
    // JSON arrays compare element by element, so the parts must appear in exactly this order.
    EXPECT_EQ(by_file[name + ".glb"].at("parts"), nlohmann::json({"Body", "Door.L", "Door.R"}));
  }
  const auto& person = by_file.at("humanoid.glb");
  // The same 16 joints and five clips that the skin test finds in the file itself, so a change to
  // either must reach both tests.
  EXPECT_EQ(person.at("joints").size(), 16u);
  EXPECT_EQ(person.at("clips").size(), 5u);
  EXPECT_EQ(person.at("role"), "character");
  EXPECT_EQ(by_file.at("bicycle.glb").at("parts").size(), 7u);
}

}  // namespace
