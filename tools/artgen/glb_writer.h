// Writes one built mesh as a binary glTF file that samples palette.png, with
// its vertices ordered by meshoptimizer. Used by the tool's main; any thread.
#pragma once

#include <filesystem>
#include <glm/vec3.hpp>
#include <string>

#include "tools/artgen/mesh_builder.h"

namespace tinygltf {
class Model;
}

namespace artgen {

struct WrittenModel {
  size_t triangles = 0;
  size_t vertices = 0;  // after identical corners of one face were merged
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
};

// The file name of the palette every model names, next to the models.
inline constexpr const char* kPaletteFile = "palette.png";

// False (with `error` set) when the file cannot be written or the mesh is empty.
// Pieces of a glTF model for the writers (the buffer is buffers[0]).
namespace glb {
int add_view(tinygltf::Model& model, const void* data, size_t bytes, int target);
int add_accessor(tinygltf::Model& model, int view, int component, int type, size_t count);
// A material sampling palette.png (base colour through TEXCOORD_0, emission
// through TEXCOORD_1); the image, sampler and texture are added once.
void add_palette_material(tinygltf::Model& model, const std::string& name);
bool write_file(tinygltf::Model& model, const std::filesystem::path& path, std::string& error);
}  // namespace glb

bool write_glb(const std::filesystem::path& path, const std::string& name, const MeshBuilder& mesh, WrittenModel& out,
               std::string& error);

}  // namespace artgen
