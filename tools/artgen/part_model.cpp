/*
 * Evaluates part models on the CPU: it counts their triangles, looks parts up by name, poses the
 * joint tree and merges everything into one mesh. A clip's tracks are sampled into local
 * translations and rotations, which are chained down the parents into world matrices, and
 * flattened() uses those matrices to move the skinned faces. Nodes and joints both have to be
 * stored parents first. The list at the end pairs each model's name with the function that builds
 * it.
 */
#include "tools/artgen/part_model.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "tools/artgen/character_model.h"
#include "tools/artgen/vehicle_models.h"

namespace artgen {

size_t PartModel::triangle_count() const {
  size_t n = 0;
  for (const PartNode& node : nodes) n += node.mesh.triangle_count();
  for (const SkinnedPart& part : parts) n += part.mesh.triangle_count();
  return n;
}

namespace {

// Linear between the keys around `time`, held before the first and after the last.
template <class T, class Mix>
T sample(const std::vector<float>& times, const std::vector<T>& values, float time, Mix mix) {
  if (time <= times.front()) return values.front();
  // The first key later than `time` closes the segment, so the divisor is above zero even when two
  // keys share a time. With keys at 0, 0.5 and 1, time 0.75 gives i = 1 and a fraction of 0.25 /
  // 0.5 = 0.5.
  for (size_t i = 0; i + 1 < times.size(); ++i) {
    if (time < times[i + 1]) return mix(values[i], values[i + 1], (time - times[i]) / (times[i + 1] - times[i]));
  }
  return values.back();
}

}  // namespace

std::vector<glm::mat4> PartModel::joint_matrices(int clip, float time) const {
  std::vector<glm::vec3> t(joints.size());
  std::vector<glm::quat> r(joints.size(), glm::quat(1, 0, 0, 0));
  for (size_t j = 0; j < joints.size(); ++j) t[j] = joints[j].translation;
  if (clip >= 0) {
    for (const ClipTrack& track : clips[static_cast<size_t>(clip)].tracks) {
      const size_t j = static_cast<size_t>(track.joint);
      if (!track.rotations.empty()) {
        r[j] = sample(track.times, track.rotations, time,
                      [](const glm::quat& a, const glm::quat& b, float f) { return glm::slerp(a, b, f); });
      }
      if (!track.translations.empty()) {
        // Replaces the bind translation instead of adding to it, since the track's values already
        // include it.
        t[j] = sample(track.times, track.translations, time,
                      [](const glm::vec3& a, const glm::vec3& b, float f) { return a + (b - a) * f; });
      }
    }
  }
  std::vector<glm::mat4> world(joints.size());
  for (size_t j = 0; j < joints.size(); ++j) {
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t[j]) * glm::mat4_cast(r[j]);
    // Reads the parent's finished matrix, which is why a parent must come before its children.
    world[j] = joints[j].parent >= 0 ? world[static_cast<size_t>(joints[j].parent)] * local : local;
  }
  return world;
}

MeshBuilder PartModel::flattened(int clip, float time) const {
  MeshBuilder out;
  std::vector<glm::mat4> world(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    const PartNode& n = nodes[i];
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), n.translation) * glm::mat4_cast(n.rotation);
    world[i] = n.parent >= 0 ? world[static_cast<size_t>(n.parent)] * local : local;
    out.append(n.mesh, world[i]);
  }
  if (skinned()) {
    const std::vector<glm::mat4> bind = joint_matrices(-1, 0);
    const std::vector<glm::mat4> posed = joint_matrices(clip, time);
    for (const SkinnedPart& p : parts) {
      const size_t j = static_cast<size_t>(p.joint);
      // The inverse bind matrix takes the faces from the model's frame into the joint's, and the
      // posed matrix carries them back out. A joint raised from height 1 to 1.2 lifts a vertex at
      // 1.1 to 1.3.
      out.append(p.mesh, posed[j] * glm::inverse(bind[j]));
    }
  }
  return out;
}

int PartModel::find_node(const std::string& name) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == name) return static_cast<int>(i);
  return -1;
}

int PartModel::find_joint(const std::string& name) const {
  for (size_t i = 0; i < joints.size(); ++i)
    if (joints[i].name == name) return static_cast<int>(i);
  return -1;
}

int PartModel::find_clip(const std::string& name) const {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) return static_cast<int>(i);
  return -1;
}

std::vector<PartModelSpec> part_model_set() {
  return {
      {"car_hatchback", "car", "car body: red hatchback, both front doors on their hinges", [] { return car_body(0); }},
      {"car_saloon", "car", "car body: blue saloon, both front doors on their hinges", [] { return car_body(1); }},
      {"car_estate", "car", "car body: green estate, both front doors on their hinges", [] { return car_body(2); }},
      {"van", "van", "white van, both front doors on their hinges", van},
      {"bicycle", "bicycle", "bicycle: frame, handlebar with fork, wheels, crank and pedals as parts", bicycle},
      {"humanoid", "character", "low-poly person: 16-joint skeleton, skin and the clips", humanoid},
  };
}

}  // namespace artgen
