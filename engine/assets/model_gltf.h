// Models from glTF 2.0 binary files (.glb): each file becomes a template
// object (inactive, outside every scene) with one child per node carrying a
// MeshFilter and a MeshRenderer (a SkinnedMeshRenderer bound to the joints'
// objects for a skinned node; JOINTS_0 / WEIGHTS_0 -> the mesh's joints and
// weights), an Animator on the root with one state per animation, materials taken from the file (base colour
// factor -> "_Color", base colour texture -> "_MainTex", emissive factor ->
// "_EmissionColor", emissive texture -> "_EmissionMap" with its uv set in
// "_EmissionUV"; TEXCOORD_1 -> the mesh's uvs2). Clone the template with instantiate(). A missing or
// damaged file logs one error line naming it and gives a stand-in (a magenta
// box). Main thread only; needs a current Engine.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render3d/animation_clip.h"
#include "engine/render3d/render3d_material.h"
#include "engine/render3d/render3d_mesh.h"

namespace engine {

class GameObject;

// What a model file holds, without objects (tools and tests read it too).
struct ModelData {
  struct Node {
    std::string name;
    int parent = -1;  // index into nodes, -1 for a root
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
    int mesh = -1;  // index into meshes
    // One per sub-mesh of the mesh, indices into materials.
    std::vector<int> materials;
    int skin = -1;  // index into skins: the mesh follows that skin's joints
  };
  struct Skin {
    std::vector<int> joints;  // node indices
    std::vector<glm::mat4> inverse_bind;
  };
  std::vector<Node> nodes;
  std::vector<std::shared_ptr<Mesh>> meshes;
  std::vector<std::shared_ptr<Material>> materials;
  std::vector<Skin> skins;
  // The file's animations, channels naming their nodes.
  std::shared_ptr<AnimationClipSet> clips;
};

// Reads a .glb (or .gltf) file; false with `error` filled (one line, no file
// name) when it cannot be read. Image files a material names are resolved
// beside the model; embedded images are not used (the art has one palette).
bool read_model_file(const std::filesystem::path& file, ModelData& out, std::string& error);

// Writes `model` as a binary glTF file, the inverse of read_model_file: the
// engine's axes are mirrored back, "_Color", "_EmissionColor", a "_MainTex"
// and an "_EmissionMap" file (named relative to the model's folder) become the
// material's base colour, emissive factor, base colour and emissive images;
// a mesh's uvs2 becomes TEXCOORD_1. Lets tools make models
// without the glTF library. False with `error` when it cannot be written.
bool write_model_file(const std::filesystem::path& file, const ModelData& model, std::string& error);

// The template for `path` (under the asset folder, or absolute): built on the
// first call, the same object afterwards. Never null: the stand-in on failure.
GameObject* load_model(std::string_view path);
// The stand-in's mesh and material (shared by every stand-in).
std::shared_ptr<Mesh> stand_in_mesh();
std::shared_ptr<Material> stand_in_material();

}  // namespace engine
