/*
 * Merges the glow meshes of a grid of tiles into one mesh per square chunk of cells, and hangs
 * each result under the tile container as an object drawn with the shared lights material. A first
 * pass over the tiles fills a map of chunks, and a second turns that map into objects. It reads
 * each tile's chosen mesh and local transform, so the tiles must have picked and turned before it
 * runs.
 */
#include "city/tiles/tile_lights.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "city/tiles/tile_meshes.h"
#include "city/tiles/world_tile.h"
#include "engine/engine.h"
#include "engine/render3d_renderer.h"

int BuildLightOverlay(engine::GameObject& container, const std::vector<engine::Ref<WorldTile>>& tiles, int width,
                      const TileMeshTable& table, int chunkCells) {
  if (!table.lights || table.lightMeshes.empty() || width < 1 || chunkCells < 1) return 0;
  std::map<std::pair<int, int>, std::shared_ptr<engine::Mesh>> chunks;
  for (size_t i = 0; i < tiles.size(); ++i) {
    const WorldTile* tile = tiles[i].get();
    if (!tile) continue;
    const int m = tile->currentMesh;
    if (m < 0 || m >= static_cast<int>(table.lightMeshes.size()) || !table.lightMeshes[m]) continue;
    const engine::Mesh& glow = *table.lightMeshes[m];
    // The list runs row by row: at width 40, entry 1234 is x 34, y 30, and chunks of 16 put it in
    // chunk {2, 1}.
    const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
    // The first glowing tile creates its chunk's entry, so a chunk without glow gets no object.
    std::shared_ptr<engine::Mesh>& out = chunks[{x / chunkCells, y / chunkCells}];
    if (!out) {
      out = std::make_shared<engine::Mesh>();
      out->name = "City lights";
    }
    // The tile is a direct child of the container: its local matrix puts the
    // glow in the container's frame, where the overlay objects sit.
    const engine::Transform& t = tile->transform();
    const glm::mat4 local = glm::translate(glm::mat4(1), t.local_position()) * glm::mat4_cast(t.local_rotation()) *
                            glm::scale(glm::mat4(1), t.local_scale());
    const glm::mat3 turn(local);
    // Taken before this tile's vertices go in, because its indices count from 0 and must be
    // shifted past those already merged.
    const uint32_t base = static_cast<uint32_t>(out->positions.size());
    for (int v = 0; v < glow.vertex_count(); ++v) {
      out->positions.push_back(glm::vec3(local * glm::vec4(glow.positions[v], 1)));
      // Missing normals and uvs get fillers, so the vertex lists stay equally long and one index
      // fits them all.
      out->normals.push_back(v < static_cast<int>(glow.normals.size()) ? turn * glow.normals[v] : glm::vec3(0, 1, 0));
      out->uvs.push_back(v < static_cast<int>(glow.uvs.size()) ? glow.uvs[v] : glm::vec2(0));
    }
    for (uint32_t idx : glow.indices) out->indices.push_back(base + idx);
  }
  int made = 0;
  for (auto& [key, mesh] : chunks) {
    mesh->mark_changed();
    engine::GameObject* g =
        engine::create_object("Lights_" + std::to_string(key.first) + "_" + std::to_string(key.second), &container);
    g->add_component<engine::MeshFilter>()->shared_mesh = mesh;
    auto* r = g->add_component<engine::MeshRenderer>();
    r->set_material(table.lights);
    r->cast_shadows = false;
    r->receive_shadows = false;
    ++made;
  }
  return made;
}
