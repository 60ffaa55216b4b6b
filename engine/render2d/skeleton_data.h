// Skeleton data read from JSON: bones in a hierarchy, slots that draw vector
// attachments, skins, and animations keying bones and slots. Shared, read-only
// once loaded; parse on any thread, load through the resources on the main one.
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/keyframes.h"
#include "engine/render2d/render.h"

namespace engine {

struct BoneData {
  std::string name;
  int parent = -1;  // index of a bone listed earlier, -1 for a root
  glm::vec2 position{0.0f};
  float rotation = 0;  // degrees, counter-clockwise
  glm::vec2 scale{1.0f};
};

struct SlotData {
  std::string name;
  int bone = 0;
  glm::vec4 color{1.0f};
  std::string attachment;  // shown in the setup pose; empty: none
};

// What a slot draws: shapes in its bone's space.
// What a slot draws: vector shapes in its bone's space, or a named image
// (a sprite picture) placed, sized and turned in its bone's space.
struct Attachment {
  std::vector<VectorShape> shapes;
  std::string image;             // sprite name; empty: shapes only
  glm::vec2 image_size{1.0f};    // units in bone space
  glm::vec2 image_offset{0.0f};  // centre of the image in bone space
  float image_rotation = 0;      // degrees, in bone space
};

struct Skin {
  std::string name;
  // slot index -> attachment name -> attachment
  std::map<int, std::map<std::string, Attachment>> attachments;

  const Attachment* find(int slot, const std::string& name) const;
  // Takes every attachment of `other` (its entries win over ours).
  void add_skin(const Skin& other);
};

struct BoneTimeline {
  int bone = 0;
  Keyframes<float> rotate;         // degrees, added to the setup rotation
  Keyframes<glm::vec2> translate;  // added to the setup position
  Keyframes<glm::vec2> scale;      // multiplies the setup scale
};

struct SlotTimeline {
  int slot = 0;
  Keyframes<glm::vec4> color;
  Keyframes<std::string> attachment;  // empty name: nothing drawn
};

struct SkeletonAnimationData {
  std::string name;
  float duration = 0;  // seconds of one pass
  std::vector<BoneTimeline> bones;
  std::vector<SlotTimeline> slots;
};

struct SkeletonData {
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<Skin> skins;  // skins[0] is "default"
  std::vector<SkeletonAnimationData> animations;

  int find_bone(std::string_view name) const;
  int find_slot(std::string_view name) const;
  const Skin* find_skin(std::string_view name) const;
  const SkeletonAnimationData* find_animation(std::string_view name) const;
};

// Parses skeleton JSON; on failure returns null and says which field is wrong.
std::shared_ptr<const SkeletonData> ParseSkeletonData(const nlohmann::json& j, std::string& error);
// Reads and parses a resource (path without ".json"); logs and returns null on failure.
std::shared_ptr<const SkeletonData> LoadSkeletonData(std::string_view resource_path);

}  // namespace engine
