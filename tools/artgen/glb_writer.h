// Writes one built mesh as a binary glTF file that samples palette.png, with
// its vertices ordered by meshoptimizer. Used by the tool's main; any thread.
#pragma once

#include <filesystem>
#include <glm/vec3.hpp>
#include <string>

#include "tools/artgen/mesh_builder.h"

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
bool write_glb(const std::filesystem::path& path, const std::string& name, const MeshBuilder& mesh, WrittenModel& out,
               std::string& error);

}  // namespace artgen
