// Models made of named parts: vehicles whose doors, wheels, handlebar and
// crank move on their own (one glTF node each, the origin on the hinge or
// axle), and the skinned humanoid (a joint tree, one joint per face, and the
// animation clips). Read by the tool's writer, its contact sheet and tests.
#pragma once

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "tools/artgen/mesh_builder.h"

namespace artgen {

struct PartNode {
  std::string name;
  int parent = -1;  // index into the model's nodes, parents first
  glm::vec3 translation{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  MeshBuilder mesh;  // in the node's own frame; may be empty
};

struct Joint {
  std::string name;
  int parent = -1;  // parents first
  glm::vec3 translation{0.0f};  // from the parent, in the bind pose (no rotation)
};

// A body part of a skinned mesh: its faces (in the model's frame, bind pose)
// follow one joint and use one material slot.
struct SkinnedPart {
  int joint = 0;
  int material = 0;
  MeshBuilder mesh;
};

struct ClipTrack {
  int joint = 0;
  std::vector<float> times;  // seconds, rising
  std::vector<glm::quat> rotations;     // one per time, or empty
  std::vector<glm::vec3> translations;  // one per time, or empty (bind pose plus offset already added)
};

struct Clip {
  std::string name;
  std::vector<ClipTrack> tracks;
};

struct PartModel {
  std::vector<PartNode> nodes;
  // Skinned: a joint tree under the root, the body mesh's parts and clips.
  std::vector<Joint> joints;
  std::vector<std::string> materials;  // names of the body's material slots
  std::vector<SkinnedPart> parts;
  std::vector<Clip> clips;

  bool skinned() const { return !joints.empty(); }
  size_t triangle_count() const;
  // Every part moved to where it sits at rest (nodes) or at `time` of clip
  // `clip` (-1: the bind pose), as one mesh: what the contact sheet draws.
  MeshBuilder flattened(int clip = -1, float time = 0) const;
  // World matrices of the joints at `time` of `clip` (-1: bind pose).
  std::vector<glm::mat4> joint_matrices(int clip, float time) const;
  int find_node(const std::string& name) const;
  int find_joint(const std::string& name) const;
  int find_clip(const std::string& name) const;
};

struct PartModelSpec {
  std::string name;  // file name without ".glb"
  std::string role;
  std::string description;
  std::function<PartModel()> build;
};

// Cars, the van, the bicycle and the humanoid, in a fixed order.
std::vector<PartModelSpec> part_model_set();

inline constexpr size_t kVehicleBudget = 600;
inline constexpr size_t kCharacterBudget = 800;

}  // namespace artgen
